#!/usr/bin/env bash
# The desk's contact forms in a real X server: the add-in's test of saves whose automatic
# change never settled, run in real windows instead of off screen.
# usage: xvfb_formsave_test.sh TEST_DESK_ADDIN TESTFUNCTION
set -euo pipefail
program=$1
function=$2
. "$(dirname "$0")/xvfb-session.sh"
export XDG_RUNTIME_DIR=$work/runtime
"$program" "$function"
