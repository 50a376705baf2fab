#!/usr/bin/env bash
# Builds Quillmend and runs its main job from the build tree.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
export QUILLMEND_MACHINE_CONFIG="$PWD/build/machine.reg"
quillmend=build/apps/quillmend/quillmend

"$quillmend" --version
"$quillmend" settings list 'Orvel-Tools'

# The demo address book as a host profile of its own, its folder tree and its contacts.
profile="$(mktemp -d)/profile"
"$quillmend" demo --profile "$profile"
"$quillmend" folders --profile "$profile"
"$quillmend" list --profile "$profile" --json
