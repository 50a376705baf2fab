#!/usr/bin/env bash
# Builds Quillmend and runs its main job: a preview of the whole bundled demo address book,
# in a demo profile of its own (build/demo-profile), created when missing. Prints the report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh programs
bash scripts/fetch-german-names.sh build
# A fresh tree builds the programs and their data only; a tree the tests configured stays so.
options=()
[ -f build/CMakeCache.txt ] || options+=(-DQUILLMEND_TESTS=OFF)
bash scripts/build.sh build "${options[@]}"
export QUILLMEND_MACHINE_CONFIG="$PWD/build/machine.reg"
quillmend=build/apps/quillmend/quillmend
profile="$PWD/build/demo-profile"

[ -f "$profile/profile.json" ] || "$quillmend" demo --profile "$profile"
"$quillmend" folders --profile "$profile"
"$quillmend" preview --profile "$profile" --scope outlook --print </dev/null
