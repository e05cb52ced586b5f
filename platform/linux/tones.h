// Sounds through the desktop sound server (PulseAudio, or PipeWire's
// PulseAudio service), loaded at run time so the program runs without one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/win_types.h"

namespace platform::linuxhost {

inline constexpr unsigned TONE_SAMPLE_RATE = 44100;

// Mono 16-bit samples of a sine tone, faded in and out so it does not click.
std::vector<std::int16_t> SineTone(DWORD frequency, DWORD durationMs);

// Plays the tone and returns once it has been heard; false when no sound
// server answered. `server` null means the user's default server.
bool PlayTone(DWORD frequency, DWORD durationMs, const char* server = nullptr);

// The short default alert: a tone, or the terminal bell on `bellStream` when
// no sound server answered and that stream is a terminal.
void PlayAlert(std::FILE* bellStream, const char* server = nullptr);

}  // namespace platform::linuxhost
