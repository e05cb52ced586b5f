// A sleep that ends when it should. The system's sleep ends late by tens of
// microseconds, twice a step of an update, which adds up over thousands of
// steps; so it is asked to end early by what it has lately overshot, and the
// rest is waited out awake. It never ends before the time asked for.
#pragma once

#include <chrono>

namespace platform {

void SleepWithAwakeTail(std::chrono::nanoseconds duration);

}  // namespace platform
