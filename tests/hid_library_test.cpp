/*
 * Exercises NeldHidLibrary against a simulated Windows world that stands in for HID.DLL and the
 * device interfaces and journals the calls made to it. A test fills the world, Enumerate turns its
 * interfaces into a path list and identity texts, Select makes one path current, and the feature
 * report calls open that path. The journal keeps growing through a test, so counts are totals
 * unless it has been cleared. Later tests cover narrowing of wide text, port lookup, and entry
 * points that outlive their world.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/device_port.h"
#include "world_fixture.h"

namespace {

using sim::Call;

const char* const kOtherPath = "\\\\?\\hid#vid_046d&pid_c077#7&1&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";

class HidLibraryTest : public test::WorldTest {
protected:
    // The path carries the lowercase IDs the listing filter looks for and ends in the number of
    // interfaces already present: 0 for the first, 1 for the second. That keeps the identity map's
    // keys distinct.
    sim::HidInterface& AddListed(const std::wstring& manufacturer, const std::wstring& product)
    {
        auto& hid = world.AddOther("\\\\?\\hid#vid_0912&pid_a077#" + std::to_string(world.interfaces.size()),
                                   manufacturer, product);
        return hid;
    }
    std::string IdentityOf(const std::string& path) { return Library().IdentityByPath().at(path); }
};

TEST_F(HidLibraryTest, ConstructionLoadsResolvesInOrderAndFetchesGuid)
{
    NeldHidLibrary library;
    // The journal is compared as a whole list, so this order is part of the check: adding,
    // dropping or moving a lookup in the library means changing it here, and the count of 10 in
    // the next test too.
    const std::vector<std::string> names = {
        "HidD_GetHidGuid",       "HidD_GetManufacturerString", "HidD_GetProductString", "HidD_GetFeature",
        "HidD_SetFeature",       "HidD_GetNumInputBuffers",    "HidD_GetInputReport",   "HidD_GetPreparsedData",
        "HidP_GetCaps",          "HidD_FreePreparsedData"};
    EXPECT_EQ(world.journal.Details(Call::LoadLibrary), std::vector<std::string>{"HID.DLL"});
    EXPECT_EQ(world.journal.Details(Call::GetProcAddress), names);
    EXPECT_EQ(world.journal.Entries().back().call, Call::GetHidGuid);
    EXPECT_EQ(std::memcmp(&library.HidGuid(), &sim::kHidInterfaceClass, sizeof(GUID)), 0);
    EXPECT_TRUE(library.CurrentPath().empty());
    EXPECT_EQ(library.CurrentName(), "");
}

TEST_F(HidLibraryTest, WithoutHidDllOrItsGuidNothingIsWalked)
{
    AddDevice();
    // The first pass has no DLL, so no name is looked up; in the second the DLL loads but lacks
    // the GUID function, and all ten names are still asked for. Both leave the GUID zeroed, and
    // Enumerate then returns 0 although a device is present.
    for (const bool dllMissing : {true, false}) {
        world.hidDllMissing = dllMissing;
        world.absentNames = dllMissing ? std::set<std::string>{} : std::set<std::string>{"HidD_GetHidGuid"};
        world.journal.Clear();
        NeldHidLibrary library;
        EXPECT_EQ(Count(Call::GetProcAddress), dllMissing ? 0u : 10u);
        const GUID zero{};
        EXPECT_EQ(std::memcmp(&library.HidGuid(), &zero, sizeof(GUID)), 0);
        EXPECT_EQ(library.Enumerate(), 0);
        EXPECT_FALSE(library.Select(0));
        DataUSB_t packet{};
        EXPECT_EQ(library.SetFeatureReport(packet), 0);
        EXPECT_EQ(Count(Call::SetFeature), 0u);
    }
}

TEST_F(HidLibraryTest, EnumerateCountsEveryInterfaceAndListsByCaseSensitiveFilter)
{
    EXPECT_EQ(Library().Enumerate(), 0);
    EXPECT_TRUE(Library().DevicePaths().empty());

    world.AddOther(kOtherPath, L"Logitech", L"Mouse");
    world.AddOther("\\\\?\\HID#VID_0912&PID_A077#upper", L"Zembrolov_I.T.", L"<NELD> ");
    AddDevice();
    // All three interfaces are counted, but just the last is listed: the first has other IDs and
    // the second the right ones in capitals, which the case-sensitive filter passes over.
    EXPECT_EQ(Library().Enumerate(), 3);
    EXPECT_EQ(Library().DevicePaths(), std::vector<std::string>{world.interfaces[2].path});
    EXPECT_EQ(Count(Call::DestroyList), 2u);
    EXPECT_EQ(world.OpenSets(), 0u);
    EXPECT_EQ(world.OpenHandles(), 0u);
}

TEST_F(HidLibraryTest, IdentityStringForms)
{
    struct Case {
        std::wstring manufacturer;
        std::wstring product;
        std::string identity;
        bool productRequested;
    };
    // The product is asked for once the manufacturer text has more than two characters: AB stands
    // alone, while ABC makes the request. The two are joined by one blank, which stays even when
    // the product is empty.
    const Case cases[] = {
        {L"AB", L"never asked", "AB", false},
        {L"", L"never asked", "", false},
        {L"ABC", L"Product", "ABC Product", true},
        {L"Zembrolov", L"", "Zembrolov ", true},
        {L"Zembrolov_I.T.", L"<NELD> ", "Zembrolov_I.T. <NELD> ", true},
    };
    for (const Case& c : cases) {
        world.interfaces.clear();
        AddListed(c.manufacturer, c.product);
        world.journal.Clear();
        Library().Enumerate();
        EXPECT_EQ(IdentityOf(world.interfaces[0].path), c.identity);
        EXPECT_EQ(Count(Call::ProductString), c.productRequested ? 1u : 0u);
        EXPECT_EQ(Count(Call::Open), Count(Call::Close));
    }
}

TEST_F(HidLibraryTest, HeldDeviceIsUnknownUntilItCanBeOpened)
{
    auto& hid = AddListed(L"Zembrolov_I.T.", L"<NELD> ");
    const std::string path = hid.path;
    hid.heldByOther = true;
    Library().Enumerate();
    EXPECT_EQ(IdentityOf(path), "Unknown device");
    EXPECT_EQ(Library().DevicePaths().size(), 1u);

    world.interfaces[0].heldByOther = false;
    Library().Enumerate();
    EXPECT_EQ(IdentityOf(path), "Zembrolov_I.T. <NELD> ");
    EXPECT_EQ(Library().IdentityByPath().size(), 1u);
}

TEST_F(HidLibraryTest, SelectEnumeratesOnlyWhenTheListIsShort)
{
    AddDevice();
    EXPECT_TRUE(Library().Select(0));  // empty list: enumerates
    EXPECT_EQ(Count(Call::GetClassDevs), 1u);
    EXPECT_TRUE(Library().Select(0));  // inside the list: does not
    EXPECT_EQ(Count(Call::GetClassDevs), 1u);

    const std::string selected = Library().CurrentPath();
    // Index 1 lies past a list of one, as does the largest unsigned value, so both enumerate again
    // before failing: 1 + 2 gives the 3 calls below. A failed Select must leave the earlier choice
    // in place.
    EXPECT_FALSE(Library().Select(1));
    EXPECT_FALSE(Library().Select(0xFFFFFFFFu));
    EXPECT_EQ(Count(Call::GetClassDevs), 3u);
    EXPECT_EQ(Library().CurrentPath(), selected);
}

TEST_F(HidLibraryTest, CurrentPathAndNameSurviveARemovedDevice)
{
    auto device = AddDevice();
    ASSERT_TRUE(Library().Select(0));
    const std::string path = Library().CurrentPath();
    device->Unplug();
    EXPECT_EQ(Library().Enumerate(), 0);
    EXPECT_TRUE(Library().DevicePaths().empty());
    EXPECT_EQ(Library().CurrentPath(), path);
    EXPECT_EQ(Library().CurrentName(), ExpectedIdentity);

    DataUSB_t packet;
    std::memset(&packet, 0xAA, sizeof packet);
    EXPECT_EQ(Library().GetFeatureReport(packet), 0);
    for (std::size_t i = 0; i < PACKET_SIZE; ++i) EXPECT_EQ(packet[i], 0xAA);
}

TEST_F(HidLibraryTest, ReportOperationsWithEmptyPathSendNothing)
{
    AddDevice();
    DataUSB_t packet;
    std::memset(&packet, 0xAA, sizeof packet);
    EXPECT_EQ(Library().GetFeatureReport(packet), 0);
    EXPECT_EQ(Library().SetFeatureReport(packet), 0);
    // No Select has run, so the current path is empty; both calls still try to open it, and the
    // journal shows two opens of an empty name.
    EXPECT_EQ(world.journal.Details(Call::Open), std::vector<std::string>({"", ""}));
    for (std::size_t i = 0; i < PACKET_SIZE; ++i) EXPECT_EQ(packet[i], 0xAA);
}

TEST_F(HidLibraryTest, FailedGetFeatureStillOverwritesThePacketFromTheZeroedBuffer)
{
    auto device = AddDevice();
    // The device opens this time and the read itself fails, which is past the point where the
    // packet is left alone: the 0xAA fill becomes zeros. A caller must go by the return value, not
    // by the packet's content.
    device->faults.failRead = 1;
    ASSERT_TRUE(Library().Select(0));
    DataUSB_t packet;
    std::memset(&packet, 0xAA, sizeof packet);
    EXPECT_EQ(Library().GetFeatureReport(packet), 0);
    for (std::size_t i = 0; i < PACKET_SIZE; ++i) EXPECT_EQ(packet[i], 0x00);
    EXPECT_EQ(world.OpenHandles(), 0u);
}

TEST_F(HidLibraryTest, SetFeatureSendsReportIdThenThePacket)
{
    auto device = AddDevice();
    ASSERT_TRUE(Library().Select(0));
    DataUSB_t packet;
    for (std::size_t i = 0; i < PACKET_SIZE; ++i) packet[i] = static_cast<std::uint8_t>(i + 1);
    EXPECT_EQ(Library().SetFeatureReport(packet), 1);
    EXPECT_EQ(world.journal.Details(Call::SetFeature), std::vector<std::string>{test::ReportHex(packet)});
}

// Where the platform's answers are unspecified or hostile, the identity text
// stays inside its buffers and is always terminated.
TEST_F(HidLibraryTest, IdentityTextStaysInsideItsBuffer)
{
    const std::wstring longText(400, L'M');
    auto& hid = AddListed(longText, longText);
    hid.stringsUnterminated = true;
    Library().Enumerate();
    const std::string identity = IdentityOf(world.interfaces[0].path);
    // The request size is in bytes, so the character count depends on wchar_t: 4 bytes on Linux, 2
    // on Windows. One character is held back for the terminator that the device's text lacks here.
    const std::size_t wideChars = STRING_REQUEST_BYTES / sizeof(wchar_t) - 1;
    EXPECT_EQ(identity, std::string(wideChars, 'M') + " " + std::string(wideChars, 'M'));
    EXPECT_LE(identity.size(), IDENTITY_TEXT_BYTES - 1);
}

TEST_F(HidLibraryTest, FailedStringRequestsAndUnconvertibleCharacters)
{
    auto& failing = AddListed(L"ignored", L"ignored");
    failing.stringsFail = true;
    // Neither the C library of Linux nor that of Windows has a narrow form
    // for these two in the "C" locale (Windows' does for U+00E9, as Latin-1).
    AddListed(L"Caf\u0416\u4e2d", L"x");
    Library().Enumerate();
    EXPECT_EQ(IdentityOf(world.interfaces[0].path), "");
    EXPECT_EQ(IdentityOf(world.interfaces[1].path), "Caf?? x");
}

TEST_F(HidLibraryTest, MissingEntryPointsFailAsAnAbsentDeviceWould)
{
    AddDevice();
    world.absentNames = {"HidD_GetManufacturerString", "HidD_GetFeature", "HidD_SetFeature"};
    Library().Enumerate();
    // A missing manufacturer function gives the text of an unopened device, unlike a request that
    // was made and failed, which gives an empty one.
    EXPECT_EQ(IdentityOf(world.interfaces[0].path), "Unknown device");
    ASSERT_TRUE(Library().Select(0));
    DataUSB_t packet;
    std::memset(&packet, 0xAA, sizeof packet);
    EXPECT_EQ(Library().GetFeatureReport(packet), 0);
    EXPECT_EQ(Library().SetFeatureReport(packet), 0);
    EXPECT_EQ(packet[0], 0xAA);
    EXPECT_EQ(Count(Call::GetFeature) + Count(Call::SetFeature) + Count(Call::ManufacturerString), 0u);
}

TEST_F(HidLibraryTest, UnreadableInterfacePathsAreCountedNotListed)
{
    // A detail size of 0 or 1 cannot even hold the DWORD that opens the detail structure, and 4
    // holds that and no path character. No path can be read from these, yet Enumerate still
    // returns 1.
    for (DWORD reported : {0u, 1u, 4u}) {
        world.interfaces.clear();
        AddDevice();
        world.interfaces[0].reportedDetailSize = reported;
        EXPECT_EQ(Library().Enumerate(), 1) << reported;
        EXPECT_TRUE(Library().DevicePaths().empty()) << reported;
    }
    world.interfaces.clear();
    AddDevice();
    world.interfaces[0].detailFails = true;
    EXPECT_EQ(Library().Enumerate(), 1);
    EXPECT_TRUE(Library().DevicePaths().empty());
}

}  // namespace

#include <clocale>

#include "hid/narrow_text.h"

namespace {

TEST(NarrowInto, StopsAtTheRoomLeftAndAlwaysTerminates)
{
    char out[8];
    std::memset(out, 'X', sizeof out);
    EXPECT_EQ(hid::NarrowInto(out, 4, L"abcdef"), 3u);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(out[4], 'X');
    EXPECT_EQ(hid::NarrowInto(out, 1, L"abc"), 0u);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(hid::NarrowInto(out, 0, L"abc"), 0u);
}

TEST(NarrowInto, NeverSplitsAMultibyteCharacter)
{
    // UTF-8 where the C library has it; a double-byte ANSI code page, as a
    // Japanese Windows runs with, where that is what there is.
    struct Case {
        const char* locale;
        std::string character;  // U+4E2D in that locale
    };
    const Case cases[] = {{"C.UTF-8", "\xe4\xb8\xad"}, {".932", "\x92\x86"}};
    // Copied, since a later setlocale may overwrite the returned text. The locale belongs to the
    // whole process, so it has to be put back for tests that expect the C locale's question marks.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    bool tried = false;
    for (const Case& c : cases) {
        if (std::setlocale(LC_CTYPE, c.locale) == nullptr) continue;
        tried = true;
        // Room for 'a', one character, and all but the last byte of a second.
        const std::size_t room = 1 + 2 * c.character.size();
        char out[16];
        std::memset(out, 'X', sizeof out);
        // In UTF-8 the character takes 3 bytes, so the room is 7: the letter, 3 bytes and the
        // terminator use 5, and the 2 left cannot hold a second character. The call returns 4 and
        // 2 bytes keep their X. In the double-byte page the room is 5, the result 3, and 1 X
        // remains.
        EXPECT_EQ(hid::NarrowInto(out, room, L"a\u4e2d\u4e2d"), 1 + c.character.size()) << c.locale;
        EXPECT_EQ(std::string(out, room), "a" + c.character + std::string(1, '\0') +
                                              std::string(room - 2 - c.character.size(), 'X'))
            << c.locale;
    }
    std::setlocale(LC_CTYPE, previous.c_str());
    if (!tried) GTEST_SKIP() << "no multibyte locale";
}

}  // namespace

namespace {

// Not the library's, but the same world's: the port a front end shows.
TEST_F(HidLibraryTest, APresentInterfaceHasThePortItWasGivenAndAnUnpluggedOneNone)
{
    auto device = AddDevice();
    world.interfaces.back().port = "1-2.3";
    world.AddOther(kOtherPath, L"Logitech", L"USB Optical Mouse");
    const std::string neld = world.interfaces.front().path;
    EXPECT_EQ(platform::PortOfDevicePath(neld), "1-2.3");
    EXPECT_EQ(platform::PortOfDevicePath(kOtherPath), "");
    EXPECT_EQ(platform::PortOfDevicePath("no such path"), "");
    device->Unplug();
    EXPECT_EQ(platform::PortOfDevicePath(neld), "");
}

// The entry points are plain functions: once the world that handed them out
// is gone they reach nothing, and a later world only once it hands them out.
TEST(StandInEntryPoints, AWorldThatIsGoneIsNeverReached)
{
    HidD_GetFeature_t getFeature = nullptr;
    HidD_GetString_t getProduct = nullptr;
    {
        sim::ScopedWorld gone;
        const HMODULE dll = gone.LoadLibraryA("HID.DLL");
        getFeature = EntryPointCast<HidD_GetFeature_t>(gone.GetProcAddress(dll, "HidD_GetFeature"));
        getProduct = EntryPointCast<HidD_GetString_t>(gone.GetProcAddress(dll, "HidD_GetProductString"));
    }
    ASSERT_NE(getFeature, nullptr);
    ASSERT_NE(getProduct, nullptr);
    sim::ScopedWorld next;
    const std::string path = next.AddNeld(std::make_shared<sim::NeldDevice>()).path;
    const HANDLE device =
        next.CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    std::uint8_t report[REPORT_SIZE] = {};
    wchar_t text[16] = {};
    // The handle is open in the new world, so the zeros come from that world not having handed out
    // these functions yet; the empty counts show that no call got through.
    EXPECT_EQ(getFeature(device, report, sizeof report), 0);
    EXPECT_EQ(getProduct(device, text, sizeof text), 0);
    EXPECT_EQ(next.journal.Count(Call::GetFeature) + next.journal.Count(Call::ProductString), 0u);

    // The product function is asked for again and the result dropped: the pointer taken from the
    // first world works once more, so the lookup has a lasting effect beyond the address it
    // returns.
    next.GetProcAddress(next.LoadLibraryA("HID.DLL"), "HidD_GetProductString");
    EXPECT_EQ(getProduct(device, text, sizeof text), 1);
    EXPECT_EQ(std::wstring(text), L"<NELD> ");
    EXPECT_TRUE(next.CloseHandle(device));
}

}  // namespace
