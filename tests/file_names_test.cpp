// File names reach the file system as the user gave them: any bytes on Linux,
// any UTF-16 name on Windows.
#include <gtest/gtest.h>

#include "captured_console.h"
#include "cli/neld_app.h"
#include "platform/files/name_bytes.h"
#include "process_state.h"
#include "sample/sample_image.h"
#include "temp_dir.h"

namespace {

TEST(FileNameBytesTest, AnyBytesSurviveTheWayToUtf16AndBack)
{
    const std::string names[] = {
        "bad\xff\xfe.neld",    // not UTF-8 at all
        "lat1\xe9.neld",       // Latin-1
        "\xc0\x80",            // an overlong NUL
        "\xed\xb2\x80",        // a surrogate written as UTF-8
        "\xf4\x90\x80\x80",    // past U+10FFFF
        "cut\xe2\x82",         // a sequence cut short
        "\xf0\x9f\x98\x80\xff",  // a character beyond the first plane, then a stray byte
        "прошивка.neld",
    };
    for (const std::string& name : names) {
        const std::optional<std::string> back = platform::NameBytesFromWide(platform::WideFromNameBytes(name));
        ASSERT_TRUE(back.has_value()) << name;
        EXPECT_EQ(*back, name);
    }
}

TEST(FileNameBytesTest, Utf8IsReadAsTextAndStrayBytesStandAlone)
{
    EXPECT_EQ(platform::WideFromNameBytes("прошивка.neld"), u"прошивка.neld");
    EXPECT_EQ(platform::WideFromNameBytes("\xf0\x9f\x98\x80"), u"\U0001F600");
    EXPECT_EQ(platform::WideFromNameBytes("lat1\xe9.neld"), u"lat1\xDCE9.neld");
    EXPECT_EQ(platform::WideFromNameBytes("\xed\xb2\x80"), u"\xDCED\xDCB2\xDC80");
    // Names that stand for no bytes.
    for (const std::u16string& wide : {std::u16string(u"a\xD800"), std::u16string(u"\xDC7F"), std::u16string(u"a\0b", 3)})
        EXPECT_FALSE(platform::NameBytesFromWide(wide).has_value());
}

}  // namespace

#if defined(__linux__)
namespace {

TEST(FileNamesTest, NeldOpensNamesThatAreNotUtf8AndShowsThemAsTyped)
{
    const test::TempDir dir("neld_file_names");
    for (const std::string name : {"bad\xff\xfe.neld", "lat1\xe9.neld", "прошивка.neld"}) {
        const std::filesystem::path file = dir.Path() / name;
        const std::vector<std::uint8_t> image = sample::MakeImage(2);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), 102);
        test::CapturedConsole opened;
        const char* check[] = {"neld", "check", file.c_str()};
        EXPECT_EQ(cli::RunNeld(3, check, opened.Get()), 0) << name << opened.Err();
        EXPECT_EQ(opened.Out().substr(0, file.native().size() + 1), file.native() + ":");

        const std::string missing = file.native() + ".missing";
        test::CapturedConsole refused;
        const char* checkMissing[] = {"neld", "check", missing.c_str()};
        EXPECT_EQ(cli::RunNeld(3, checkMissing, refused.Get()), 66);
        // The name as typed, then the system's reason in its own words.
        const std::string shown = "neld: cannot open '" + missing + "': ";
        EXPECT_EQ(refused.Err().substr(0, shown.size()), shown);
        EXPECT_GT(refused.Err().size(), shown.size() + 1) << refused.Err();
    }
}

}  // namespace
#endif
