#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "update_fixture.h"

namespace {

namespace fs = std::filesystem;

class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetImageState();
        dir = fs::temp_directory_path() / ("neld_image_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::u16string Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const fs::path path = dir / fs::u8path(name);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
        return path.u16string();
    }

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
        const auto bytes = Bytes(size, static_cast<std::uint8_t>(size));
        ASSERT_TRUE(LoadImage(Write("image.neld", bytes))) << size;
        const std::size_t expected = std::min(size, IMAGE_BUFFER_SIZE);
        EXPECT_EQ(imageLength, expected);
        EXPECT_EQ(std::memcmp(imageBuffer, bytes.data(), expected), 0) << size;
    }
}

TEST_F(ImageFileTest, EmptyFileLoadsWithLengthZeroAndLeavesTheBuffer)
{
    const auto previous = Bytes(500, 3);
    ASSERT_TRUE(LoadImage(Write("previous.neld", previous)));
    ASSERT_TRUE(LoadImage(Write("empty.neld", {})));
    EXPECT_EQ(imageLength, 0u);
    EXPECT_EQ(std::memcmp(imageBuffer, previous.data(), previous.size()), 0);
}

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
    EXPECT_FALSE(LoadImage(dir.u16string() + u"/bad\xD800name.neld"));  // no narrow form on this system
    EXPECT_EQ(imageLength, 67u);
    EXPECT_EQ(std::memcmp(imageBuffer, previous.data(), 67), 0);
}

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
