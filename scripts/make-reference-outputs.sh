#!/usr/bin/env bash
# Remakes the expected outputs of the script library's reference programs
# (tests/script_library/reference/NAME.pas -> NAME.out) with Free Pascal, the reference
# compiler (Debian's fp-compiler; the tests themselves do not need it), in its Object
# Pascal mode with long strings and full boolean evaluation, as the engine has them.
# Where Object Pascal on Windows prints otherwise than Free Pascal, the program says so in
# its own comments, which this script applies to the output it makes:
#   // on Windows line N reads: TEXT
#   // because ...why...
# Usage: make-reference-outputs.sh [NAME.pas...]   (without names: every program)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
corpus=$here/tests/script_library/reference
command -v fpc >/dev/null || { echo "make-reference-outputs.sh: fpc is not installed (Debian's fp-compiler)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=("$corpus"/*.pas)
for program in "${programs[@]}"; do
  name=$(basename "$program" .pas)
  rm -rf "${work:?}"/* && mkdir -p "$work/run"
  { echo '{$mode delphi}{$H+}{$B+}'; cat "$program"; } >"$work/$name.pas"
  fpc -v0 -FE"$work" "$work/$name.pas" >"$work/compile.log" 2>&1 ||
    { echo "$name: Free Pascal did not compile it:" >&2; cat "$work/compile.log" >&2; exit 1; }
  # Run in an empty folder, as the test runs each program, so files it makes go nowhere else.
  (cd "$work/run" && LC_ALL=C "../$name") >"$work/$name.out" ||
    { echo "$name: the program failed under Free Pascal" >&2; exit 1; }
  # The lines Object Pascal on Windows prints otherwise.
  while IFS= read -r edit; do
    line=${edit%%:*}
    text=${edit#*: }
    [ "$line" -le "$(wc -l <"$work/$name.out")" ] || { echo "$name: no output line $line to edit" >&2; exit 1; }
    # Through the environment, since awk -v would take a backslash in the text as an escape.
    edit_text=$text awk -v n="$line" 'NR == n { print ENVIRON["edit_text"]; next } { print }' "$work/$name.out" >"$work/edited"
    mv "$work/edited" "$work/$name.out"
  done < <(sed -n 's|^// on Windows line \([0-9]\+\) reads: |\1: |p' "$program")
  cp "$work/$name.out" "$corpus/$name.out"
  echo "$corpus/$name.out: $(wc -l <"$corpus/$name.out") lines"
done
