#!/usr/bin/env bash
# The manual page in step with the program: every option and sub-command that `PROGRAM --help` prints appears in the
# page's synopsis or options, and those two sections name no other. The page is read as man shows it (rendered by
# groff on one long line per paragraph, so that nothing is broken across lines).
# Usage: check_manpage.sh PROGRAM PAGE
set -euo pipefail
program=$1
page=$2

help=$("$program" --help) || { echo "FAIL: $program --help exited with status $?" >&2; exit 1; }
rendered=$(groff -man -Tascii -P-cbou -rLL=1000n "$page")

# The options of some lines: every word that begins with one or two hyphens and a letter (up to a "=" or a blank).
options() { grep -oE '(^|[][ |,(])--?[A-Za-z][A-Za-z0-9-]*' | sed -E 's/^[][ |,(]//' | sort -u; }
# The sub-commands of some usage lines: the word after the program's name, when it is neither an option nor a
# placeholder (upper case) nor optional ([...]).
subcommands() { awk '$1 == "tradewick" && $2 ~ /^[a-z][a-z0-9-]*$/ { print $2 }' | sort -u; }
# One section of the rendered page: the lines under its heading, up to the next heading.
section() { printf '%s\n' "$rendered" | awk -v name="$1" '/^[A-Z]/ { inside = ($0 == name); next } inside'; }

# The usage: the lines up to the first blank one, a long one continued on the next.
usage=$(printf '%s\n' "$help" | sed -n '/^$/q; s/^Usage://; p')
[ -n "$usage" ] || { echo "FAIL: no usage line in $program --help" >&2; exit 1; }
optionlines=$(printf '%s\n' "$help" | grep -E '^ +-' || true)
synopsis=$(section SYNOPSIS | sed -E 's/^ +//')
[ -n "$synopsis" ] || { echo "FAIL: the manual page has no SYNOPSIS" >&2; exit 1; }

helpnames=$( { printf '%s\n%s\n' "$usage" "$optionlines" | options; printf '%s\n' "$usage" | subcommands; } | sort -u)
pagenames=$( {
    printf '%s\n%s\n' "$synopsis" "$(section OPTIONS)" | options
    printf '%s\n' "$synopsis" | subcommands
} | sort -u)

status=0
missing=$(comm -23 <(printf '%s\n' "$helpnames") <(printf '%s\n' "$pagenames"))
extra=$(comm -13 <(printf '%s\n' "$helpnames") <(printf '%s\n' "$pagenames"))
if [ -n "$missing" ]; then
    echo "FAIL: --help lists what the manual page's synopsis and options do not:" $missing >&2
    status=1
fi
if [ -n "$extra" ]; then
    echo "FAIL: the manual page's synopsis or options name what --help does not list:" $extra >&2
    status=1
fi
[ $status -ne 0 ] || echo "the manual page names what --help lists:" $helpnames
exit $status
