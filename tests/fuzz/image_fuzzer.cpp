// Arbitrary file bytes, loaded as an image and sent to a healthy simulated
// device: the update is refused with nothing sent, or the device receives
// exactly the file. Half the files are streams over the input's bytes, the
// others real files, read as the programs read them.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "device_view.h"
#include "file_source.h"
#include "fuzz_input.h"
#include "platform/files/readable_file.h"
#include "sim/world/demo_world.h"
#include "process_state.h"
#include "update/image_shape.h"

namespace {

constexpr std::size_t kMaxInput = 140000;
// Past a whole group and the first record of the next, an image adds steps,
// not behaviour, and each of its records costs a step of two device lookups:
// such an input is loaded and checked, but not sent, so it reaches nothing
// to grow more from. The largest update is a unit test's.
constexpr std::size_t kLongestSentImage = IMAGE_HEADER_SIZE + BLOCK_RECORD_SIZE * (GROUP_MAX_BLOCKS + 1);

// Well-formed by the file format alone, not by the code under test.
bool WellFormedLength(std::size_t size)
{
    return size >= SMALLEST_IMAGE_SIZE && size <= LARGEST_IMAGE_SIZE &&
           (size - IMAGE_HEADER_SIZE) % BLOCK_RECORD_SIZE == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFile onDisk("input.neld");
    if (size > kMaxInput) return 0;
    // Every image whose last byte is odd is loaded from a real file, the
    // others from memory, which costs no write.
    const bool fromDisk = size > 0 && (data[size - 1] & 1) != 0;
    std::optional<test::ScopedFileSource> inMemory;
    if (fromDisk) {
        onDisk.Write(std::string(reinterpret_cast<const char*>(data), size));
    } else {
        inMemory.emplace([data, size](const std::filesystem::path&) {
            // Read only ("rb"): the bytes are never written through the stream.
            return platform::OpenedFile{platform::UniqueFile(fmemopen(const_cast<std::uint8_t*>(data), size, "rb")),
                                        size, false, {}};
        });
    }

    test::ResetImageState();
    // The device alone: every step looks it up twice among all interfaces,
    // and others would only add to that.
    sim::ScopedWorld world;
    const auto device = std::make_shared<sim::NeldDevice>(sim::kDemoIdentifier);
    world.AddNeld(device);
    NeldHidLibrary library;
    // The window's road: its loader, its buffer and its default channel.
    const test::WindowProcessScope window(&library);

    FUZZ_CHECK(LoadImage(std::filesystem::path(onDisk.Path()).u16string()));
    const std::size_t loaded = size < IMAGE_BUFFER_SIZE ? size : IMAGE_BUFFER_SIZE;
    FUZZ_CHECK(imageLength == loaded);
    FUZZ_CHECK(std::equal(data, data + loaded, imageBuffer));
    // A refused update must leave the journal empty, so it is kept for one;
    // a sent image is checked on the device, and keeping the calls of
    // thousands of steps would only cost.
    const bool wellFormed = WellFormedLength(size);
    if (wellFormed && size > kLongestSentImage) return 0;
    world.journal.Clear();
    world.journal.recording = !wellFormed;
    world.clock.recording = false;

    const std::uint8_t code = RunUpdate([] {}, [](int percent) { FUZZ_CHECK(percent >= 0 && percent <= 100); });
    FUZZ_CHECK(ShapeOf(imageLength).WellFormed() == wellFormed);
    if (!wellFormed) {
        FUZZ_CHECK(code == ERR_IMAGE);
        FUZZ_CHECK(world.journal.Entries().empty());
        FUZZ_CHECK(world.clock.NowMs() == 0);
        FUZZ_CHECK(device->Writes() == 0 && device->Reads() == 0);
    } else {
        FUZZ_CHECK(code == 0);
        const std::vector<std::uint8_t> file(data, data + size);
        FUZZ_CHECK(device->ReassembledImage() == test::AsDeviceSeesIt(file));
    }
    FUZZ_CHECK(world.OpenHandles() == 0 && world.OpenSets() == 0);
    return 0;
}
