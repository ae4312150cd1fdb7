#!/usr/bin/env bash
# check_manpage.sh catches a page out of step: the program's real --help, changed as a later change to the command
# line would change it, must fail against today's page, naming what differs.
# Usage: check_manpage_faults.sh PROGRAM PAGE
set -euo pipefail
program=$(realpath "$1")
page=$2
here=$(dirname "$0")
work=$(mktemp -d "${TMPDIR:-/tmp}/tradewick-manpage.XXXXXX")
trap 'rm -rf "$work"' EXIT

# case | the change to --help (a sed script) | the name the failure must give
cases=(
    "an option added to the option list|/^  --version/a\\  --theme NAME  the look of the windows|--theme"
    "an option added to a usage line|s/^\\(  *tradewick button\\) /\\1 [--width N] /|--width"
    "an option added on a continued usage line|s/ \\[--lang TAG\\]/ [--lang TAG] [--size N]/|--size"
    "an option gone from the usage|s/ \\[--no-border\\]//|--no-border"
    "a sub-command added|/tradewick products/a\\       tradewick export [--dir DIR]|export"
    "a sub-command gone|/tradewick viewcart/d|viewcart"
)
failed=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name script expected <<<"$entry"
    printf '#!/bin/sh\n"%s" --help | sed -e '\''%s'\''\n' "$program" "$script" >"$work/tradewick"
    chmod +x "$work/tradewick"
    if bash "$here/check_manpage.sh" "$work/tradewick" "$page" >"$work/out" 2>&1; then
        echo "FAIL: $name: the page was taken as in step" >&2
        failed=1
    elif ! grep -q -- "^FAIL: .*[: ]$expected\( \|$\)" "$work/out"; then
        echo "FAIL: $name: the failure does not name $expected:" >&2
        cat "$work/out" >&2
        failed=1
    fi
done
[ $failed -eq 0 ] && echo "every change to --help was caught"
exit $failed
