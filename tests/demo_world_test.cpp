// The demo world serves programs (`neld --simulate`, the demo window) for as
// long as they run, so nothing it keeps may grow with the commands it serves.
#include <gtest/gtest.h>

#include "sim/world/demo_world.h"
#include "update_fixture.h"

namespace {

class DemoWorldTest : public test::UpdateTest {};

TEST_F(DemoWorldTest, KeepsNoRecordOfTheCallsItServes)
{
    sim::MakeDemoWorld(world);
    world.clock.realTime = false;  // the test's own choice, to not wait
    UseImage(sample::MakeImage(3));
    ASSERT_EQ(Run(), 0);
    ASSERT_EQ(Transaction(CMD_READ_ID, NextSequenceNumber(), outPacket, inPacket), 1);

    EXPECT_TRUE(world.journal.Entries().empty()) << world.journal.Entries().size() << " calls kept";
    EXPECT_TRUE(world.clock.Sleeps().empty()) << world.clock.Sleeps().size() << " sleeps kept";
    EXPECT_EQ(world.clock.NowMs(), 6u * (STEP_DELAY_MS + REPLY_POLL_INTERVAL_MS) + REPLY_POLL_INTERVAL_MS);
}

}  // namespace
