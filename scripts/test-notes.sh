#!/usr/bin/env bash
# Prints what the last CTest run of a build tree said only in the output of tests that
# passed or were skipped, which CTest itself does not show: the reason of each skip, and
# each attempt that the machine's load spoilt and a test tried again (tests/attempts.h).
# Usage: test-notes.sh BUILD_DIR
set -euo pipefail
log=$(ls -t "$1"/Testing/Temporary/LastTest*.log 2>/dev/null | head -n1 || true)
[ -n "$log" ] || exit 0
# GoogleTest writes a skip as "FILE:LINE: Skipped", the reason's lines, then
# "[  SKIPPED ] Suite.Name (N ms)"; the test scripts write one "SKIPPED: why" line.
awk '
  { sub(/\r$/, "") }
  /^spoilt attempt: / || /^SKIPPED: / { print; next }
  /: Skipped$/ { inSkip = 1; reason = ""; next }
  inSkip && /^\[  SKIPPED \] / { print "SKIPPED: " substr($0, 14) ": " reason; inSkip = 0; next }
  inSkip { reason = reason (reason == "" ? "" : " ") $0 }
' "$log"
