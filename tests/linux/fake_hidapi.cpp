/*
 * Answers the backend's hidapi calls from the device records in World(). HidOpenPath turns a path
 * into a connection, and the string and report calls follow that connection back to its record,
 * log what they were given and then answer. A record with a neld model passes reports on to it;
 * without one, the served bytes are read back and sent reports are only logged. The state is one
 * object for the whole process, so it carries over between tests unless it is reset.
 */
#include "fake_hidapi.h"

#include <algorithm>

#include "platform/linux/hidapi_calls.h"

namespace fake_hidapi {

State& World()
{
    static State state;
    return state;
}

}  // namespace fake_hidapi

namespace platform::linuxhost {

// Holds an index into the device deque, so devices must not be removed or reordered while a
// connection is open. An index past the end makes at() throw.
struct HidConnection {
    std::size_t device;
};

namespace {

fake_hidapi::Device& DeviceOf(const HidConnection* connection) { return fake_hidapi::World().devices.at(connection->device); }

// Copies like hidapi's own string calls, but leaves the text unterminated
// when it fills the buffer, so the backend has to terminate it.
int CopyString(const fake_hidapi::Device& device, const std::wstring& value, wchar_t* text, std::size_t maxChars)
{
    if (device.stringsFail) return -1;
    // The terminator counts as a character: "abc" needs 4, so a maxChars of 10 copies all 4, while
    // a maxChars of 3 copies the letters alone.
    const std::size_t n = std::min(value.size() + 1, maxChars);
    std::copy(value.c_str(), value.c_str() + n, text);
    return 0;
}

int Moved(const fake_hidapi::Device& device, bool ok, std::size_t length)
{
    // The override wins over success and failure alike. The report has already been handled by
    // then, so only the reported count changes.
    if (device.featureBytesMoved) return *device.featureBytesMoved;
    return ok ? static_cast<int>(length) : -1;
}

}  // namespace

bool HidInit() { return !fake_hidapi::World().initFails; }

std::vector<HidNodeInfo> HidEnumerate()
{
    std::vector<HidNodeInfo> nodes;
    for (const fake_hidapi::Device& device : fake_hidapi::World().devices)
        nodes.push_back({device.path, device.vendorId, device.productId});
    return nodes;
}

HidConnection* HidOpenPath(const char* path)
{
    fake_hidapi::State& world = fake_hidapi::World();
    // Logged before the lookup, so failed opens appear in the list too.
    world.openedPaths.push_back(path);
    for (std::size_t i = 0; i < world.devices.size(); ++i) {
        if (world.devices[i].path != path) continue;
        if (world.devices[i].openFails) return nullptr;
        ++world.openConnections;
        return new HidConnection{i};
    }
    return nullptr;
}

void HidClose(HidConnection* connection)
{
    if (connection == nullptr) return;
    --fake_hidapi::World().openConnections;
    delete connection;
}

int HidGetManufacturerString(HidConnection* connection, wchar_t* text, std::size_t maxChars)
{
    fake_hidapi::Device& device = DeviceOf(connection);
    device.stringMaxChars.push_back(maxChars);
    return CopyString(device, device.manufacturer, text, maxChars);
}

int HidGetProductString(HidConnection* connection, wchar_t* text, std::size_t maxChars)
{
    fake_hidapi::Device& device = DeviceOf(connection);
    device.stringMaxChars.push_back(maxChars);
    return CopyString(device, device.product, text, maxChars);
}

int HidGetFeatureReport(HidConnection* connection, unsigned char* report, std::size_t length)
{
    fake_hidapi::Device& device = DeviceOf(connection);
    device.getRequests.emplace_back(report, report + length);
    if (device.neld != nullptr) return Moved(device, device.neld->GetFeature(report, length), length);
    // Copies no more than either side holds. With 10 served bytes and a request of 42, the last 32
    // keep what the caller had there, yet 42 is reported unless overridden.
    std::copy_n(device.served.begin(), std::min(length, device.served.size()), report);
    return Moved(device, true, length);
}

int HidSendFeatureReport(HidConnection* connection, const unsigned char* report, std::size_t length)
{
    fake_hidapi::Device& device = DeviceOf(connection);
    device.sent.emplace_back(report, report + length);
    const bool ok = device.neld == nullptr || device.neld->SetFeature(report, length);
    return Moved(device, ok, length);
}

}  // namespace platform::linuxhost
