#pragma once
// The air valve: a pause of airDelay ms, all sixteen digital outputs high for airLength ms,
// then low, over and over until StopRequested is set.
namespace kelmo {

// The thread body. Negative airDelay or airLength count as 0, and a pause of 0 lasts
// about one module call (1 ms), with the module lock free for the other threads.
void airThreadBody();

}  // namespace kelmo
