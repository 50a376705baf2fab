#!/usr/bin/env bash
# Builds Quillmend and runs its main job: a preview of the whole bundled demo address book,
# in a demo profile of its own (build/demo-profile), created when missing. Prints the report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/fetch-german-names.sh build
bash scripts/build.sh build
export QUILLMEND_MACHINE_CONFIG="$PWD/build/machine.reg"
quillmend=build/apps/quillmend/quillmend
profile="$PWD/build/demo-profile"

[ -f "$profile/profile.json" ] || "$quillmend" demo --profile "$profile"
"$quillmend" folders --profile "$profile"
"$quillmend" preview --profile "$profile" --scope outlook --print </dev/null
