#!/usr/bin/env bash
# Builds Quillmend and runs every test: once in a plain build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer (CMakePresets.json: plain, sanitize, fuzz).
# Before building, the sources' format is checked; after the plain build, clang-tidy runs
# over the library sources.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

bash scripts/format-check.sh
# State outside the one process-wide place is passed in, never kept aside.
python3 scripts/check-process-state.py

bash scripts/fetch-german-names.sh build
cmake --preset plain >/dev/null
cmake --build --preset plain --parallel "$(nproc)"
ctest --preset plain --parallel "$(nproc)"

if [ "${QUILLMEND_SKIP_TIDY:-0}" != 1 ]; then
    bash scripts/tidy.sh build
fi

if [ "${QUILLMEND_SKIP_SANITIZERS:-0}" != 1 ]; then
    bash scripts/fetch-german-names.sh build-asan
    cmake --preset sanitize >/dev/null
    cmake --build --preset sanitize --parallel "$(nproc)"
    ctest --preset sanitize --parallel "$(nproc)"
fi

if [ "${QUILLMEND_SKIP_FUZZ:-0}" != 1 ]; then
    bash scripts/fuzz.sh 20
fi
