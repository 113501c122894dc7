#!/usr/bin/env bash
# The generator's winmm backend under Wine, playing into the null sink of a private
# PulseAudio server; the sink's monitor is recorded with parec and the recording must hold
# the pattern of data/play_discharge.pas period by period: its levels, widths and places.
# Usage: winmm_pulseaudio_test.sh EMULATOR KELMO_EXE MODULE_LIBRARY_DLL SCRATCH_DIR
set -u
emulator=$1 program=$2 library=$3 dir=$4
here=$(cd "$(dirname "$0")" && pwd)
for tool in pulseaudio pactl parec lua5.4; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 0; }
done
rm -rf "$dir" && mkdir -p "$dir/pulse" && cd "$dir" || exit 1
cp "$here/data/play_discharge.pas" .
# kelmo chooses the module library at start, before the script: the stand-in, found in the
# folder kelmo starts in.
cp "$library" Lusbapi.dll

export PULSE_RUNTIME_PATH=$dir/pulse PULSE_SERVER=unix:$dir/pulse/native
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
  --load="module-native-protocol-unix socket=$dir/pulse/native auth-anonymous=1" \
  --load="module-null-sink sink_name=rig rate=44100 channels=2" >pulseaudio.log 2>&1 &
server=$!
recorder=""
finish() {
  [ -n "$recorder" ] && kill "$recorder" 2>/dev/null && wait "$recorder" 2>/dev/null
  kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
}
trap finish EXIT
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink rig && pactl set-default-source rig.monitor && pactl set-sink-volume rig 100% ||
  { echo "the PulseAudio server does not answer"; cat pulseaudio.log; exit 1; }

# One attempt: kelmo plays the pattern while parec records the sink's monitor; then the
# generator's summary and the recording's comparison with the pattern.
play_once() {
  parec -d rig.monitor --format=s16le --rate=44100 --channels=2 --raw >recording.raw 2>parec.log &
  recorder=$!
  KELMO_SOUND=winmm KELMO_DEBUG=stderr KELMO_MODULE_LIBRARY= "$emulator" "$program" --run-script play_discharge.pas \
    >kelmo.out 2>kelmo.err
  status=$?
  sleep 0.3
  kill "$recorder" && wait "$recorder" 2>/dev/null
  recorder=""
  [ $status -eq 0 ] || { echo "kelmo --run-script ended with $status"; cat kelmo.out kelmo.err; exit 1; }
  grep -q "^waveOutWrite 1 succeeded" kelmo.err || { echo "no block was written"; cat kelmo.err; exit 1; }
  summary=$(grep -o "DischargeThread: [0-9]* blocks synthesized, [0-9]* written, [0-9]* late, [0-9]* dropped, [0-9]* underruns seen" kelmo.err) ||
    { echo "the generator wrote no summary"; cat kelmo.err; exit 1; }
  read -r written late dropped underruns < <(sed 's/[^0-9]\+/ /g' <<<"${summary#DischargeThread: }" | awk '{print $2, $3, $4, $5}')
  comparison=$(lua5.4 - recording.raw "$written" <<'LUA'
-- The pattern: 2205 frames at 16384 on the left, 220 silent, 44 at -32768 on the right, 220
-- silent, played in blocks of 4096 frames. The recording is compared frame by frame with
-- it, from its first sound to the last whole period. Where the server put in one to three
-- extra frames as it caught up, the comparison picks up behind them (a slip); any other
-- difference (a late block's silence, frames lost) is a disturbance, after which it starts
-- again at the next discharge pulse from which a whole period matches.
local D, A, C, B, LEFT, RIGHT = 2205, 220, 44, 220, 16384, -32768
local T = D + A + C + B
local data = assert(io.open(arg[1], "rb")):read("a")
local written = tonumber(arg[2])
local frames = #data // 4
local l, r = {}, {}
local foreign = 0
for i = 0, frames - 1 do
  l[i], r[i] = string.unpack("<i2<i2", data, 4 * i + 1)
  if (l[i] ~= 0 and l[i] ~= LEFT) or (r[i] ~= 0 and r[i] ~= RIGHT) then foreign = foreign + 1 end
end
local function leftAt(u) return u < D and LEFT or 0 end
local function rightAt(u) return (u >= D + A and u < D + A + C) and RIGHT or 0 end
local function matches(f, start) local u = (f - start) % T; return l[f] == leftAt(u) and r[f] == rightAt(u) end
local first, last = 0, frames
while first < frames and l[first] == 0 and r[first] == 0 do first = first + 1 end
while last > first and l[last - 1] == 0 and r[last - 1] == 0 do last = last - 1 end
local function matchesFrom(f, start)
  for g = f, math.min(f + T, last) - 1 do if not matches(g, start) then return false end end
  return true
end
local intact, exact, slips, disturbances = 0, 0, 0, {}
if last >= first + 2 * T then
  local stop = last - T  -- playing may stop in the middle of a period
  local start, wasExact, wasIntact = first, true, true
  local f = first
  while f < stop do
    if f > start and (f - start) % T == 0 then
      if wasExact then exact = exact + 1 end
      if wasIntact then intact = intact + 1 end
      wasExact, wasIntact = true, true
    end
    if not matches(f, start) then
      wasExact = false
      local extra = 1
      while extra <= 3 and not matchesFrom(f + extra, start + extra) do extra = extra + 1 end
      if extra <= 3 then
        slips = slips + 1
        start, f = start + extra, f + extra - 1
      else
        wasIntact = false
        disturbances[#disturbances + 1] = string.format("frame %d (phase %d): %d/%d", f, (f - start) % T, l[f], r[f])
        local g = f + 1
        while g < stop and not (l[g] == LEFT and l[g - 1] ~= LEFT and matchesFrom(g, g)) do g = g + 1 end
        start, f = g, g - 1
      end
    end
    f = f + 1
  end
end
local played = written * 4096 // T
-- At least half the periods played (and ten) whole, each pulse at its width, level and place.
local whole = intact >= math.max(10, played // 2) and foreign == 0
print(string.format("%s %d frames recorded: %d of %d periods played arrived whole (%d exact), %d slips, " ..
                    "%d disturbances, %d samples off the levels%s",
                    whole and "whole" or "short", frames, intact, played, exact, slips, #disturbances, foreign,
                    #disturbances > 0 and "; first at " .. disturbances[1] or ""))
LUA
) || { echo "the comparison failed"; exit 1; }
}

# A machine busy with other work can keep the generator from the processor: it then counts
# its blocks late, dropped or underrun, and such an attempt is played again, saying so (at
# most five attempts). An attempt that falls short with nothing counted fails at once.
for attempt in 1 2 3 4 5; do
  play_once
  echo "attempt $attempt: ${comparison#* }; the generator: $summary"
  [ "${comparison%% *}" = whole ] && exit 0
  if [ $((late + dropped + underruns)) -eq 0 ]; then
    echo "FAILED: the recording falls short of the pattern while the generator counted nothing late, dropped or underrun"
    exit 1
  fi
  echo "spoilt attempt: windows_winmm_plays_into_pulseaudio attempt $attempt of 5: $late late, $dropped dropped, $underruns underruns; ${comparison#* }"
done
echo "FAILED: all 5 attempts were spoilt by the machine's load"
exit 1
