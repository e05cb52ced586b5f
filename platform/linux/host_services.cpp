// The small services of the host the hidraw backend leans on: the
// Windows-style last error, sleeping, this process's ID, and sounds
// through the desktop sound server.
#include "platform/linux/host_services.h"

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/awake_tail_sleep.h"
#include "platform/linux/pulse_simple_api.h"

namespace platform::linuxhost {

namespace {

// Windows sets this bit in codes that are not its own.
constexpr DWORD APPLICATION_ERROR_BIT = 0x20000000;
// Undoes the packing in SetLastErrno: the low 16 bits hold the errno once the application bit is
// set.
constexpr DWORD ERRNO_MASK = 0xFFFF;

struct ErrnoCode {
    int errnum;
    DWORD code;
};
// Read both ways: SetLastErrno searches by errno, ErrorText by code. The first match wins, so
// ERROR_ACCESS_DENIED reads back with the text of EACCES, even when it came from EPERM.
constexpr ErrnoCode kCodes[] = {
    {EWOULDBLOCK, ERROR_SHARING_VIOLATION},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENODEV, ERROR_DEVICE_NOT_CONNECTED},
};

// Each thread's own, as the system's is.
thread_local DWORD lastError = ERROR_SUCCESS;

}  // namespace

DWORD LastError() { return lastError; }

void SetLastError(DWORD error) { lastError = error; }

DWORD ErrorOfErrno(int errnum)
{
    for (const ErrnoCode& known : kCodes)
        if (known.errnum == errnum) return known.code;
    return errnum == 0 ? ERROR_GEN_FAILURE : APPLICATION_ERROR_BIT | static_cast<DWORD>(errnum);
}

void SetLastErrno(int errnum) { lastError = ErrorOfErrno(errnum); }

std::string ErrorText(DWORD error)
{
    if ((error & APPLICATION_ERROR_BIT) != 0) return std::strerror(static_cast<int>(error & ERRNO_MASK));
    for (const ErrnoCode& known : kCodes)
        if (known.code == error) return std::strerror(known.errnum);
    // ReserveNode sets this code directly, not from an errno, so the table has no text for it.
    if (error == ERROR_BUSY) return "Device or resource busy";
    if (error == ERROR_GEN_FAILURE) return "The device does not function";
    return "error " + std::to_string(error);
}

void SleepMilliseconds(DWORD milliseconds) { SleepWithAwakeTail(std::chrono::milliseconds(milliseconds)); }

namespace {

// 0 means not asked yet.
std::atomic<pid_t> known{0};

// Runs in the child after fork. With the parent's ID still cached, KeptNode would take an
// inherited descriptor for its own, and its Release would drop the parent's flock.
void ForgetInChild() { known.store(0); }

}  // namespace

pid_t ThisProcessId()
{
    pid_t pid = known.load();
    if (pid != 0) return pid;
    // The static registers the handler once, and before the ID is stored, so that no fork can copy
    // a cached ID with nothing to clear it.
    static const int registered = pthread_atfork(nullptr, nullptr, ForgetInChild);
    (void)registered;
    pid = ::getpid();
    known.store(pid);
    return pid;
}

namespace {
// Loud enough to notice, well clear of clipping.
constexpr double kAmplitude = 0.3 * 32767.0;
constexpr DWORD kFadeMs = 5;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

std::vector<std::int16_t> SineTone(DWORD frequency, DWORD durationMs)
{
    // The product is taken in 64 bits, since a long duration times the rate could wrap in 32.
    const std::size_t count = static_cast<std::size_t>(std::uint64_t{durationMs} * TONE_SAMPLE_RATE / 1000);
    // Ramps at both ends avoid clicks. Half the samples is the limit, so the ramps never overlap:
    // 6 samples with a fade of 3 get envelopes 0, 1/3, 2/3, 2/3, 1/3, 0. A single sample gets a
    // fade of 0, and the test below then skips the division.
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
    // A missing symbol leaves the entry null, which Usable() reports.
    entry = reinterpret_cast<F>(dlsym(library, name));
}

const PulseSimple& Pulse()
{
    // Loaded on first use, and the outcome is kept either way: a library that was not found is not
    // looked for again in this process.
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
    // A tone of no length counts as played, without connecting to the server.
    if (samples.empty()) return true;

    pa::SampleSpec sampleFormat{};
    sampleFormat.format = pa::SAMPLE_S16NE;
    sampleFormat.rate = TONE_SAMPLE_RATE;
    sampleFormat.channels = 1;
    int error = 0;
    // Not called for a null stream, so a failed open frees nothing.
    const auto close = [&pulse](pa::Stream* s) { pulse.free(s); };
    const std::unique_ptr<pa::Stream, decltype(close)> stream(
        pulse.open(server, kClientName, pa::STREAM_PLAYBACK, nullptr, kStreamName, &sampleFormat, nullptr, nullptr,
                   &error),
        close);
    if (stream == nullptr) return false;
    // The write may return while samples are still queued; the drain waits until they have played,
    // as freeing the stream earlier could cut the tone off.
    return pulse.write(stream.get(), samples.data(), samples.size() * sizeof(samples[0]), &error) == 0 &&
           pulse.drain(stream.get(), &error) == 0;
}

void PlayAlert(std::FILE* bellStream, const char* server)
{
    if (PlayTone(kAlertFrequency, kAlertMs, server)) return;
    // The bell goes only to a terminal, so output redirected to a file gets no control character.
    if (bellStream != nullptr && isatty(fileno(bellStream)) == 1) {
        std::fputc('\a', bellStream);
        std::fflush(bellStream);
    }
}

}  // namespace platform::linuxhost
