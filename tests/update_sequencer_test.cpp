#include <gtest/gtest.h>

#include <array>

#include "update_fixture.h"

namespace {

using Report = sim::NeldDevice::Report;
using sim::Call;

std::vector<std::uint8_t> ImageWith(std::uint32_t records) { return sample::MakeImage(records); }

// Report byte 0 is the report ID, so packet bytes 1 to 4 sit at 2 to 5: the number, then the
// command, each low byte first. Bytes 34 12 read as 0x1234.
std::uint16_t CommandOf(const Report& r) { return static_cast<std::uint16_t>(r[4] | (r[5] << 8)); }
std::uint16_t SequenceOf(const Report& r) { return static_cast<std::uint16_t>(r[2] | (r[3] << 8)); }

// Bytes not given stay zero, which matches a run that begins with a zeroed outPacket. Neither loop
// checks the length, so head and rest together must fit one report.
Report ReportOf(std::initializer_list<std::uint8_t> head, const std::vector<std::uint8_t>& rest = {})
{
    Report report{};
    std::size_t i = 0;
    for (std::uint8_t b : head) report[i++] = b;
    for (std::uint8_t b : rest) report[i++] = b;
    return report;
}

class SequencerTest : public test::UpdateTest {
protected:
    std::shared_ptr<sim::NeldDevice> device = AddDevice();
};

TEST_F(SequencerTest, OneRecordImageGoesOutByteForByte)
{
    std::vector<std::uint8_t> image(67);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(0x10 + i);
    image[32] = 0xA5;  // flags of the only record
    UseImage(image);

    ASSERT_EQ(Run(), 0);
    const std::vector<std::uint8_t> header(image.begin(), image.begin() + 10);
    const std::vector<std::uint8_t> data(image.begin() + 35, image.end());
    std::vector<std::uint8_t> blockPayload = {image[33], image[1], image[34], image[3]};
    blockPayload.insert(blockPayload.end(), data.begin(), data.end());
    std::vector<std::uint8_t> groupEndPayload = {0x05, 0x00, 0x01, 0x08};
    groupEndPayload.insert(groupEndPayload.end(), data.begin(), data.end());

    const std::vector<Report> expected = {
        ReportOf({0x00, 0x00, 0x02, 0x00, 0x05, 0x00}),
        ReportOf({0x00, 0x00, 0x03, 0x00, 0x03, 0x00}, header),
        ReportOf({0x00, 0x00, 0x04, 0x00, 0x01, 0x00}, blockPayload),
        ReportOf({0x00, 0x00, 0x05, 0x00, 0x02, 0x00}, groupEndPayload),
    };
    EXPECT_EQ(device->SetReports(), expected);
    EXPECT_EQ(progress, (std::vector<int>{0, 47, 100, 100}));
    EXPECT_EQ(pumps, 4);
    EXPECT_EQ(device->ReassembledImage(), test::AsDeviceSeesIt(image));
}

// Bytes 6 and 8 of a block are never written by it: the first group's blocks
// carry header bytes 1 and 3, later groups' blocks those of the group end before.
TEST_F(SequencerTest, CarryOverBytesFollowTheCommandBefore)
{
    for (const std::uint32_t records : {64u, 65u, 130u}) {
        NewProcess();
        auto fresh = AddDevice();
        channel.RestrictTo(world.interfaces.back().path);
        const auto image = ImageWith(records);
        UseImage(image);
        ASSERT_EQ(Run(), 0) << records;

        const auto& reports = fresh->SetReports();
        const std::size_t groups = (records + 63) / 64;
        ASSERT_EQ(reports.size(), 2 + records + groups);
        std::uint8_t carried6 = image[1], carried8 = image[3];
        std::size_t record = 0;
        for (std::size_t i = 2; i < reports.size(); ++i) {
            const Report& r = reports[i];
            const std::uint8_t* rec = &image[32 + 35 * (record == 0 ? 0 : record - 1)];
            if (CommandOf(r) == CMD_BLOCK) {
                rec = &image[32 + 35 * record];
                EXPECT_EQ(r[6], rec[1]);
                EXPECT_EQ(r[7], carried6) << "record " << record;
                EXPECT_EQ(r[8], rec[2]);
                EXPECT_EQ(r[9], carried8) << "record " << record;
                EXPECT_TRUE(std::equal(rec + 3, rec + 35, r.begin() + 10));
                ++record;
            } else {
                ASSERT_EQ(CommandOf(r), CMD_GROUP_END);
                DataUSB_t encoded{};
                FillGroupEnd(encoded, rec[0]);
                EXPECT_TRUE(std::equal(encoded.bytes + 5, encoded.bytes + 9, r.begin() + 6));
                EXPECT_TRUE(std::equal(rec + 3, rec + 35, r.begin() + 10)) << "data of the group's last block";
                carried6 = r[7];
                carried8 = r[9];
            }
        }
        EXPECT_EQ(fresh->GroupSizes().back(), records % 64 == 0 ? 64u : records % 64);
        EXPECT_EQ(fresh->ReassembledImage(), test::AsDeviceSeesIt(image)) << records;
    }
}

TEST_F(SequencerTest, StepAndGroupCounts)
{
    struct Case {
        std::uint32_t records;
        std::size_t steps;
        std::vector<std::size_t> groupSizes;
    };
    const Case cases[] = {{64, 67, {64}}, {65, 69, {64, 1}}, {3713, 3774, {}}};
    for (const Case& c : cases) {
        NewProcess();
        progress.clear();
        auto fresh = AddDevice();
        channel.RestrictTo(world.interfaces.back().path);
        UseImage(ImageWith(c.records));
        ASSERT_EQ(Run(), 0);
        EXPECT_EQ(fresh->SetReports().size(), c.steps);
        EXPECT_EQ(progress.size(), c.steps);
        EXPECT_EQ(progress.back(), 100);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        if (!c.groupSizes.empty()) {
            EXPECT_EQ(fresh->GroupSizes(), c.groupSizes);
        }
        EXPECT_EQ(fresh->GroupSizes().size(), (c.records + 63) / 64);
    }
}

TEST_F(SequencerTest, GroupEndCarriesTheFlagsOfTheGroupsLastRecord)
{
    auto image = ImageWith(65);
    for (int i = 0; i < 65; ++i) image[32 + 35 * i] = 0x00;
    image[32 + 35 * 63] = 0xFF;
    image[32 + 35 * 64] = 0x5A;
    UseImage(image);
    ASSERT_EQ(Run(), 0);
    const auto& reports = device->SetReports();
    const std::array<std::uint8_t, 4> first = {reports[2 + 64][6], reports[2 + 64][7], reports[2 + 64][8], reports[2 + 64][9]};
    const std::array<std::uint8_t, 4> second = {reports.back()[6], reports.back()[7], reports.back()[8], reports.back()[9]};
    EXPECT_EQ(first, (std::array<std::uint8_t, 4>{0x07, 0x04, 0x81, 0x48}));
    EXPECT_EQ(second, (std::array<std::uint8_t, 4>{0x02, 0x04, 0x80, 0x40}));
    // The block after a 0xFF group end carries its bytes 6 and 8.
    EXPECT_EQ(reports[2 + 65][7], 0x04);
    EXPECT_EQ(reports[2 + 65][9], 0x48);
}

TEST_F(SequencerTest, EachFailureStopsAtItsStepWithItsCode)
{
    struct Case {
        const char* what;
        std::uint32_t records;
        unsigned failWrite;  // 0: no device at all
        std::uint8_t code;
        std::vector<int> progressTail;  // the last values reported
        std::size_t steps;
    };
    const Case cases[] = {
        {"start", 1, 0, ERR_START, {0}, 1},
        {"header", 1, 2, ERR_HEADER, {0, 0}, 2},
        {"only block", 1, 3, ERR_BLOCK, {100}, 3},
        {"64th block", 65, 66, ERR_BLOCK, {98}, 66},
        {"group end", 65, 67, ERR_GROUP_END, {98}, 67},
        {"final group end", 65, 69, ERR_GROUP_END, {100}, 69},
    };
    for (const Case& c : cases) {
        NewProcess();
        world.interfaces.clear();
        progress.clear();
        pumps = 0;
        std::shared_ptr<sim::NeldDevice> fresh;
        if (c.failWrite != 0) {
            fresh = AddDevice();
            fresh->faults.failWrite = c.failWrite;
        }
        UseImage(ImageWith(c.records));
        world.journal.Clear();
        EXPECT_EQ(Run(), c.code) << c.what;
        EXPECT_EQ(progress.size(), c.steps) << c.what;
        EXPECT_EQ(static_cast<std::size_t>(pumps), c.steps) << c.what;
        EXPECT_EQ(sequenceCounter, 1 + c.steps) << c.what;
        EXPECT_TRUE(std::equal(c.progressTail.rbegin(), c.progressTail.rend(), progress.rbegin())) << c.what;
        if (fresh) {
            EXPECT_EQ(fresh->Writes(), c.steps) << "nothing is sent after the failure: " << c.what;
        }
    }
}

TEST_F(SequencerTest, EveryStepTakesTheNextSequenceNumber)
{
    sequenceCounter = 65530;  // wraps in the middle of the run
    UseImage(ImageWith(10));
    ASSERT_EQ(Run(), 0);
    std::uint16_t expected = 65531;
    for (const Report& r : device->SetReports()) {
        EXPECT_EQ(SequenceOf(r), expected);
        expected = expected == 65535 ? 1 : static_cast<std::uint16_t>(expected + 1);
    }
    // Each step: pump, 5 ms pause, then one send and one poll after 10 ms.
    const auto& sleeps = world.clock.Sleeps();
    ASSERT_EQ(sleeps.size(), 2 * device->SetReports().size());
    for (std::size_t i = 0; i < sleeps.size(); ++i) EXPECT_EQ(sleeps[i], i % 2 == 0 ? STEP_DELAY_MS : REPLY_POLL_INTERVAL_MS);
}

TEST_F(SequencerTest, SecondRunStartsAgainAndCarriesTheLastBlocksBytes)
{
    const auto image = ImageWith(3);
    UseImage(image);
    ASSERT_EQ(Run(), 0);
    const Report lastGroupEnd = device->SetReports().back();
    ASSERT_EQ(Run(), 0);
    const auto& reports = device->SetReports();
    const Report& start = reports[4 + 2];
    const Report& header = reports[4 + 2 + 1];
    EXPECT_EQ(CommandOf(start), CMD_START);
    EXPECT_TRUE(std::equal(lastGroupEnd.begin() + 6, lastGroupEnd.end(), start.begin() + 6));
    // Header bytes 15..40 hold data bytes 6..31 of the last block filled.
    const std::uint8_t* lastData = &image[32 + 35 * 2 + 3];
    EXPECT_TRUE(std::equal(lastData + 6, lastData + 32, header.begin() + 16));
    EXPECT_EQ(CommandOf(reports[4 + 2 + 2]), CMD_BLOCK);
    EXPECT_EQ(device->Starts(), 2u);
    EXPECT_EQ(device->ReassembledImage(), test::AsDeviceSeesIt(image));
}

TEST_F(SequencerTest, BytesTheDeviceNeverSeesDoNotChangeTheTraffic)
{
    auto traffic = [this](const std::vector<std::uint8_t>& image) {
        NewProcess();
        world.interfaces.clear();
        auto fresh = AddDevice();
        UseImage(image);
        EXPECT_EQ(Run(), 0);
        return fresh->SetReports();
    };
    const auto image = ImageWith(70);
    auto otherHeaderTail = image;
    for (std::size_t i = 10; i < 32; ++i) otherHeaderTail[i] ^= 0xFF;
    auto otherInnerFlags = image;
    for (int i = 0; i < 70; ++i)
        if (i != 63 && i != 69) otherInnerFlags[32 + 35 * i] ^= 0x3C;
    const auto reference = traffic(image);
    EXPECT_EQ(traffic(otherHeaderTail), reference);
    EXPECT_EQ(traffic(otherInnerFlags), reference);
}

TEST_F(SequencerTest, MalformedImagesAreRefusedBeforeAnyStep)
{
    struct Case {
        std::uint32_t length;
        std::uint8_t code;
    };
    const Case cases[] = {{0, ERR_IMAGE},      {66, ERR_IMAGE},     {67, 0},        {101, ERR_IMAGE},
                          {102, 0},            {129987, 0},         {130000, ERR_IMAGE}};
    const auto full = ImageWith(3713);
    for (const Case& c : cases) {
        NewProcess();
        progress.clear();
        pumps = 0;
        std::vector<std::uint8_t> image(full.begin(), full.begin() + std::min<std::size_t>(c.length, full.size()));
        image.resize(c.length, 0xEE);
        UseImage(image);
        outPacket[20] = 0x99;
        world.journal.Clear();
        EXPECT_EQ(Run(), c.code) << c.length;
        if (c.code == ERR_IMAGE) {
            EXPECT_TRUE(world.journal.Entries().empty()) << world.journal.ToString();
            EXPECT_EQ(pumps, 0);
            EXPECT_TRUE(progress.empty());
            EXPECT_EQ(sequenceCounter, 1);
            DataUSB_t expected{};
            expected[20] = 0x99;
            EXPECT_EQ(std::memcmp(&outPacket, &expected, PACKET_SIZE), 0);
        }
    }
}

// A stop is looked at after each step's pump: the steps before it are whole,
// the one it falls on sends nothing, sleeps nothing and takes no number.
TEST_F(SequencerTest, StopRequestEndsTheRunBetweenSteps)
{
    UseImage(ImageWith(70));
    int asked = 0;
    const std::uint8_t code = Run([&asked] { return ++asked == 4; });
    EXPECT_EQ(code, ERR_STOPPED);
    EXPECT_EQ(pumps, 4);
    EXPECT_EQ(device->SetReports().size(), 3u);
    EXPECT_EQ(device->Reads(), 3u);
    EXPECT_EQ(progress.size(), 3u);
    EXPECT_EQ(sequenceCounter, 4) << "three numbers taken";
    EXPECT_EQ(world.clock.Sleeps().back(), REPLY_POLL_INTERVAL_MS) << "no step pause after the stop";
}

}  // namespace
