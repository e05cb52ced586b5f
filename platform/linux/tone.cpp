/*
 * Synthesises a sine tone sample by sample, scaled by a linear ramp at both ends.
 */
#include <algorithm>
#include <cmath>

#include "platform/linux/sound.h"

namespace platform::linuxhost {
namespace {
// Loud enough to notice, well clear of clipping.
constexpr double kAmplitude = 0.3 * 32767.0;
constexpr DWORD kFadeMs = 5;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

std::vector<std::int16_t> SineTone(DWORD frequency, DWORD durationMs)
{
    // Widened to 64 bits, as a 32-bit product would overflow past about 97 seconds.
    const std::size_t count = static_cast<std::size_t>(std::uint64_t{durationMs} * TONE_SAMPLE_RATE / 1000);
    // Normally 220 samples; half the count at most, so the ramps of a very short tone do not
    // overlap.
    const std::size_t fade = std::min<std::size_t>(kFadeMs * TONE_SAMPLE_RATE / 1000, count / 2);
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t edge = std::min(i, count - 1 - i);
        // A zero fade never reaches the division.
        const double envelope = edge < fade ? static_cast<double>(edge) / static_cast<double>(fade) : 1.0;
        const double phase = 2.0 * kPi * frequency * static_cast<double>(i) / TONE_SAMPLE_RATE;
        samples[i] = static_cast<std::int16_t>(std::lround(kAmplitude * envelope * std::sin(phase)));
    }
    return samples;
}

}  // namespace platform::linuxhost
