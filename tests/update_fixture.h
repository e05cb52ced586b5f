// Update tests: a world with one NELD device, the test's own channel, and the
// image the run sends.
#pragma once

#include <vector>

#include "device_view.h"
#include "process_state.h"
#include "sample/sample_image.h"
#include "update/Filedata.h"
#include "update/update_sequencer.h"
#include "world_fixture.h"

namespace test {

class UpdateTest : public ChannelTest {
protected:
    // The image the next run sends, as a load would have read it.
    void UseImage(const std::vector<std::uint8_t>& bytes) { sentImage = bytes; }
    UpdateImage Image() const { return {sentImage.data(), static_cast<std::uint32_t>(sentImage.size())}; }

    std::uint8_t Run(const StopRequested& stopRequested = nullptr)
    {
        Library();
        return RunUpdate(
            Image(), channel, [this] { ++pumps; }, [this](int percent) { progress.push_back(percent); },
            stopRequested);
    }

    std::vector<std::uint8_t> sentImage;
    int pumps = 0;
    std::vector<int> progress;
};

}  // namespace test
