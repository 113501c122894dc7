#pragma once
// Sleeps that last what they say, down to a fraction of a millisecond, on every system.
//
// On Windows std::this_thread::sleep_for ends in Sleep, which counts whole milliseconds
// (the MinGW threads library drops the fraction, so a pause below one millisecond returns at
// once and a loop of them holds a core) and ends only at a tick of the system timer: 15.6 ms
// apart on many installations unless a program asks for a finer timer (TimerResolution). A
// 5 ms pause then lasts 15.6 ms. sleepPrecisely waits on a high-resolution waitable timer
// instead, which Windows 10 (1803) and later have; where it is missing, on an ordinary
// waitable timer, whose expiry follows the system timer. On Linux a sleep is already exact.
#include <chrono>

namespace kelmo {

// Returns after length at the earliest; a zero or negative length returns at once.
void sleepPrecisely(std::chrono::nanoseconds length);

}  // namespace kelmo
