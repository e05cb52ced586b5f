/*
 * Checks how the hidraw backend answers the SetupAPI and HID library calls with which a Windows
 * program finds its devices. A walk has a fixed order: get the class GUID, make a set, enumerate
 * it by index until that fails, ask twice for each path, destroy the set. The fixture's helpers do
 * this walk, and tests compare the paths it yields with the nodes they added, unplugged or spoiled
 * in the temporary directory. Other tests make single calls with wrong names, handles, sizes or
 * records and expect a refusal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "hidraw_fixture.h"

namespace {

using test::HidrawTest;

// Both flags are needed to list interfaces: with DIGCF_PRESENT alone the set comes back empty.
const DWORD kFlags = DIGCF_PRESENT | DIGCF_DEVICEINTERFACE;

class SetupApiTest : public HidrawTest {
protected:
    // Looks the function up by name, as a caller of the real DLL would. If the lookup fails the
    // result is an all-zero GUID, so the caller's checks fail instead of the process crashing on a
    // null call.
    GUID HidGuid()
    {
        const auto get = EntryPointCast<HidD_GetHidGuid_t>(
            backend.GetProcAddress(backend.LoadLibraryA("HID.DLL"), "HidD_GetHidGuid"));
        GUID guid{};
        if (get != nullptr) get(&guid);
        return guid;
    }

    // Every path of a fresh set, read the way the core reads them.
    std::vector<std::string> PathsOfSet(HDEVINFO set)
    {
        const GUID guid = HidGuid();
        std::vector<std::string> paths;
        SP_DEVICE_INTERFACE_DATA data{};
        // Has to be set before the first call: enumeration refuses a wrong cbSize, and the loop
        // below would then end at once, as if the set were empty.
        data.cbSize = INTERFACE_DATA_SIZE_FIELD;
        // A set tells no count, so the first index that is refused ends the walk.
        for (DWORD i = 0; backend.SetupDiEnumDeviceInterfaces(set, nullptr, &guid, i, &data); ++i) {
            DWORD size = 0;
            // The sizing call returns FALSE even when it works; what counts is the byte count it
            // leaves in size.
            EXPECT_FALSE(backend.SetupDiGetDeviceInterfaceDetailA(set, &data, nullptr, 0, &size, nullptr));
            std::vector<char> buffer(size);
            auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buffer.data());
            detail->cbSize = DETAIL_DATA_SIZE_FIELD;
            EXPECT_TRUE(backend.SetupDiGetDeviceInterfaceDetailA(set, &data, detail, size, &size, nullptr));
            // The path starts right behind the 4-byte size field and runs to its terminator.
            paths.emplace_back(buffer.data() + 4);
        }
        return paths;
    }

    // Makes, reads and destroys a set in one go, so each call sees the nodes of that moment and
    // leaves no set open.
    std::vector<std::string> Snapshot()
    {
        const GUID guid = HidGuid();
        const HDEVINFO set = backend.SetupDiGetClassDevsA(&guid, nullptr, nullptr, kFlags);
        std::vector<std::string> paths = PathsOfSet(set);
        EXPECT_TRUE(backend.SetupDiDestroyDeviceInfoList(set));
        return paths;
    }
};

TEST_F(SetupApiTest, HidDllAndItsTenNames)
{
    const HMODULE hid = backend.LoadLibraryA("HID.DLL");
    ASSERT_NE(hid, nullptr);
    // The library name is matched without regard to case, but a missing or altered extension is
    // refused.
    EXPECT_EQ(backend.LoadLibraryA("hid.dll"), hid);
    for (const char* other : {"KERNEL32.DLL", "HID", "HID.DLL.", "hid.so", ""})
        EXPECT_EQ(backend.LoadLibraryA(other), nullptr) << other;
    EXPECT_EQ(backend.LoadLibraryA(nullptr), nullptr);

    for (const char* name : {"HidD_GetHidGuid", "HidD_GetManufacturerString", "HidD_GetProductString",
                             "HidD_GetFeature", "HidD_SetFeature", "HidD_GetNumInputBuffers", "HidD_GetInputReport",
                             "HidD_GetPreparsedData", "HidP_GetCaps", "HidD_FreePreparsedData"}) {
        EXPECT_NE(backend.GetProcAddress(hid, name), nullptr) << name;
        EXPECT_EQ(backend.GetProcAddress(nullptr, name), nullptr) << name;
    }
    // Function names, unlike the library name, must match in case.
    for (const char* unknown : {"HidD_GetSerialNumberString", "hidd_getfeature", "", "CreateFileA"})
        EXPECT_EQ(backend.GetProcAddress(hid, unknown), nullptr) << unknown;
    EXPECT_EQ(backend.GetProcAddress(hid, nullptr), nullptr);
}

TEST_F(SetupApiTest, HidGuidIsTheHidInterfaceClass)
{
    const GUID guid = HidGuid();
    // The bytes as they lie in memory: the first three fields are little-endian, the last eight
    // bytes stand in written order.
    const unsigned char expected[16] = {0xB2, 0x55, 0x1E, 0x4D, 0x6F, 0xF1, 0xCF, 0x11,
                                        0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30};
    ASSERT_EQ(sizeof guid, sizeof expected);
    EXPECT_EQ(std::memcmp(&guid, expected, sizeof expected), 0);
}

TEST_F(SetupApiTest, EachSetKeepsTheInterfacesPresentWhenItWasMade)
{
    EXPECT_TRUE(Snapshot().empty());

    AddNeldNode();
    AddNode(0x046D, 0xC077);
    const std::vector<std::string> present = {PathOf(0), PathOf(1)};
    const GUID guid = HidGuid();
    const HDEVINFO first = backend.SetupDiGetClassDevsA(&guid, nullptr, nullptr, kFlags);
    // One node comes and one goes after the set was made. The old set must still give the two
    // paths noted above, while a new one counts 2 + 1 - 1 = 2.
    AddNode(0x413C, 0x2107);
    Unplug(0);

    EXPECT_EQ(PathsOfSet(first), present);
    EXPECT_EQ(Snapshot().size(), 2u);  // the later set sees the change
    EXPECT_TRUE(backend.SetupDiDestroyDeviceInfoList(first));
    EXPECT_EQ(backend.OpenSets(), 0u);
}

TEST_F(SetupApiTest, OnlyNodesCreateFileCanMapBackAndSysfsDescribesAreListed)
{
    AddNode(0x0912, 0xA077);
    // The first three links lead to the good entry of hidraw0, so only their names can keep them
    // out: a leading zero, another prefix, no number.
    const std::string classDirectory = where.sysfsRoot + "/class/hidraw/";
    // Names no node path can carry, a class entry that leads nowhere, and a
    // node whose device has no HID_ID.
    for (const char* name : {"hidraw03", "hiddev0", "hidraw"})
        std::filesystem::create_directory_symlink(sysfs.HidDirectoryOf("hidraw0") + "/hidraw/hidraw0",
                                                  classDirectory + name);
    std::filesystem::create_directory_symlink(where.sysfsRoot + "/devices/nowhere", classDirectory + "hidraw7");
    AddNode(0x046D, 0xC077);
    // Opening the stream truncates the file, so the HID_ID line written by AddNode is gone while
    // the node itself remains.
    std::ofstream(sysfs.HidDirectoryOf("hidraw1") + "/uevent") << "DRIVER=hid-generic\n";

    EXPECT_EQ(Snapshot(), std::vector<std::string>{PathOf(0)});
}

TEST_F(SetupApiTest, InterfacesComeInTheOrderOfTheirDevicesWhateverTheirNumbers)
{
    // Ports follow the order of adding (1-1, 1-2, 1-3) while the node numbers fall, so sorting by
    // name or by number would give another order.
    AddNode(0x0912, 0xA077, {}, {}, "hidraw12");
    AddNode(0x046D, 0xC077, {}, {}, "hidraw3");
    AddNode(0x413C, 0x2107, {}, {}, "hidraw0");
    EXPECT_EQ(Snapshot(), (std::vector<std::string>{PathOf(0), PathOf(1), PathOf(2)}));
}

TEST_F(SetupApiTest, OtherClassesAndFlagsGiveAnEmptySet)
{
    AddNeldNode();
    GUID other = HidGuid();
    // One flipped bit is enough to make it another class.
    other.Data1 ^= 1;
    const GUID hid = HidGuid();
    struct Case {
        const GUID* guid;
        DWORD flags;
    };
    for (const Case& c : {Case{&other, kFlags}, Case{nullptr, kFlags}, Case{&hid, DIGCF_PRESENT}}) {
        const HDEVINFO set = backend.SetupDiGetClassDevsA(c.guid, nullptr, nullptr, c.flags);
        // Nothing to list is not an error: the caller gets a real set, which it must destroy like
        // any other.
        ASSERT_NE(set, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(PathsOfSet(set).empty());
        EXPECT_TRUE(backend.SetupDiDestroyDeviceInfoList(set));
    }
}

// A kernel without hidraw has no class directory: nothing to walk, no failure.
TEST_F(SetupApiTest, ASystemWithoutHidrawGivesAnEmptySet)
{
    std::filesystem::remove_all(where.sysfsRoot + "/class/hidraw");
    const GUID guid = HidGuid();
    const HDEVINFO set = backend.SetupDiGetClassDevsA(&guid, nullptr, nullptr, kFlags);
    ASSERT_NE(set, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(PathsOfSet(set).empty());
    EXPECT_TRUE(backend.SetupDiDestroyDeviceInfoList(set));
    EXPECT_EQ(backend.OpenSets(), 0u);
}

TEST_F(SetupApiTest, DestroyingTwiceOrWhatWasNeverASetFails)
{
    const GUID guid = HidGuid();
    const HDEVINFO set = backend.SetupDiGetClassDevsA(&guid, nullptr, nullptr, kFlags);
    EXPECT_TRUE(backend.SetupDiDestroyDeviceInfoList(set));
    EXPECT_FALSE(backend.SetupDiDestroyDeviceInfoList(set));
    EXPECT_FALSE(backend.SetupDiDestroyDeviceInfoList(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(backend.SetupDiDestroyDeviceInfoList(nullptr));
}

TEST_F(SetupApiTest, InterfaceRecordsNeedSize28AndAnIndexInTheSet)
{
    AddNeldNode();
    const GUID guid = HidGuid();
    const HDEVINFO set = backend.SetupDiGetClassDevsA(&guid, nullptr, nullptr, kFlags);
    SP_DEVICE_INTERFACE_DATA data{};
    // Sizes just below and above 28 are refused as well, so the check is for equality and not for
    // a minimum.
    for (const DWORD size : {0u, 27u, 29u, 32u}) {
        data.cbSize = size;
        EXPECT_FALSE(backend.SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 0, &data)) << size;
    }
    data.cbSize = INTERFACE_DATA_SIZE_FIELD;
    EXPECT_TRUE(backend.SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 0, &data));
    EXPECT_TRUE(platform::SameGuid(data.InterfaceClassGuid, guid));
    EXPECT_FALSE(backend.SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 1, &data));
    // Read as a signed number this index would be -1 and could slip past a check of the upper
    // bound alone.
    EXPECT_FALSE(backend.SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 0xFFFFFFFFu, &data));
    EXPECT_FALSE(backend.SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 0, nullptr));
    EXPECT_FALSE(backend.SetupDiEnumDeviceInterfaces(INVALID_HANDLE_VALUE, nullptr, &guid, 0, &data));
    backend.SetupDiDestroyDeviceInfoList(set);
}

TEST_F(SetupApiTest, DetailTakesTwoCallsAndWritesOnlyInsideTheBuffer)
{
    AddNeldNode();
    const std::string path = PathOf(0);
    const GUID guid = HidGuid();
    const HDEVINFO set = backend.SetupDiGetClassDevsA(&guid, nullptr, nullptr, kFlags);
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = INTERFACE_DATA_SIZE_FIELD;
    ASSERT_TRUE(backend.SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 0, &data));

    DWORD required = 0;
    EXPECT_FALSE(backend.SetupDiGetDeviceInterfaceDetailA(set, &data, nullptr, 0, &required, nullptr));
    // 4 bytes of size field, the path, and 1 byte for the terminator.
    ASSERT_EQ(required, 4 + path.size() + 1);

    constexpr unsigned char kGuard = 0xEE;
    // Refills the buffer with guard bytes before each call and keeps 8 of them beyond the required
    // size, so a stray write shows. The backend is told only `offered` bytes, and must report the
    // full required size whether the call succeeds or fails.
    const auto call = [&](DWORD cbSize, DWORD offered, std::vector<unsigned char>& buffer) {
        buffer.assign(required + 8, kGuard);
        std::memcpy(buffer.data(), &cbSize, sizeof cbSize);
        DWORD size = 0;
        const BOOL ok = backend.SetupDiGetDeviceInterfaceDetailA(
            set, &data, reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buffer.data()), offered, &size, nullptr);
        EXPECT_EQ(size, required);
        return ok;
    };
    std::vector<unsigned char> buffer;
    ASSERT_TRUE(call(DETAIL_DATA_SIZE_FIELD, required, buffer));
    std::vector<unsigned char> expected(required + 8, kGuard);
    // The explicit length 4 keeps the zero bytes, which would otherwise end the literal after its
    // first byte.
    const std::string sizeFieldPathAndTerminator = std::string("\x05\0\0\0", 4) + path + '\0';
    std::copy(sizeFieldPathAndTerminator.begin(), sizeFieldPathAndTerminator.end(), expected.begin());
    EXPECT_EQ(buffer, expected);

    // The buffer holds required + 8 bytes; without the 4 of the size field, required + 4 must
    // still be guards after a refused call.
    const std::vector<unsigned char> untouchedBehindSize(required + 4, kGuard);
    for (const DWORD cbSize : {0u, 4u, 6u, 8u}) {
        EXPECT_FALSE(call(cbSize, required, buffer)) << cbSize;
        EXPECT_EQ(std::vector<unsigned char>(buffer.begin() + 4, buffer.end()), untouchedBehindSize);
    }
    // One byte short is refused outright: no cut-off path is written.
    EXPECT_FALSE(call(DETAIL_DATA_SIZE_FIELD, required - 1, buffer));
    EXPECT_EQ(std::vector<unsigned char>(buffer.begin() + 4, buffer.end()), untouchedBehindSize);

    // A record with a changed Reserved is refused even while its set is open, and the genuine
    // record is refused once its set is destroyed.
    SP_DEVICE_INTERFACE_DATA forged = data;
    forged.Reserved = 1;
    EXPECT_FALSE(backend.SetupDiGetDeviceInterfaceDetailA(set, &forged, nullptr, 0, &required, nullptr));
    backend.SetupDiDestroyDeviceInfoList(set);
    EXPECT_FALSE(backend.SetupDiGetDeviceInterfaceDetailA(set, &data, nullptr, 0, &required, nullptr));
}

}  // namespace
