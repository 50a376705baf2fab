#!/usr/bin/env bash
# Runs every benchmark of this folder from a build tree and prints one table:
#     bench/run-all.sh [BUILD_DIR] [SIZES...]     (defaults: build, 10000 100000)
# The store enumeration, the opening of the profile, the previews and a real run with syncMode
# "normal" also run at 1 000 000 contacts.
set -euo pipefail
build=${1:-build}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rows="$work/rows"

run() {
    echo "running $*" >&2
    "$@" | grep '^row' >>"$rows"
}

run "$build/bench/bench_settings"
run "$build/bench/bench_firstnames"
run "$build/bench/bench_vcard"
run "$build/bench/bench_store" --cli "$build/apps/quillmend/quillmend" "${sizes[@]}" 1000000
for size in "${sizes[@]}"; do
    for options in defaults all; do
        run "$build/bench/bench_runs" "$size" "$options"
    done
done
# Previews of a million contacts; their real runs one durable save at a time would take hours.
for options in defaults all; do
    run "$build/bench/bench_runs" 1000000 "$options" preview
done
# One process per size, so that each run's peak memory and largest log are its own.
for size in "${sizes[@]}" 1000000; do
    run "$build/bench/bench_runs" "$size" defaults normal
done
[ -x "$build/bench/bench_autochange" ] && run "$build/bench/bench_autochange"
"$build/apps/quillmend/quillmend" demo --profile "$work/demo" >/dev/null
run "$build/bench/bench_startup" "$build/apps/quillmend/quillmend" \
    "$build/bench/bench_bare_program" "$work/demo"

awk -F'\t' '
    BEGIN {
        printf "%-44s %9s %18s %-32s %18s %7s %8s  %-18s %s\n", "measure", "contacts", "figure", \
               "raw counterpart", "raw figure", "ratio", "peak MiB", "target", "note"
    }
    { printf "%-44s %9s %18s %-32s %18s %7s %8s  %-18s %s\n", $2, $3, $4, $5, $6, $7, $8, $9, $10 }
' "$rows"
