// Only a regular file, symlinks followed, opens as an image: a folder, a FIFO,
// a socket or a device is a file that cannot be opened, and trying one never
// waits for anything.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>

#include "captured_console.h"
#include "cli/neld_app.h"
#include "process_state.h"
#include "sample/sample_image.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A limit for telling a blocked open from a slow one. An open that finishes sooner is not delayed
// by it.
constexpr auto kLongestFairOpen = std::chrono::seconds(5);

class FileKindsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetImageState();
        regular = dir.Write("image.neld", sample::MakeImage(2));
        fifo = dir.Path() / "fifo.neld";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        folder = dir.Path() / "folder.neld";
        fs::create_directory(folder);
        socketPath = dir.Path() / "socket.neld";
        BindSocket();
        fs::create_symlink(regular, dir.Path() / "link.neld");
        fs::create_symlink(folder, dir.Path() / "link-to-folder.neld");
        fs::create_symlink(fifo, dir.Path() / "link-to-fifo.neld");
    }
    void TearDown() override
    {
        if (listener >= 0) close(listener);
    }

    void BindSocket()
    {
        listener = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(listener, 0);
        // Bound by its name inside the folder: the whole path of a folder in
        // a long TMPDIR need not fit a socket address.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = socketPath.filename().string();
        // Strictly less, because `strcpy` also writes the terminating zero.
        ASSERT_LT(name.size(), sizeof address.sun_path);
        std::strcpy(address.sun_path, name.c_str());
        const fs::path before = fs::current_path();
        // The working directory belongs to the whole process, so it is put back right after
        // `bind`. The result is checked only then, since a failing ASSERT returns at once and
        // would leave the directory changed.
        fs::current_path(dir.Path());
        const int bound = bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        fs::current_path(before);
        ASSERT_EQ(bound, 0);
        ASSERT_EQ(listen(listener, 1), 0);
    }

    // Runs `open` and fails the test, instead of hanging it, when it waits:
    // a writer that comes along lets a blocked reader of the FIFO go on.
    template <typename Result>
    Result WithoutWaiting(const std::function<Result()>& open)
    {
        // Needs a thread of its own. A future from `std::async` also waits for its task when
        // destroyed, so giving up on the wait would not be enough to end the test.
        std::future<Result> done = std::async(std::launch::async, open);
        if (done.wait_for(kLongestFairOpen) == std::future_status::timeout) {
            ADD_FAILURE() << "opening waited for a writer";
            // Nonblocking, so this open cannot hang in turn: with no reader at the FIFO it fails.
            // When it succeeds, the blocked reader's open returns, and closing the writer gives
            // that reader end of file.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) close(writer);
        }
        return done.get();
    }

    // Each name that is no regular file, with why.
    std::vector<std::pair<fs::path, const char*>> NotRegular() const
    {
        return {
            {folder, "is a folder"},
            {fifo, "is a FIFO"},
            {socketPath, "is a socket"},
            {"/dev/null", "is a device"},
            {dir.Path() / "missing.neld", "No such file or directory"},
        };
    }

    test::TempDir dir{"neld_file_kinds"};
    fs::path regular, fifo, folder, socketPath;
    // Stays -1 until a socket exists, which tells `TearDown` whether there is anything to close.
    int listener = -1;
};

TEST_F(FileKindsTest, OnlyARegularFileLoadsAndAnythingElseChangesNothing)
{
    // Three records against the file's two, so an image left alone cannot be mistaken for one that
    // was loaded.
    const std::vector<std::uint8_t> previous = sample::MakeImage(3);
    const struct {
        fs::path path;
        bool loads;
    } cases[] = {
        {regular, true},
        {dir.Path() / "link.neld", true},
        {folder, false},
        {dir.Path() / "link-to-folder.neld", false},
        {fifo, false},
        {dir.Path() / "link-to-fifo.neld", false},
        {socketPath, false},
        {"/dev/null", false},
        {"/dev/zero", false},
    };
    for (const auto& c : cases) {
        // Placed anew for each case, or the image loaded by an earlier case would be what a
        // refused one leaves behind.
        test::PlaceImage(previous);
        const bool loaded = WithoutWaiting<bool>([&c] { return LoadImage(c.path.u16string()); });
        EXPECT_EQ(loaded, c.loads) << c.path;
        // The two branches differ in kind, so the conditional makes a temporary vector, which the
        // reference keeps alive to the end of the loop body.
        const std::vector<std::uint8_t>& expected = c.loads ? sample::MakeImage(2) : previous;
        EXPECT_EQ(std::vector<std::uint8_t>(imageBuffer, imageBuffer + imageLength), expected) << c.path;
    }
}

TEST_F(FileKindsTest, CheckAndUpdateCannotOpenWhatIsNotARegularFile)
{
    for (const std::string command : {"check", "update"}) {
        for (const auto& [path, why] : NotRegular()) {
            test::CapturedConsole console;
            const int exit = WithoutWaiting<int>([&, &path = path] {
                const char* args[] = {"neld", "--simulate", command.c_str(), path.c_str()};
                return cli::RunNeld(4, args, console.Get());
            });
            EXPECT_EQ(exit, 66) << command << " " << path;
            EXPECT_EQ(console.Err(), "neld: cannot open '" + path.string() + "': " + why + "\n") << command << " " << path;
        }
    }
}

// The station's token file too: refused (66) with why, before anything is
// served, and never waited on.
TEST_F(FileKindsTest, TheStationCannotReadATokenFileThatIsNotARegularFile)
{
    for (const auto& [path, why] : NotRegular()) {
        test::CapturedConsole console;
        const std::string image = regular.string();
        const int exit = WithoutWaiting<int>([&, &path = path] {
            const char* args[] = {"neld",         "--no-history", "station",    "--listen",
                                  "127.0.0.1:0",  "--token-file", path.c_str(), image.c_str()};
            return cli::RunNeld(8, args, console.Get());
        });
        EXPECT_EQ(exit, 66) << path;
        EXPECT_EQ(console.Err(), "neld: cannot read the token file '" + path.string() + "': " + why + "\n") << path;
    }
}

}  // namespace
