#!/usr/bin/env bash
# Runs one fuzz target over its seed corpus, then for a number of new inputs or for a time. New inputs that reach
# new code go to a scratch folder (or to KEEP=folder); an input that breaks a property is copied to ./artifacts and
# shown, ready to be added to the corpus as a regression case.
# Usage: runfuzz.sh TARGET CORPUS RUNS
#        runfuzz.sh TARGET CORPUS --time SECONDS
set -euo pipefail
target=$(realpath "$1")
corpus=$(realpath "$2")
here=$PWD
# A file system in memory keeps the writes of the targets fast (no flush to a disk).
[ -z "${TMPDIR:-}" ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
new=${KEEP:-$work/new}
mkdir -p "$new" "$work/artifacts"
seeds=$(find "$corpus" -type f | wc -l)
if [ "${3:-}" = --time ]; then
    limit=(-max_total_time="$4")
else
    limit=(-runs=$((seeds + ${3:-1000})) -seed=1)
fi
status=0
(cd "$work" && "$target" "${limit[@]}" -timeout=30 -rss_limit_mb=4096 -max_len=8192 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$new" "$corpus") >"$work/log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    cat "$work/log"
    mkdir -p "$here/artifacts"
    for f in "$work"/artifacts/*; do
        [ -e "$f" ] || continue
        cp "$f" "$here/artifacts/"
        echo "input kept as $here/artifacts/$(basename "$f"):"
        od -An -c "$f" | head -40
    done
    exit 1
fi
grep -E '^stat::number_of_executed_units|^Done' "$work/log" || tail -3 "$work/log"
