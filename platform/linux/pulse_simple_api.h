// The part of PulseAudio's simple API the beep calls. The library is loaded
// at run time, so only its C calling convention is needed here, and building
// neld needs no sound development package.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::linuxhost::pa {

struct Stream;  // pa_simple, never looked into

// pa_sample_spec
struct SampleSpec {
    int format;
    std::uint32_t rate;
    std::uint8_t channels;
};

inline constexpr int SAMPLE_S16LE = 3;
inline constexpr int SAMPLE_S16BE = 4;
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
inline constexpr int SAMPLE_S16NE = SAMPLE_S16BE;
#else
inline constexpr int SAMPLE_S16NE = SAMPLE_S16LE;
#endif
inline constexpr int STREAM_PLAYBACK = 1;

extern "C" {
using NewFn = Stream* (*)(const char* server, const char* name, int direction, const char* device,
                          const char* streamName, const SampleSpec* sampleFormat, const void* channelMap,
                          const void* bufferAttributes, int* error);
using WriteFn = int (*)(Stream* stream, const void* data, std::size_t bytes, int* error);
using DrainFn = int (*)(Stream* stream, int* error);
using FreeFn = void (*)(Stream* stream);
}

}  // namespace platform::linuxhost::pa
