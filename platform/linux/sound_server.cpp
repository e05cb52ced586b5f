/*
 * Plays tones through PulseAudio's simple API, looked up with dlopen on first use. PlayTone takes
 * its samples from SineTone, writes them to a stream opened for that one tone and drains it, so
 * the call blocks for as long as the sound lasts. PlayAlert builds on it and turns to the terminal
 * bell when it reports failure.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "platform/linux/pulse_simple_api.h"
#include "platform/linux/sound.h"

namespace platform::linuxhost {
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

    // One missing symbol rules out the whole library, so callers need no check before each call.
    bool Usable() const { return open != nullptr && write != nullptr && drain != nullptr && free != nullptr; }
};

template <typename F>
void Resolve(void* library, F& entry, const char* name)
{
    entry = reinterpret_cast<F>(dlsym(library, name));
}

const PulseSimple& Pulse()
{
    // Initialised once, even with several threads calling; a failed load is kept too and not tried
    // again in this process.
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
    // A duration of 0 counts as played, without connecting to a server.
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
    // The length is in bytes: 150 ms is 6615 samples, so 13230 bytes. Without the drain, freeing
    // the stream could cut off sound still buffered.
    return pulse.write(stream.get(), samples.data(), samples.size() * sizeof(samples[0]), &error) == 0 &&
           pulse.drain(stream.get(), &error) == 0;
}

void PlayAlert(std::FILE* bellStream, const char* server)
{
    if (PlayTone(kAlertFrequency, kAlertMs, server)) return;
    // Only a terminal gets the bell, so redirected output gains no stray control character.
    if (bellStream != nullptr && isatty(fileno(bellStream)) == 1) {
        std::fputc('\a', bellStream);
        std::fflush(bellStream);
    }
}

}  // namespace platform::linuxhost
