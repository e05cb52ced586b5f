#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/linux/tones.h"

namespace {

using platform::linuxhost::SineTone;
using platform::linuxhost::TONE_SAMPLE_RATE;

// A server address where nothing listens, so no test depends on the desktop.
constexpr const char* kNoServer = "unix:/nonexistent/neld-test/native";

TEST(SineTone, LastsAsLongAsAskedAtItsFrequencyWithoutClicks)
{
    struct Case {
        DWORD frequency;
        DWORD durationMs;
    };
    for (const Case c : {Case{1500, 200}, Case{880, 150}, Case{37, 1000}}) {
        const std::vector<std::int16_t> samples = SineTone(c.frequency, c.durationMs);
        ASSERT_EQ(samples.size(), std::size_t{TONE_SAMPLE_RATE} * c.durationMs / 1000);
        std::size_t signChanges = 0;
        for (std::size_t i = 1; i < samples.size(); ++i)
            if ((samples[i - 1] < 0) != (samples[i] < 0)) ++signChanges;
        // A sine changes sign twice per cycle, so half the changes should match the cycles: 1500
        // Hz for 200 ms is 300 cycles, or about 600 changes.
        const double cycles = static_cast<double>(c.frequency) * c.durationMs / 1000.0;
        EXPECT_NEAR(static_cast<double>(signChanges) / 2.0, cycles, 1.0) << c.frequency;
        EXPECT_EQ(samples.front(), 0);
        EXPECT_LE(std::abs(samples.back()), 64);
    }
    EXPECT_TRUE(SineTone(1500, 0).empty());
}

TEST(Sound, WithoutASoundServerToneIsSilentAndTheAlertRingsOnlyATerminal)
{
    EXPECT_FALSE(platform::linuxhost::PlayTone(1500, 200, kNoServer));

    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    std::FILE* terminal = fdopen(slave, "w");
    ASSERT_NE(terminal, nullptr);
    platform::linuxhost::PlayAlert(terminal, kNoServer);
    char rung[8] = {};
    // This read comes before the fclose, so the bell must already have left the stdio buffer when
    // PlayAlert returns.
    EXPECT_EQ(read(master, rung, sizeof rung), 1);
    EXPECT_EQ(std::string(rung), "\a");
    std::fclose(terminal);
    close(master);

    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    std::FILE* notTerminal = fdopen(pipeEnds[1], "w");
    platform::linuxhost::PlayAlert(notTerminal, kNoServer);
    // Closing flushes whatever was buffered and shuts the only write end, so the read below
    // returns 0 for end of file instead of blocking.
    std::fclose(notTerminal);
    char anything;
    EXPECT_EQ(read(pipeEnds[0], &anything, 1), 0);
    close(pipeEnds[0]);
}

}  // namespace
