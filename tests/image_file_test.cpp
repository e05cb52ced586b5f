/*
 * Checks how LoadImage fills the shared imageBuffer and imageLength from a file, and what it
 * leaves in them when the file cannot be opened or read. The plain cases write real files into a
 * folder of the test's own, load them and compare the two globals with the bytes written. The
 * read-error cases put a prepared stream in place of the opened file for as long as a
 * OneStreamSource lives. Both globals outlast a test, so they are reset before each one, and the
 * failure cases load a good image first so that a change would show.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "file_source.h"
#include "platform/files/readable_file.h"
#include "sample/sample_image.h"
#include "update_fixture.h"

namespace {

namespace fs = std::filesystem;

class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetImageState();
        // The test's name is part of the folder's, so tests run side by side in separate processes
        // do not remove each other's files.
        dir = fs::temp_directory_path() / ("neld_image_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Takes the name as UTF-8 and returns the full path in UTF-16, the form LoadImage is given.
    std::u16string Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const fs::path path = dir / fs::u8path(name);
        // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
        // closed before the caller loads it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
        return path.u16string();
    }

    // A repeating pattern modulo 256: seed 3 gives 3, 10, 17 and so on. Two different seeds differ
    // at every index, so bytes left by one image cannot pass for those of another.
    static std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t seed)
    {
        std::vector<std::uint8_t> bytes(n);
        for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
        return bytes;
    }

    fs::path dir;
};

TEST_F(ImageFileTest, LoadsWholeFilesAndCutsLongOnesAtTheBuffer)
{
    for (const std::size_t size : {std::size_t{67}, std::size_t{129987}, std::size_t{200000}}) {
        // The size cut to 8 bits is the seed: 67, 195 and 64 here, so each file differs throughout
        // from the one loaded before it.
        const auto bytes = Bytes(size, static_cast<std::uint8_t>(size));
        ASSERT_TRUE(LoadImage(Write("image.neld", bytes))) << size;
        const std::size_t expected = std::min(size, IMAGE_BUFFER_SIZE);
        EXPECT_EQ(imageLength, expected);
        EXPECT_EQ(std::memcmp(imageBuffer, bytes.data(), expected), 0) << size;
    }
}

// An empty file is a successful load, unlike one that cannot be opened. Only the length tells that
// the old bytes still in the buffer no longer count.
TEST_F(ImageFileTest, EmptyFileLoadsWithLengthZeroAndLeavesTheBuffer)
{
    const auto previous = Bytes(500, 3);
    ASSERT_TRUE(LoadImage(Write("previous.neld", previous)));
    ASSERT_TRUE(LoadImage(Write("empty.neld", {})));
    EXPECT_EQ(imageLength, 0u);
    EXPECT_EQ(std::memcmp(imageBuffer, previous.data(), previous.size()), 0);
}

// A load writes just the bytes it read and does not clear the rest, so bytes 67 to 999 of the
// first image remain. Code that uses the buffer has to stop at imageLength.
TEST_F(ImageFileTest, ShorterImageLeavesTheTailOfALongerOne)
{
    const auto longer = Bytes(1000, 1);
    const auto shorter = Bytes(67, 9);
    ASSERT_TRUE(LoadImage(Write("a.neld", longer)));
    ASSERT_TRUE(LoadImage(Write("b.neld", shorter)));
    EXPECT_EQ(imageLength, 67u);
    EXPECT_EQ(std::memcmp(imageBuffer, shorter.data(), 67), 0);
    EXPECT_EQ(std::memcmp(imageBuffer + 67, longer.data() + 67, 1000 - 67), 0);
}

TEST_F(ImageFileTest, FileThatCannotBeOpenedChangesNothing)
{
    const auto previous = Bytes(67, 5);
    ASSERT_TRUE(LoadImage(Write("good.neld", previous)));
    EXPECT_FALSE(LoadImage((dir / "missing.neld").u16string()));
    // An unpaired surrogate is not valid UTF-16, so the path cannot be converted to UTF-8.
    EXPECT_FALSE(LoadImage(dir.u16string() + u"/bad\xD800name.neld"));  // no narrow form on this system
    EXPECT_EQ(imageLength, 67u);
    EXPECT_EQ(std::memcmp(imageBuffer, previous.data(), 67), 0);
}

// Opening is refused for what is not a regular file. The null device would otherwise read as an
// empty file and set the length to 0.
TEST_F(ImageFileTest, FolderOrDeviceCannotBeOpened)
{
#if defined(_WIN32)
    const std::u16string device = u"NUL";
#else
    const std::u16string device = u"/dev/null";
#endif
    const auto previous = Bytes(67, 5);
    ASSERT_TRUE(LoadImage(Write("good.neld", previous)));
    fs::create_directory(dir / "folder.neld");
    EXPECT_FALSE(LoadImage((dir / "folder.neld").u16string()));
    EXPECT_FALSE(LoadImage(device));
    EXPECT_EQ(imageLength, 67u);
    EXPECT_EQ(std::memcmp(imageBuffer, previous.data(), 67), 0);
}

// In Windows text mode 0D 0A would shrink to 0A and 1A would end the file; the zero byte would cut
// short anything handled as a C string.
TEST_F(ImageFileTest, BytesAreReadUntranslated)
{
    const std::vector<std::uint8_t> bytes = {0x0D, 0x0A, 0x1A, 0x0A, 0x0D, 0x00, 0x1A, 0xFF};
    ASSERT_TRUE(LoadImage(Write("line-ends.neld", bytes)));
    ASSERT_EQ(imageLength, bytes.size());
    EXPECT_EQ(std::vector<std::uint8_t>(imageBuffer, imageBuffer + imageLength), bytes);
}

TEST_F(ImageFileTest, OpensNamesBeyondAscii)
{
    const auto bytes = Bytes(67, 2);
    ASSERT_TRUE(LoadImage(Write("прошивка.neld", bytes)));
    EXPECT_EQ(imageLength, 67u);
}

}  // namespace

namespace {

// Hands one prepared stream to the next open, as if it were the chosen file.
class OneStreamSource {
public:
    explicit OneStreamSource(std::FILE* stream)
        : stream_(std::make_shared<platform::UniqueFile>(stream)),
          scope_([held = stream_](const std::filesystem::path&) { return platform::OpenedFile{std::move(*held), 0, false, {}}; })
    {
    }

private:
    // Declared before scope_ because the callback given to scope_ captures it during construction.
    // The callback ignores the path and moves the stream out, so it serves a single open.
    std::shared_ptr<platform::UniqueFile> stream_;
    test::ScopedFileSource scope_;
};

#if defined(__GLIBC__)
// A stream of `bytes` that ends in a read error, or at their end when `fails` is false.
struct ScriptedStream {
    std::vector<std::uint8_t> bytes;
    bool fails;
    std::size_t at = 0;

    // Hands out the bytes in as many calls as the reader needs, and reports the error or the end
    // only once all are delivered.
    static ssize_t Read(void* cookie, char* to, std::size_t size)
    {
        auto& s = *static_cast<ScriptedStream*>(cookie);
        if (s.at == s.bytes.size()) return s.fails ? -1 : 0;
        const std::size_t n = std::min(size, s.bytes.size() - s.at);
        std::memcpy(to, s.bytes.data() + s.at, n);
        s.at += n;
        return static_cast<ssize_t>(n);
    }
    // The stream keeps a pointer to this object, so the object must outlive it and stay where it
    // is.
    std::FILE* Open() { return fopencookie(this, "rb", cookie_io_functions_t{&Read, nullptr, nullptr, nullptr}); }
};

TEST_F(ImageFileTest, ReadErrorFailsTheLoadAndChangesNothingWhileTheEndOfFileDoesNot)
{
    const std::vector<std::uint8_t> twoGroups = sample::MakeImage(128);
    // One header and 64 records: 32 + 64 * 35 = 2272 bytes.
    const std::vector<std::uint8_t> oneGroup(twoGroups.begin(), twoGroups.begin() + 32 + 64 * 35);
    const struct {
        const char* what;
        bool fails;
        bool loads;
    } cases[] = {
        // Ends on a record boundary: taken as read, it would be a well-formed,
        // truncated image.
        {"error after a whole group", true, false},
        {"end of file after a whole group", false, true},
    };
    for (const auto& c : cases) {
        test::ResetImageState();
        ASSERT_TRUE(LoadImage(Write("previous.neld", twoGroups)));
        // The whole buffer is kept, not just the loaded part, so a stray write beyond imageLength
        // shows too.
        const std::vector<std::uint8_t> before(imageBuffer, imageBuffer + IMAGE_BUFFER_SIZE);
        ScriptedStream stream{std::vector<std::uint8_t>(oneGroup.size(), 0xA5), c.fails};
        // Installed after the previous image has been loaded through the ordinary source, and
        // declared after stream so that it is destroyed first.
        const OneStreamSource source(stream.Open());
        EXPECT_EQ(LoadImage(u"chosen.neld"), c.loads) << c.what;
        EXPECT_EQ(imageLength, c.loads ? oneGroup.size() : twoGroups.size()) << c.what;
        std::vector<std::uint8_t> expected = before;
        // On success the first 2272 bytes change and the longer image's tail stays. On failure
        // nothing may change, although all 2272 bytes arrived before the error.
        if (c.loads) std::fill(expected.begin(), expected.begin() + oneGroup.size(), 0xA5);
        EXPECT_EQ(std::vector<std::uint8_t>(imageBuffer, imageBuffer + IMAGE_BUFFER_SIZE), expected) << c.what;
    }
}
#endif

// A stream over a readable file whose descriptor has been replaced by one
// open for writing only: every read of it fails, on every platform.
std::FILE* StreamThatCannotBeRead(const fs::path& dir)
{
    std::FILE* stream = std::fopen((dir / "readable").string().c_str(), "wb+");
    std::FILE* writeOnly = std::fopen((dir / "write-only").string().c_str(), "wb");
    EXPECT_NE(stream, nullptr);
    EXPECT_NE(writeOnly, nullptr);
#if defined(_WIN32)
    EXPECT_EQ(_dup2(_fileno(writeOnly), _fileno(stream)), 0);
#else
    EXPECT_GE(dup2(fileno(writeOnly), fileno(stream)), 0);
#endif
    // The duplicated descriptor stays open under stream, which still takes itself to be readable,
    // so the failure comes from the system's read.
    std::fclose(writeOnly);
    return stream;
}

// The error comes before any byte, where it could be mistaken for an empty file and set the length
// to 0.
TEST_F(ImageFileTest, FirstReadFailingChangesNothing)
{
    const auto previous = Bytes(500, 3);
    ASSERT_TRUE(LoadImage(Write("previous.neld", previous)));
    const OneStreamSource source(StreamThatCannotBeRead(dir));
    EXPECT_FALSE(LoadImage(u"chosen.neld"));
    EXPECT_EQ(imageLength, previous.size());
    EXPECT_EQ(std::memcmp(imageBuffer, previous.data(), previous.size()), 0);
}

}  // namespace
