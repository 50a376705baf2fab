#!/usr/bin/env bash
# Runs every benchmark of this folder from a build tree and prints their figures:
#     bench/run-all.sh [BUILD_DIR] [SIZES...]     (defaults: build, 10000 100000)
set -euo pipefail
build=${1:-build}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000)

"$build/bench/bench_settings"
"$build/bench/bench_firstnames"
for program in "$build"/bench/bench_store*; do
    [ -x "$program" ] && "$program"
done
for size in "${sizes[@]}"; do
    for options in defaults all; do
        "$build/bench/bench_runs" "$size" "$options"
    done
done
