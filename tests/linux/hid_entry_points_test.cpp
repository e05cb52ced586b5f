#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>

#include "hidraw_fixture.h"
#include "platform/linux/last_error.h"

namespace {

// Byte 0 is the report id, which leaves 41 bytes of data.
constexpr std::size_t kReportSize = 42;
using Bytes = fake_hidraw::Bytes;

class HidEntryPointsTest : public test::HidrawTest {
protected:
    template <typename F>
    F Entry(const char* name)
    {
        return EntryPointCast<F>(backend.GetProcAddress(backend.LoadLibraryA("HID.DLL"), name));
    }

    // Opens device 0 for the length of one call, as the core does.
    template <typename Call>
    BOOLEAN WithDevice(Call call)
    {
        const HANDLE handle = Open(PathOf(0));
        // An ASSERT cannot be used in a function that returns a value, so after a failed open the
        // call still runs, with INVALID_HANDLE_VALUE.
        EXPECT_NE(handle, INVALID_HANDLE_VALUE);
        const BOOLEAN result = call(handle);
        backend.CloseHandle(handle);
        return result;
    }

    static Bytes Report(unsigned char first)
    {
        Bytes report(kReportSize);
        // Neighbouring bytes differ, so a shifted or shortened copy shows. Report(0x40) is 0,
        // 0x41, 0x42 and so on up to 0x69.
        for (std::size_t i = 0; i < kReportSize; ++i) report[i] = static_cast<unsigned char>(first + i);
        report[0] = 0;
        return report;
    }
};

TEST_F(HidEntryPointsTest, StringsFillTheBufferWithinItsByteLengthAndAreTerminated)
{
    const auto manufacturer = Entry<HidD_GetString_t>("HidD_GetManufacturerString");
    const auto product = Entry<HidD_GetString_t>("HidD_GetProductString");
    AddNode(0x0912, 0xA077, L"Zembrolov_I.T.", L"<NELD> ");
    struct Case {
        HidD_GetString_t request;
        ULONG bytes;
        bool ok;
        std::wstring text;
    };
    // The length is in bytes, and only whole characters count. With the 4-byte wchar_t of Linux,
    // 24 bytes hold five characters and the terminator, and 27 bytes hold no more. Four bytes have
    // room for the terminator alone, and 3 bytes for nothing, so that call fails.
    const Case cases[] = {
        {manufacturer, 500, true, L"Zembrolov_I.T."},
        {product, 500, true, L"<NELD> "},
        {manufacturer, 6 * sizeof(wchar_t), true, L"Zembr"},
        {manufacturer, 6 * sizeof(wchar_t) + 3, true, L"Zembr"},  // a part of a character is no room
        {manufacturer, sizeof(wchar_t), true, L""},
        {manufacturer, sizeof(wchar_t) - 1, false, L""},
    };
    constexpr wchar_t kGuard = L'#';
    for (const Case& c : cases) {
        wchar_t buffer[130];
        std::wmemset(buffer, kGuard, 130);
        const BOOLEAN ok = WithDevice([&](HANDLE h) { return c.request(h, buffer, c.bytes); });
        EXPECT_EQ(ok != 0, c.ok) << c.bytes;
        const std::size_t chars = c.bytes / sizeof(wchar_t);
        if (c.ok) {
            EXPECT_EQ(std::wstring(buffer), c.text) << c.bytes;
        }
        // Everything past the permitted length must still be the guard. For 24 bytes the check
        // starts at max(6, 5 + 1) = 6, and for 500 bytes at 125, so writes between the end of the
        // text and the limit are tolerated.
        for (std::size_t i = std::max(chars, c.text.size() + 1); i < 130; ++i) ASSERT_EQ(buffer[i], kGuard) << i;
    }
}

// As hidapi answered: a string the USB device does not have is empty text.
TEST_F(HidEntryPointsTest, AStringTheDeviceDoesNotHaveIsEmptyText)
{
    AddNeldNode();
    // The replacement keeps the node name, ids and port, so the path of device 0 still fits it.
    // Its manufacturer and product stay null, which leaves the attribute files out.
    sysfs.Remove("hidraw0");
    fake_sysfs::HidDevice bare;
    bare.vendorId = test::NELD_VENDOR;
    bare.productId = test::NELD_PRODUCT;
    bare.port = PortOf(0);
    sysfs.Add("hidraw0", bare);
    for (const char* name : {"HidD_GetManufacturerString", "HidD_GetProductString"}) {
        wchar_t buffer[125];
        std::wmemset(buffer, L'#', 125);
        const auto request = Entry<HidD_GetString_t>(name);
        EXPECT_TRUE(WithDevice([&](HANDLE h) { return request(h, buffer, sizeof buffer); })) << name;
        EXPECT_EQ(buffer[0], L'\0') << name;
    }
}

TEST_F(HidEntryPointsTest, FeatureReportsMoveTheWhole42BytesWithReportIdZeroFirst)
{
    fake_hidraw::Device& device = AddNeldNode();
    device.served = Report(0x40);
    const auto get = Entry<HidD_GetFeature_t>("HidD_GetFeature");
    const auto set = Entry<HidD_SetFeature_t>("HidD_SetFeature");

    Bytes sent = Report(0x10);
    EXPECT_TRUE(WithDevice([&](HANDLE h) { return set(h, sent.data(), kReportSize); }));
    EXPECT_EQ(device.sent, std::vector<Bytes>{Report(0x10)});

    Bytes received(kReportSize, 0);
    EXPECT_TRUE(WithDevice([&](HANDLE h) { return get(h, received.data(), kReportSize); }));
    // The get request must arrive with the full buffer as the caller passed it, report id
    // included, before the reply overwrites it.
    EXPECT_EQ(device.getRequests, std::vector<Bytes>{Bytes(kReportSize, 0)});
    EXPECT_EQ(received, Report(0x40));
}

TEST_F(HidEntryPointsTest, AReportThatMovedOnlyInPartFails)
{
    fake_hidraw::Device& device = AddNeldNode();
    const auto get = Entry<HidD_GetFeature_t>("HidD_GetFeature");
    const auto set = Entry<HidD_SetFeature_t>("HidD_SetFeature");
    Bytes report(kReportSize, 0);
    // Only a count equal to the requested length is success: 41 is one byte short, and 43 is
    // refused although it is larger.
    for (const int moved : {-1, 0, 1, 41, 43}) {
        device.featureBytesMoved = moved;
        EXPECT_FALSE(WithDevice([&](HANDLE h) { return get(h, report.data(), kReportSize); })) << moved;
        EXPECT_FALSE(WithDevice([&](HANDLE h) { return set(h, report.data(), kReportSize); })) << moved;
    }
    device.featureBytesMoved = 42;
    EXPECT_TRUE(WithDevice([&](HANDLE h) { return get(h, report.data(), kReportSize); }));
}

// A report that breaks as its device leaves the bus is told as the device
// not connected once the kernel has taken the device's entries away; a
// refusal by a device that stays keeps the system's own reason.
TEST_F(HidEntryPointsTest, AReportBrokenByAnUnplugIsToldAsTheDeviceNotConnected)
{
    const auto get = Entry<HidD_GetFeature_t>("HidD_GetFeature");
    const auto set = Entry<HidD_SetFeature_t>("HidD_SetFeature");
    enum class Leaves { Never, Before, OnThirdSleep, ReplugOnFirstSleep };
    const struct {
        const char* name;
        int error;
        Leaves leaves;
        DWORD told;
        std::size_t sleeps;
    } cases[] = {
        {"broken pipe, gone already", EPIPE, Leaves::Before, ERROR_DEVICE_NOT_CONNECTED, 0},
        {"protocol error, gone a moment later", EPROTO, Leaves::OnThirdSleep, ERROR_DEVICE_NOT_CONNECTED, 3},
        {"shut down, replugged at once", ESHUTDOWN, Leaves::ReplugOnFirstSleep, ERROR_DEVICE_NOT_CONNECTED, 1},
        {"broken pipe, the device stays", EPIPE, Leaves::Never, platform::linuxhost::ErrorOfErrno(EPIPE), 20},
        {"an error no unplug gives", EIO, Leaves::Never, platform::linuxhost::ErrorOfErrno(EIO), 0},
        {"the kernel says no such device", ENODEV, Leaves::Never, ERROR_DEVICE_NOT_CONNECTED, 0},
    };
    for (const auto& c : cases) {
        for (const bool setting : {true, false}) {
            // A device of its own for each, on a node of its own.
            const std::size_t index = fake_hidraw::World().devices.size();
            AddNeldNode().failWith = c.error;
            backend.sleeps.clear();
            const HANDLE handle = Open(PathOf(index));
            ASSERT_NE(handle, INVALID_HANDLE_VALUE) << c.name;
            if (c.leaves == Leaves::Before) Unplug(index);
            backend.onSleep = [&] {
                if (c.leaves == Leaves::OnThirdSleep && backend.sleeps.size() == 3) Unplug(index);
                if (c.leaves == Leaves::ReplugOnFirstSleep && backend.sleeps.size() == 1) Replug(index);
            };
            Bytes report(kReportSize, 0);
            const BOOLEAN moved = setting ? set(handle, report.data(), kReportSize) : get(handle, report.data(), kReportSize);
            backend.onSleep = nullptr;
            const std::string what = std::string(c.name) + (setting ? ", set" : ", get");
            EXPECT_FALSE(moved) << what;
            EXPECT_EQ(backend.GetLastError(), c.told) << what;
            EXPECT_EQ(backend.sleeps.size(), c.sleeps) << what;
            backend.CloseHandle(handle);
        }
    }
}

TEST_F(HidEntryPointsTest, NothingButAnOpenHandleReachesTheDevice)
{
    AddNeldNode();
    const HANDLE closed = Open(PathOf(0));
    backend.CloseHandle(closed);
    Bytes report(kReportSize, 0);
    wchar_t text[125];
    // The first value was a working handle until it was closed, so having once been valid must not
    // be enough.
    for (const HANDLE h : {closed, INVALID_HANDLE_VALUE, HANDLE{nullptr}}) {
        EXPECT_FALSE(Entry<HidD_GetFeature_t>("HidD_GetFeature")(h, report.data(), kReportSize));
        EXPECT_FALSE(Entry<HidD_SetFeature_t>("HidD_SetFeature")(h, report.data(), kReportSize));
        EXPECT_FALSE(Entry<HidD_GetString_t>("HidD_GetManufacturerString")(h, text, sizeof text));
        EXPECT_FALSE(Entry<HidD_GetString_t>("HidD_GetProductString")(h, text, sizeof text));
    }
    const fake_hidraw::Device& device = fake_hidraw::World().devices[0];
    EXPECT_TRUE(device.sent.empty() && device.getRequests.empty());
}

TEST_F(HidEntryPointsTest, TheNeverCalledEntryPointsFailHarmlessly)
{
    AddNeldNode();
    // Points at itself to begin as non-null, so the check below shows that the failed call cleared
    // it.
    PVOID preparsed = &preparsed;
    ULONG buffers = 7;
    Bytes report(kReportSize, 0);
    // With ||, a later call runs only if the earlier ones returned 0, so a false result means that
    // all three ran and failed.
    EXPECT_FALSE(WithDevice([&](HANDLE h) {
        return Entry<HidD_GetPreparsedData_t>("HidD_GetPreparsedData")(h, &preparsed) ||
               Entry<HidD_GetNumInputBuffers_t>("HidD_GetNumInputBuffers")(h, &buffers) ||
               Entry<HidD_GetInputReport_t>("HidD_GetInputReport")(h, report.data(), kReportSize);
    }));
    EXPECT_EQ(preparsed, nullptr);
    EXPECT_FALSE(Entry<HidD_FreePreparsedData_t>("HidD_FreePreparsedData")(nullptr));
    // HidP functions return an NTSTATUS, in which errors are negative, so this failure is not a
    // zero like the others.
    EXPECT_LT(Entry<HidP_GetCaps_t>("HidP_GetCaps")(nullptr, nullptr), 0);
}

}  // namespace
