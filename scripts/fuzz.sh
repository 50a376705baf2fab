#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 20) on a copy of
# its seed corpus: scripts/fuzz.sh [SECONDS]. Fails when a target finds a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for corpus in tests/fuzz/corpus/*/; do
    name=$(basename "$corpus")
    mkdir -p "$work/$name"
    cp -r "$corpus". "$work/$name/"
    if ! build-fuzz/tests/fuzz/fuzz_"$name" -max_total_time="$seconds" -max_len=4096 \
        -artifact_prefix="$work/$name-" "$work/$name" >"$work/$name.log" 2>&1; then
        echo "fuzz_$name found a failure:" >&2
        tail -n 40 "$work/$name.log" >&2
        # The input that failed outlives this run: kept in the build tree and printed, so
        # that a failure seen only in a CI log can be replayed and added to the corpus.
        mkdir -p build-fuzz/artifacts
        for artifact in "$work/$name"-*; do
            [ -e "$artifact" ] || continue
            cp "$artifact" build-fuzz/artifacts/
            echo "failing input $(basename "$artifact") (kept in build-fuzz/artifacts), base64:" >&2
            base64 "$artifact" >&2
        done
        status=1
    else
        echo "fuzz_$name: $(grep -E '^Done' "$work/$name.log" | tail -n 1)"
    fi
done
exit "$status"
