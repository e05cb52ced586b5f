// Update tests: a world with one NELD device and an image placed in the buffer
// as a load would leave it.
#pragma once

#include <vector>

#include "device_view.h"
#include "process_state.h"
#include "sample/sample_image.h"
#include "update/Filedata.h"
#include "update/update_sequencer.h"
#include "world_fixture.h"

namespace test {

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
