#!/usr/bin/env bash
# Builds and runs every test: the normal build (warnings as errors), then the whole suite
# under AddressSanitizer + UndefinedBehaviorSanitizer, then the threaded tests under
# ThreadSanitizer. Any failure or sanitizer report fails the script.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:print_suppressions=0:suppressions=$here/scripts/tsan.supp
export LSAN_OPTIONS=print_suppressions=0:suppressions=$here/scripts/lsan.supp

step() { printf '\n=== %s ===\n' "$*"; }

# What passing and skipped tests said that CTest does not show: skips with their reasons,
# attempts spoilt by the machine's load and tried again.
notes() { bash "$here/scripts/test-notes.sh" "$1"; }

# Runs a build tree's tests with the sanitizers writing their reports to files in the tree.
# A test that captures its own standard error (to check that a library printed nothing)
# would otherwise swallow the report of a sanitizer that stops the process in it, and the
# failure would show no cause; and a report from a program that a test starts shows here
# even when the test does not look at that program's exit status. Usage: sanitized_ctest
# BUILD_DIR ctest-options...
sanitized_ctest() {
  local dir=$1; shift
  local reports status=0
  reports="$(cd "$dir" && pwd)/sanitizer-reports"
  rm -rf "$reports" && mkdir -p "$reports"
  ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$reports/asan" UBSAN_OPTIONS="$UBSAN_OPTIONS:log_path=$reports/ubsan" \
    TSAN_OPTIONS="$TSAN_OPTIONS:log_path=$reports/tsan" ctest --test-dir "$dir" "$@" || status=$?
  notes "$dir"
  # What a sanitizer writes without a fault (the suppressions it used) is turned off above;
  # any file left is a report.
  if compgen -G "$reports/*" >/dev/null; then
    for report in "$reports"/*; do printf '\n--- %s\n' "$report"; cat "$report"; done
    echo "test.sh: the sanitizers reported the faults above" >&2
    return 1
  fi
  return "$status"
}

# A whole run from empty build trees writes about 9 GB; a disk that fills midway fails a late
# step with a message far from its cause, so a short disk is named first.
free_gb=$(df -Pk "$here" | awk 'NR == 2 { printf "%d", $4 / 1048576 }')
if [ "$free_gb" -lt 10 ]; then
  echo "test.sh: only $free_gb GB free under $here, and a run from empty build trees writes about 9 GB" >&2
fi

step "build (warnings as errors)"
bash "$here/scripts/build.sh" "$here/build" -DKELMO_WERROR=ON
step "tests"
ctest --test-dir "$here/build" -j "$jobs" --output-on-failure --timeout 300
notes "$here/build"

step "build with AddressSanitizer + UndefinedBehaviorSanitizer"
bash "$here/scripts/build.sh" "$here/build-asan" -DKELMO_WERROR=ON "-DKELMO_SANITIZE=address;undefined" -DKELMO_BUILD_BENCH=OFF
step "tests under AddressSanitizer + UndefinedBehaviorSanitizer"
sanitized_ctest "$here/build-asan" -j "$jobs" --output-on-failure --timeout 600

step "build with ThreadSanitizer (no window)"
bash "$here/scripts/build.sh" "$here/build-tsan" -DKELMO_WERROR=ON -DKELMO_SANITIZE=thread -DKELMO_WITH_QT=OFF -DKELMO_BUILD_BENCH=OFF
step "threaded tests under ThreadSanitizer"
# A label that matches no test would pass having checked nothing.
sanitized_ctest "$here/build-tsan" -j "$jobs" -L threads --output-on-failure --timeout 600 --no-tests=error

step "Windows cross-builds and their tests under Wine"
bash "$here/scripts/test-windows.sh"
