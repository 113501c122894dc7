#!/usr/bin/env bash
# The headless run on Windows under Wine beside the same run on Linux: `kelmo --headless
# --duration SECONDS` on the simulated module, with the example settings (docs/kelmo.ini)
# at a period of 10 and of 200 ms, each with the air valve at 0/0 (its defaults) and at
# 100/100. For each run it prints kelmo's CPU time and its share of the run's wall time, and
# the data lines per second beside the period's; under Wine also the CPU time of Wine's
# server, which does the waits and the I/O of the program beside it.
#
# Usage: headless_wine.sh [SECONDS] [LINUX_BUILD] [WINDOWS_BUILD]
#   defaults: 30 s, build/, build-win64/ (kelmo.com there, or kelmo.exe of a build without
#   the window). WINEPREFIX defaults to build-wine/bench-prefix in this tree.
# Run by hand; not part of the test command. A run on a machine busy with other work shows
# that work in its lines, not only in its CPU time: keep the machine quiet.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-30}
linux_build=$(realpath -m "${2:-$here/build}")  # the runs start in scratch folders
windows_build=$(realpath -m "${3:-$here/build-win64}")

linux_kelmo=$linux_build/src/app/kelmo
windows_kelmo=$windows_build/src/app/kelmo.com
[ -f "$windows_kelmo" ] || windows_kelmo=$windows_build/src/app/kelmo.exe
[ -x "$linux_kelmo" ] || { echo "headless_wine: $linux_kelmo not built" >&2; exit 1; }
[ -f "$windows_kelmo" ] || { echo "headless_wine: no kelmo.com or kelmo.exe in $windows_build/src/app" >&2; exit 1; }
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64  # the server itself: /usr/bin/wineserver only starts it
for program in "$wine" "$wineserver"; do
  [ -x "$program" ] || { echo "headless_wine: $program not installed (scripts/setup.sh installs Wine)" >&2; exit 1; }
done

export WINEDEBUG=-all LC_ALL=C.UTF-8 LANG=C.UTF-8
export WINEPREFIX=${WINEPREFIX:-$here/build-wine/bench-prefix}
mkdir -p "$WINEPREFIX"
scratch=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then
    "$wineserver" -k >/dev/null 2>&1 || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# The prefix's own server, kept for all runs (so that no run pays for Wine's start-up), in
# the foreground of a background job: its process id is known, and its CPU time with it.
"$wineserver" -f -p >/dev/null 2>&1 &
server=$!
sleep 1
if ! kill -0 "$server" 2>/dev/null; then
  server=""
  echo "headless_wine: a Wine server of $WINEPREFIX is running already; end it (wineserver -k) or set WINEPREFIX" >&2
  exit 1
fi
"$wine" wineboot --init </dev/null >/dev/null 2>&1

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }  # utime + stime, in clock ticks
hz=$(getconf CLK_TCK)

# rig folder with the example settings at the given period and valve timing
make_rig() {  # dir period air_delay air_length
  mkdir -p "$1"
  LC_ALL=C sed -e "s/DATA_QUERY_PERIOD_MS := [0-9]*;/DATA_QUERY_PERIOD_MS := $2; airDelay := $3; airLength := $4;/" \
    "$here/docs/kelmo.ini" >"$1/kelmo.ini"
}

data_lines() {  # dir: the run's lines, without its header
  local n
  n=$(wc -l <"$1/test.dat" 2>/dev/null || echo 1)
  echo $((n - 1))
}

# One run; prints "cpu_seconds wall_seconds lines server_cpu_seconds". Exit code 0 is a
# run stopped at its duration as Esc stops it (headless mode's "normal stop").
run() {  # system period air_delay air_length
  local dir=$scratch/$1-$2-$3-$4 s0=0 s1=0 status=0
  local program=("$linux_kelmo")
  [ "$1" = linux ] || program=("$wine" "$windows_kelmo")
  make_rig "$dir" "$2" "$3" "$4"
  [ "$1" = linux ] || s0=$(ticks "$server")
  (cd "$dir" && KELMO_MODULE_LIBRARY=sim /usr/bin/time -f '%U %S %e' -o "$dir/time" \
    "${program[@]}" --headless --duration "$seconds" </dev/null >"$dir/out" 2>&1) || status=$?
  [ "$1" = linux ] || s1=$(ticks "$server")
  if [ "$status" != 0 ]; then
    echo "headless_wine: the $1 run at $2 ms, air $3/$4 ended with exit code $status:" >&2
    cat "$dir/out" >&2
    return 1
  fi
  # The module's own count of what it could not deliver, when it lost any.
  grep -h "^Simulated module:" "$dir/out" | sed "s|^|  $1 at $2 ms, air $3/$4: |" >&2 || true
  awk -v lines="$(data_lines "$dir")" -v server=$((s1 - s0)) -v hz="$hz" \
    '{ printf "%.2f %.2f %d %.2f\n", $1 + $2, $3, lines, server / hz }' "$dir/time"
}

printf '%s s per run; Linux: %s; Windows under Wine: %s\n\n' "$seconds" "$linux_kelmo" "$windows_kelmo"
printf '%-18s| %-34s| %-34s| %s\n' "period, air" "Linux: CPU, lines/s" "Wine: CPU, lines/s" "Wine's server CPU"
for settings in "10 0 0" "200 0 0" "10 100 100" "200 100 100"; do
  read -r period delay length <<<"$settings"
  linux=$(run linux "$period" "$delay" "$length")
  windows=$(run windows "$period" "$delay" "$length")
  read -r lcpu lwall llines _ <<<"$linux"
  read -r wcpu wwall wlines wserver <<<"$windows"
  awk -v p="$period" -v d="$delay" -v l="$length" -v s="$seconds" \
      -v lc="$lcpu" -v lw="$lwall" -v ll="$llines" -v wc="$wcpu" -v ww="$wwall" -v wl="$wlines" -v ws="$wserver" 'BEGIN {
    due = 1000 / p
    printf "%4d ms, air %3d/%-3d| %5.1f s of %5.1f s (%5.1f %%), %6.1f | %5.1f s of %5.1f s (%5.1f %%), %6.1f | %5.1f s\n",
           p, d, l, lc, lw, 100 * lc / lw, ll / s, wc, ww, 100 * wc / ww, wl / s, ws
  }'
done
echo
echo "lines/s: the data lines of the run over its duration; the period alone gives 100 (10 ms) and 5 (200 ms)."
echo "CPU: user and system time of the kelmo process over the wall time from its start to its end."
