// The small services of the host the hidraw backend leans on: the
// Windows-style last error, sleeping, this process's ID, and sounds
// through the desktop sound server.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace platform::linuxhost {

// The Windows-style last error of the hidraw backend. Codes the core acts on
// (a sharing violation, a refused permission, a missing or gone device) are
// the Windows ones; any other errno travels as an application-defined code.
DWORD LastError();
void SetLastError(DWORD error);
// Records `errnum` (an errno value) as the last error.
void SetLastErrno(int errnum);
// The last error SetLastErrno(errnum) sets.
DWORD ErrorOfErrno(int errnum);
std::string ErrorText(DWORD error);

// Sleeps the whole time even when signals interrupt it, and hardly longer.
void SleepMilliseconds(DWORD milliseconds);

// This process's ID without a system call: asked before every report to
// tell a forked child, whose kept descriptors are its parent's.
pid_t ThisProcessId();

// Sounds through the desktop sound server (PulseAudio, or PipeWire's
// PulseAudio service), loaded at run time so the program runs without one.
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
