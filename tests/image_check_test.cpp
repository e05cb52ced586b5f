// `neld check` tells the size of the whole file, however long, and exactly why
// an image cannot be sent; `neld update` gives the same reason.
#include <gtest/gtest.h>

#include <filesystem>

#include "captured_console.h"
#include "cli/neld_app.h"
#include "sample/sample_image.h"
#include "temp_dir.h"
#include "update_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kSparseFileSize = 200ull * 1024 * 1024;
// Far more than could be read in the test's time: refused for its size alone.
// MinGW's resize_file stops at 2 GiB, so there it is the sparse file above.
#if defined(_WIN32)
constexpr std::uint64_t kHugeSparseFileSize = kSparseFileSize;
#else
constexpr std::uint64_t kHugeSparseFileSize = 1ull << 40;
#endif

class ImageCheckTest : public test::UpdateTest {
protected:
    // A file of `size` bytes: the sample image's as far as they go, a sparse
    // tail after them.
    std::string File(std::uint64_t size)
    {
        // 3800 records make 32 + 3800 * 35 = 133032 bytes, more than any case here but the sparse
        // one. The resize below therefore just cuts, and a longer file gets its length from
        // resize_file, without 200 MiB in memory.
        std::vector<std::uint8_t> bytes = sample::MakeImage(3800);
        bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes.size())));
        const fs::path file = dir.Write("image.neld", bytes);
        fs::resize_file(file, size);
        return file.string();
    }

    int Neld(const std::vector<std::string>& arguments)
    {
        // The pointers borrow from `arguments`, which outlives the call to RunNeld.
        std::vector<const char*> args{"neld"};
        for (const std::string& a : arguments) args.push_back(a.c_str());
        return cli::RunNeld(static_cast<int>(args.size()), args.data(), console.Get());
    }

    test::TempDir dir{"neld_image_check"};
    test::CapturedConsole console;
};

TEST_F(ImageCheckTest, CheckTellsTheWholeFileAndWhyItCannotBeSent)
{
    const std::string tooShort =
        "not well-formed: too short, an image is a 32-byte header and at least one 35-byte record (67 bytes)\n";
    const std::string tooLong = "not well-formed: longer than the largest image, 129987 bytes (3713 records)\n";
    const struct {
        std::uint64_t size;
        int exit;
        std::string says;  // after the file's name
    } cases[] = {
        {0, 2, ": 0 bytes, 0 records, 0 groups\n" + tooShort},
        {1, 2, ": 1 byte, 0 records, 0 groups\n" + tooShort},
        {67, 0, ": 67 bytes, 1 record, 1 group\nwell-formed\n"},
        {100, 2, ": 100 bytes, 1 record, 1 group\nnot well-formed: the last record is partial, 33 of 35 bytes\n"},
        {129987, 0, ": 129987 bytes, 3713 records, 59 groups\nwell-formed\n"},
        {130000, 2, ": 130000 bytes, 3713 records, 59 groups\n" + tooLong},
        {130022, 2, ": 130022 bytes, 3714 records, 59 groups\n" + tooLong},
        {kSparseFileSize, 2, ": 209715200 bytes, 5991861 records, 93623 groups\n" + tooLong},
#if !defined(_WIN32)
        {kHugeSparseFileSize, 2, ": 1099511627776 bytes, 31414617935 records, 490853406 groups\n" + tooLong},
#endif
    };
    for (const auto& c : cases) {
        const test::CapturedConsole captured;
        const std::string file = File(c.size);
        const char* args[] = {"neld", "check", file.c_str()};
        EXPECT_EQ(cli::RunNeld(3, args, captured.Get()), c.exit) << c.size;
        EXPECT_EQ(captured.Out(), file + c.says);
        EXPECT_EQ(captured.Err(), "");
    }
}

TEST_F(ImageCheckTest, UpdateOfAMalformedImageGivesTheReasonCheckGives)
{
    AddDevice();
    for (const std::uint64_t size : {std::uint64_t{100}, std::uint64_t{130000}, kSparseFileSize, kHugeSparseFileSize}) {
        const std::string file = File(size);
        ASSERT_EQ(Neld({"check", file}), 2);
        const std::string checked = console.Out();
        const std::string reason = checked.substr(checked.rfind("not well-formed"));
        EXPECT_EQ(Neld({"update", file}), 16);
        EXPECT_NE(console.Err().find("neld: " + file + ": " + reason), std::string::npos) << console.Err();
    }
}

}  // namespace
