#!/usr/bin/env bash
# Builds Quillmend and runs every test: once in a plain build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# State outside the one process-wide place is passed in, never kept aside.
python3 scripts/check-process-state.py

bash scripts/fetch-german-names.sh build
bash scripts/build.sh build
ctest --test-dir build --output-on-failure --parallel "$(nproc)"

if [ "${QUILLMEND_SKIP_SANITIZERS:-0}" != 1 ]; then
    bash scripts/fetch-german-names.sh build-asan
    bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DQUILLMEND_SANITIZE=address,undefined
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)"
fi

if [ "${QUILLMEND_SKIP_FUZZ:-0}" != 1 ]; then
    bash scripts/fuzz.sh 20
fi
