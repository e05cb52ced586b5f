// Arbitrary file bytes, loaded as an image and sent to a healthy simulated
// device: the update is refused with nothing sent, or the device receives
// exactly the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "device_view.h"
#include "fuzz_check.h"
#include "platform/sim/demo_world.h"
#include "process_state.h"
#include "update/image_shape.h"

namespace {

constexpr std::size_t kMaxInput = 140000;

// One scratch file for the life of the fuzzer, since LoadImage reads a file.
const char* ScratchFile()
{
    static char name[] = "/tmp/neld_image_fuzzer_XXXXXX";
    static const bool made = [] {
        const int fd = mkstemp(name);
        FUZZ_CHECK(fd >= 0);
        close(fd);
        std::atexit([] { std::remove(name); });
        return true;
    }();
    (void)made;
    return name;
}

void WriteScratch(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(ScratchFile(), "wb");
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInput) return -1;
    WriteScratch(data, size);

    test::ResetProtocolState();
    test::ResetImageState();
    sim_world::ScopedWorld world;
    sim_world::AddDemoInterfaces(world);
    const std::shared_ptr<device_model::NeldDevice> device = world.interfaces[1].device;
    NeldHidLibrary library;
    BindLibrary(&library);

    const std::string name = ScratchFile();
    FUZZ_CHECK(LoadImage(std::u16string(name.begin(), name.end())));
    const std::size_t loaded = size < IMAGE_BUFFER_SIZE ? size : IMAGE_BUFFER_SIZE;
    FUZZ_CHECK(imageLength == loaded);
    world.journal.Clear();

    const std::uint8_t code = RunUpdate([] {}, [](int percent) { FUZZ_CHECK(percent >= 0 && percent <= 100); });
    if (code == ERR_IMAGE) {
        FUZZ_CHECK(!ShapeOf(imageLength).WellFormed());
        FUZZ_CHECK(world.journal.Entries().empty());
        FUZZ_CHECK(device->Writes() == 0 && device->Reads() == 0);
    } else {
        FUZZ_CHECK(code == 0);
        const std::vector<std::uint8_t> file(data, data + size);
        FUZZ_CHECK(device->ReassembledImage() == test::AsDeviceSeesIt(file));
    }
    FUZZ_CHECK(world.OpenHandles() == 0 && world.OpenSets() == 0);
    BindLibrary(nullptr);
    return 0;
}
