#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over the library sources, in parallel, on the compile database of
# a configured build tree: scripts/tidy.sh [BUILD_DIR] (default build). Fails on any finding.
# Tests, benchmarks and the programs' mains are left out: the checks are about the libraries.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
if [ ! -f "$build_dir/compile_commands.json" ]; then
    echo "no compile database in $build_dir; configure it first (cmake --preset plain)" >&2
    exit 2
fi
run-clang-tidy -p "$build_dir" -j "$(nproc)" -quiet \
    "^(?!.*/main\\.cpp\$)$PWD/(core|engine|batch|addin|ui|store|apps)/.*\\.cpp\$" \
    >"$build_dir/clang-tidy.log" 2>&1 \
    || status=$?
if [ "${status:-0}" != 0 ]; then
    grep -E '(warning|error):' "$build_dir/clang-tidy.log" | sort -u >&2 || true
    echo "clang-tidy found problems; the full log is $build_dir/clang-tidy.log" >&2
    exit 1
fi
echo "clang-tidy: no findings in the library sources"
