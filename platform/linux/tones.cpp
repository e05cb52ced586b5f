#include "platform/linux/tones.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/linux/pulse_simple_api.h"

namespace platform::linuxhost {

namespace {
// Loud enough to notice, well clear of clipping.
constexpr double kAmplitude = 0.3 * 32767.0;
constexpr DWORD kFadeMs = 5;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

std::vector<std::int16_t> SineTone(DWORD frequency, DWORD durationMs)
{
    const std::size_t count = static_cast<std::size_t>(std::uint64_t{durationMs} * TONE_SAMPLE_RATE / 1000);
    const std::size_t fade = std::min<std::size_t>(kFadeMs * TONE_SAMPLE_RATE / 1000, count / 2);
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t edge = std::min(i, count - 1 - i);
        const double envelope = edge < fade ? static_cast<double>(edge) / static_cast<double>(fade) : 1.0;
        const double phase = 2.0 * kPi * frequency * static_cast<double>(i) / TONE_SAMPLE_RATE;
        samples[i] = static_cast<std::int16_t>(std::lround(kAmplitude * envelope * std::sin(phase)));
    }
    return samples;
}

namespace {

constexpr const char* kLibraryName = "libpulse-simple.so.0";
constexpr const char* kClientName = "NELD_UPDATER";
constexpr const char* kStreamName = "beep";
constexpr DWORD kAlertFrequency = 880;
constexpr DWORD kAlertMs = 150;

// The four calls of the simple API, resolved once; the library stays loaded.
struct PulseSimple {
    pa::NewFn open = nullptr;
    pa::WriteFn write = nullptr;
    pa::DrainFn drain = nullptr;
    pa::FreeFn free = nullptr;

    bool Usable() const { return open != nullptr && write != nullptr && drain != nullptr && free != nullptr; }
};

template <typename F>
void Resolve(void* library, F& entry, const char* name)
{
    entry = reinterpret_cast<F>(dlsym(library, name));
}

const PulseSimple& Pulse()
{
    static const PulseSimple pulse = [] {
        PulseSimple p;
        void* const library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return p;
        Resolve(library, p.open, "pa_simple_new");
        Resolve(library, p.write, "pa_simple_write");
        Resolve(library, p.drain, "pa_simple_drain");
        Resolve(library, p.free, "pa_simple_free");
        return p;
    }();
    return pulse;
}

}  // namespace

bool PlayTone(DWORD frequency, DWORD durationMs, const char* server)
{
    const PulseSimple& pulse = Pulse();
    if (!pulse.Usable()) return false;
    const std::vector<std::int16_t> samples = SineTone(frequency, durationMs);
    if (samples.empty()) return true;

    pa::SampleSpec sampleFormat{};
    sampleFormat.format = pa::SAMPLE_S16NE;
    sampleFormat.rate = TONE_SAMPLE_RATE;
    sampleFormat.channels = 1;
    int error = 0;
    const auto close = [&pulse](pa::Stream* s) { pulse.free(s); };
    const std::unique_ptr<pa::Stream, decltype(close)> stream(
        pulse.open(server, kClientName, pa::STREAM_PLAYBACK, nullptr, kStreamName, &sampleFormat, nullptr, nullptr,
                   &error),
        close);
    if (stream == nullptr) return false;
    return pulse.write(stream.get(), samples.data(), samples.size() * sizeof(samples[0]), &error) == 0 &&
           pulse.drain(stream.get(), &error) == 0;
}

void PlayAlert(std::FILE* bellStream, const char* server)
{
    if (PlayTone(kAlertFrequency, kAlertMs, server)) return;
    if (bellStream != nullptr && isatty(fileno(bellStream)) == 1) {
        std::fputc('\a', bellStream);
        std::fflush(bellStream);
    }
}

}  // namespace platform::linuxhost
