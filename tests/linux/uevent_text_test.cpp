// A HID device's uevent text and its HID_ID, taken only as the kernel writes them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/linux/uevent_text.h"

namespace {

using platform::linuxhost::HidId;
using platform::linuxhost::ParseHidId;
using platform::linuxhost::UeventValue;

TEST(HidIdTest, TakesTheKernelsFormOnly)
{
    struct Case {
        const char* text;
        // Empty for a text that must be refused; the accepted rows give bus, vendor and product in
        // that order.
        std::optional<HidId> id;
    };
    // The accepted rows have 4, 8 and 8 upper-case hex digits between colons. The last two fields
    // are wider than the 16 bits kept, so 0000FFFF passes as 0xFFFF while 00010912 is refused, not
    // cut down to 0x0912.
    const Case cases[] = {
        {"0003:00000912:0000A077", HidId{0x03, 0x0912, 0xA077}},
        {"0005:0000046D:0000B342", HidId{0x05, 0x046D, 0xB342}},
        {"FFFF:0000FFFF:00000000", HidId{0xFFFF, 0xFFFF, 0x0000}},
        // A field longer or shorter than the kernel writes it.
        {"0003:100000912:0000A077", std::nullopt},
        {"0003:0000912:0000A077", std::nullopt},
        {"00003:00000912:0000A077", std::nullopt},
        {"3:912:A077", std::nullopt},
        // Signs, blanks, prefixes, lower case, anything after.
        {"0003:-0000912:0000A077", std::nullopt},
        {"0003:+0000912:0000A077", std::nullopt},
        {"0003: 0000912:0000A077", std::nullopt},
        {" 003:00000912:0000A077", std::nullopt},
        {"0003:0x000912:0000A077", std::nullopt},
        {"0003:00000912:0000a077", std::nullopt},
        {"0003:00000912:0000A077 ", std::nullopt},
        {"0003:00000912:0000A077\n", std::nullopt},
        {"0003-00000912-0000A077", std::nullopt},
        // An ID past 16 bits.
        {"0003:00010912:0000A077", std::nullopt},
        {"0003:00000912:0001A077", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<HidId> id = ParseHidId(c.text);
        // ASSERT, not EXPECT: past this line both optionals are full or both are empty, so reading
        // through c.id below cannot touch an empty one.
        ASSERT_EQ(id.has_value(), c.id.has_value()) << '"' << c.text << '"';
        // Both are empty here, so the refusal was the expected result.
        if (!id) continue;
        EXPECT_EQ(id->bus, c.id->bus) << c.text;
        EXPECT_EQ(id->vendorId, c.id->vendorId) << c.text;
        EXPECT_EQ(id->productId, c.id->productId) << c.text;
    }
}

TEST(UeventValueTest, ComesFromTheFirstLineThatBeginsWithTheKey)
{
    struct Case {
        const char* uevent;
        const char* key;
        // An empty string and no value are different answers: "HID_NAME=\n" has the key with
        // nothing after it, while an empty uevent text has no such line.
        std::optional<std::string> value;
    };
    // The keys carry their "=", which is why "HID_ID\n=1\n" has no match: the name and the sign
    // stand on different lines. Blanks at the end of a value are kept, and a last line needs no
    // newline.
    const Case cases[] = {
        {"DRIVER=hid-generic\nHID_ID=0003:00000912:0000A077\nHID_NAME=x\n", "HID_ID=", "0003:00000912:0000A077"},
        {"HID_NAME=Zembrolov_I.T. <NELD> ", "HID_NAME=", "Zembrolov_I.T. <NELD> "},
        {"HID_NAME=first\nHID_NAME=second\n", "HID_NAME=", "first"},
        {"HID_NAME=\n", "HID_NAME=", ""},
        // The key in the middle of a line is not the key's line.
        {"X_HID_ID=1\nHID_ID=2\n", "HID_ID=", "2"},
        {"DRIVER=HID_ID=1\n", "HID_ID=", std::nullopt},
        {"HID_ID\n=1\n", "HID_ID=", std::nullopt},
        {"", "HID_ID=", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(UeventValue(c.uevent, c.key), c.value) << c.uevent;
}

}  // namespace
