// Update tests: a world with one NELD device and an image placed in the buffer
// as a load would leave it.
#pragma once

#include <cstring>
#include <vector>

#include "sample/sample_image.h"
#include "update/Filedata.h"
#include "update/update_sequencer.h"
#include "world_fixture.h"

namespace test {

inline void ResetImageState()
{
    std::memset(imageBuffer, 0, sizeof imageBuffer);
    imageLength = 0;
}

inline void PlaceImage(const std::vector<std::uint8_t>& image)
{
    if (!image.empty()) std::memcpy(imageBuffer, image.data(), image.size());
    imageLength = static_cast<std::uint32_t>(image.size());
}

// The image as the device can know it: header bytes 10..31 and the flags of
// records that do not end a group never reach it.
inline std::vector<std::uint8_t> AsDeviceSeesIt(std::vector<std::uint8_t> image)
{
    std::fill(image.begin() + HEADER_DATA_SIZE, image.begin() + IMAGE_HEADER_SIZE, 0);
    const std::size_t records = (image.size() - IMAGE_HEADER_SIZE) / BLOCK_RECORD_SIZE;
    for (std::size_t i = 0; i < records; ++i) {
        const bool endsGroup = (i + 1) % GROUP_MAX_BLOCKS == 0 || i + 1 == records;
        if (!endsGroup) image[IMAGE_HEADER_SIZE + i * BLOCK_RECORD_SIZE] = 0;
    }
    return image;
}

class UpdateTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ResetImageState();
    }

    std::uint8_t Run()
    {
        Library();
        return RunUpdate([this] { ++pumps; }, [this](int percent) { progress.push_back(percent); });
    }

    int pumps = 0;
    std::vector<int> progress;
};

}  // namespace test
