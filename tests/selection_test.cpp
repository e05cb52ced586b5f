/*
 * Runs neld in process against simulated devices and checks which of them a command reaches when
 * it is chosen by identifier, path, port or environment, or is busy. Each test adds its devices
 * first, and the order of adding is the order of `world.interfaces`, which the tests use to set a
 * port or a reservation and to compare paths. A run is then judged from three sides: its exit
 * status, what it printed or wrote to the history, and what the devices themselves received. The
 * last matters most, since a wrong choice would update the wrong board.
 */
#include <gtest/gtest.h>

#include "neld_fixture.h"

namespace {

using test::HexOf;

// Twelve bytes, written as 24 hex digits. The two differ in the first byte alone, so a match on
// the tail would confuse them, and the closing AB CD gives the lower-case test letters to change.
const sim::Identifier kFirst = {0x10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xAB, 0xCD};
const sim::Identifier kSecond = {0x20, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xAB, 0xCD};

std::string Lower(std::string text)
{
    // The cast to unsigned char is needed because `tolower` is undefined for a negative char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class SelectionTest : public test::NeldTest {};

TEST_F(SelectionTest, AnIdentifierInAnyCaseUpdatesThatDeviceAlone)
{
    auto first = AddDevice(kFirst);
    auto second = AddDevice(kSecond);
    const std::string image = Image("image.neld", 70);
    ASSERT_EQ(Neld({"--history", history, "--id", Lower(HexOf(kSecond)), "update", image}), 0) << Err();
    EXPECT_EQ(second->ReassembledImage(), test::AsDeviceSeesIt(sample::MakeImage(70)));
    EXPECT_EQ(first->Starts(), 0u);
    EXPECT_EQ(first->Writes(), 1u) << "only asked for its identifier";
    const auto lines = HistoryLines();
    ASSERT_EQ(lines.size(), 1u);
    // The history holds the identifier as `HexOf` writes it, not in the lower case given on the
    // command line.
    EXPECT_EQ(lines[0]["id"], HexOf(kSecond));
    EXPECT_EQ(lines[0]["path"], world.interfaces[1].path);
}

TEST_F(SelectionTest, ASelectionThatIsNotOneDeviceIsAnErrorAndNothingIsUpdated)
{
    auto first = AddDevice(kFirst);
    auto twin = AddDevice(kFirst);
    const std::string image = Image("image.neld", 3);
    struct Case {
        std::vector<std::string> options;
        int exit;
        const char* says;
    };
    // Status 64 is for an option that cannot be used as given, 69 for one that matches nothing, 65
    // for one that matches both twins. The "G" row has the right length, so the digits are checked
    // as well.
    const Case cases[] = {
        {{"--id", HexOf(kSecond)}, 69, "no NELD device matches identifier"},
        {{"--id", HexOf(kFirst)}, 65, "2 NELD devices match identifier"},
        {{"--id", "12345"}, 64, "--id takes the 24 hex digits"},
        {{"--id", HexOf(kFirst).replace(0, 1, "G")}, 64, "--id takes the 24 hex digits"},
        {{"--device", "\\\\?\\hid#vid_0912&pid_a077#gone"}, 69, "no listed NELD interface has the path"},
        {{"--port", "1-2.3"}, 64, "--port is not supported here"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"update", image});
        EXPECT_EQ(Neld(args), c.exit) << c.options[0] << " " << c.options[1];
        EXPECT_NE(Err().find(c.says), std::string::npos) << Err();
        // Starts are counted, not writes, because finding a device by identifier means asking it
        // for one.
        EXPECT_EQ(first->Starts() + twin->Starts(), 0u);
    }
}

TEST_F(SelectionTest, APortUpdatesTheDeviceOnThatPortAlone)
{
    auto first = AddDevice(kFirst);
    auto second = AddDevice(kSecond);
    world.interfaces[0].port = "1-2.1";
    world.interfaces[1].port = "1-2.3";
    const std::string image = Image("image.neld", 5);
    ASSERT_EQ(Neld({"--history", history, "--port", "1-2.3", "update", image}), 0) << Err();
    EXPECT_EQ(second->ReassembledImage(), test::AsDeviceSeesIt(sample::MakeImage(5)));
    // Choosing by port sends the other device nothing at all, whereas choosing by identifier costs
    // it one query.
    EXPECT_EQ(first->Writes(), 0u);
    EXPECT_EQ(HistoryLines().at(0)["port"], "1-2.3");
    EXPECT_EQ(Neld({"--port", "1-2", "update", image}), 69) << "a port is matched whole";
    ASSERT_EQ(Neld({"list"}), 0);
    EXPECT_NE(Out().find(world.interfaces[0].path + "  port 1-2.1  \"Zembrolov_I.T. <NELD> \"\n"), std::string::npos)
        << Out();
}

TEST_F(SelectionTest, EnvironmentGivesDefaultsAndOptionsWin)
{
    AddDevice(kFirst);
    AddDevice(kSecond);
    const test::ScopedEnvironment id("NELD_ID", HexOf(kSecond));
    ASSERT_EQ(Neld({"--json", "id"}), 0) << Out();
    EXPECT_EQ(OutDocuments().at(0)["path"], world.interfaces[1].path);
    ASSERT_EQ(Neld({"--json", "--id", HexOf(kFirst), "id"}), 0) << Out();
    EXPECT_EQ(OutDocuments().at(0)["path"], world.interfaces[0].path);

    // `NELD_ID` still names the second device here, as its scope runs to the end of the test. The
    // two defaults are combined, so both must hold for one device.
    const test::ScopedEnvironment device("NELD_DEVICE", world.interfaces[0].path);
    EXPECT_EQ(Neld({"--json", "id"}), 69) << "a default path and a default identifier of two devices match nothing";
}

TEST_F(SelectionTest, ABusyDeviceIsRefusedOrWaitedFor)
{
    auto device = AddDevice(kFirst);
    world.interfaces[0].reservedBy = 4242;
    const std::string image = Image("image.neld", 3);
    EXPECT_EQ(Neld({"--no-history", "update", image}), 75);
    EXPECT_NE(Err().find("busy: being updated by process 4242"), std::string::npos) << Err();
    // A busy device cannot be asked for its identifier, so the answer is "busy" and not 69 for no
    // match.
    EXPECT_EQ(Neld({"--id", HexOf(kFirst), "id"}), 75) << Err();
    EXPECT_EQ(Neld({"--no-history", "--wait=1", "update", image}), 124);
    EXPECT_EQ(device->Writes(), 0u);

    // Set only after the refusals above, so it cannot free the device for them. The release
    // happens during an enumeration, so the waiting run must look again to notice it.
    world.beforeEnumeration = [this](unsigned) {
        if (world.clock.NowMs() >= 2000) world.interfaces[0].reservedBy = 0;
    };
    EXPECT_EQ(Neld({"--no-history", "--wait=10", "update", image}), 0) << Err();
    EXPECT_EQ(device->ReassembledImage(), test::AsDeviceSeesIt(sample::MakeImage(3)));
}

}  // namespace
