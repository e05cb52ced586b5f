// A plain `neld update FILE` sends exactly what the update core sends by
// itself: the production-line options around it add no report.
#include <gtest/gtest.h>

#include <fstream>

#include "cli/outputs/report_trace.h"
#include "neld_fixture.h"

namespace {

std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PlainUpdateTest : public test::NeldTest {
protected:
    // A fresh device, as every run below gets; each neld run is a new process.
    void Fresh()
    {
        world.interfaces.clear();
        AddDevice({5, 4, 3, 2, 1});
    }
};

TEST_F(PlainUpdateTest, TheTraceIsTheCoresOwn)
{
    const std::string image = Image("image.neld", 130);
    Fresh();
    const std::filesystem::path coreTrace = dir.Path() / "core.trace";
    {
        // The window's road: its loaded image over the default channel, as a new process has them.
        const test::WindowProcessScope window(&Library());
        cli::ReportTrace trace(coreTrace.string());
        const ScopedChannelObserver observing(trace, DefaultChannel());
        ASSERT_TRUE(LoadImage(std::filesystem::path(image).u16string()));
        ASSERT_EQ(RunUpdate([] {}, [](int) {}), 0);
    }
    const std::string expected = ReadAll(coreTrace);
    ASSERT_FALSE(expected.empty());

    const std::vector<std::vector<std::string>> plainRuns = {{}, {"--no-history"}, {"--history", history}};
    for (const auto& options : plainRuns) {
        Fresh();
        const std::filesystem::path cliTrace = dir.Path() / "cli.trace";
        std::vector<std::string> args = options;
        args.insert(args.end(), {"--trace", cliTrace.string(), "update", image});
        ASSERT_EQ(Neld(args), 0) << Err();
        EXPECT_EQ(ReadAll(cliTrace), expected) << (options.empty() ? "plain" : options[0]);
    }
}

}  // namespace
