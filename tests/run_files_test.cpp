// The files one run touches (its image, its trace, its history) are told
// apart by identity, so a second name or a link for one of them is refused
// before anything is written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#if !defined(_WIN32)
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "host/digests.h"
#include "host/files.h"
#include "neld_fixture.h"
#include "update/Filedata.h"

namespace {

namespace fs = std::filesystem;

std::string HexDigest(const std::string& text)
{
    const auto digest = host::Sha256(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return digest ? host::Sha256Hex(*digest) : "no digest";
}

std::string Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class RunFilesTest : public test::NeldTest {};

enum class Role { Trace, History, Image };
enum class Alias { SameName, SymbolicLink, HardLink };

// Each row names one file twice, under its own name and then again (the same
// name, a symbolic link, a hard link); the file is an earlier trace where no
// image is shared, which a trace alone would be allowed to replace.
TEST_F(RunFilesTest, TheImageTraceAndHistoryOfARunAreDistinctFiles)
{
    auto device = AddDevice();
    const std::string image = Image("image.neld", 3);
    const std::string imageBytes = Contents(image);
    const fs::path earlierTrace = dir.Path() / "earlier.trace";
    const std::string traceBytes = "get refused\n";
    struct Pair {
        Role first;
        Role second;
    };
    const Pair pairs[] = {{Role::Trace, Role::History}, {Role::Trace, Role::Image}, {Role::History, Role::Image}};
    for (const Pair& pair : pairs) {
        for (const Alias alias : {Alias::SameName, Alias::SymbolicLink, Alias::HardLink}) {
            std::ofstream(earlierTrace, std::ios::binary) << traceBytes;
            const fs::path shared = pair.second == Role::Image ? fs::path(image) : earlierTrace;
            const std::string sharedBytes = Contents(shared);
            const fs::path link = dir.Path() / "alias";
            fs::remove(link);
            fs::path again = shared;
            std::error_code linkError;
            if (alias == Alias::SymbolicLink) fs::create_symlink(shared, again = link, linkError);
            if (alias == Alias::HardLink) fs::create_hard_link(shared, again = link, linkError);
            // Windows lets only some users make symbolic links.
            if (linkError) continue;

            std::vector<std::string> args;
            std::string imageArgument = image;
            for (const auto& [role, name] : {std::pair{pair.first, shared}, std::pair{pair.second, again}}) {
                if (role == Role::Trace) args.insert(args.end(), {"--trace", name.string()});
                if (role == Role::History) args.insert(args.end(), {"--history", name.string()});
                if (role == Role::Image) imageArgument = name.string();
            }
            args.insert(args.end(), {"update", imageArgument});
            const std::string row = ::testing::PrintToString(args);
            EXPECT_EQ(Neld(args), 64) << row;
            EXPECT_NE(Err().find("each must be a file of its own"), std::string::npos) << row << Err();
            EXPECT_EQ(Contents(shared), sharedBytes) << row;
            EXPECT_EQ(Contents(image), imageBytes) << row;
        }
    }
    // A trace replaces only an earlier trace or an empty file, also in a run that has no image.
    EXPECT_EQ(Neld({"--trace", image, "id"}), 64);
    EXPECT_NE(Err().find("not an earlier trace"), std::string::npos) << Err();
    EXPECT_EQ(Contents(image), imageBytes);
    EXPECT_EQ(device->Writes(), 0u);
    EXPECT_FALSE(fs::exists(history));
}

// Two names of no file yet are one file when they lead to one place: a link
// to the other name, or the same name through a linked folder. Neither is made.
TEST_F(RunFilesTest, NamesOfNoFileYetThatLeadToOnePlaceAreOneFile)
{
    auto device = AddDevice();
    const std::string image = Image("image.neld", 1);
    const fs::path place = dir.Path() / "records";
    const fs::path linkedFolder = dir.Path() / "linked";
    std::error_code linkError;
    fs::create_symlink(place.filename(), dir.Path() / "dangling", linkError);
    fs::create_directory_symlink(dir.Path(), linkedFolder, linkError);
    // Windows lets only some users make symbolic links.
    if (linkError) GTEST_SKIP() << linkError.message();
    for (const fs::path& again : {dir.Path() / "dangling", linkedFolder / place.filename()}) {
        const std::vector<std::string> args{"--trace", place.string(), "--history", again.string(), "update", image};
        const std::string row = ::testing::PrintToString(args);
        EXPECT_EQ(Neld(args), 64) << row;
        EXPECT_NE(Err().find("each must be a file of its own"), std::string::npos) << row << Err();
        EXPECT_FALSE(fs::exists(place)) << row;
    }
    EXPECT_EQ(device->Writes(), 0u);
}

// Two runs given one trace: the later is refused while the earlier holds the
// file, which keeps every line the earlier wrote, instead of being emptied
// and written over by both.
TEST_F(RunFilesTest, ATraceAnotherRunIsWritingIsLeftToIt)
{
    auto device = AddDevice();
    const std::string image = Image("image.neld", 1);
    const fs::path trace = dir.Path() / "shared.trace";
    const std::string earlierLine = "get refused\n";
    host::WrittenFile earlier = host::CreateFileForWriting(trace.u16string());
    ASSERT_TRUE(earlier.stream);
    std::fputs(earlierLine.c_str(), earlier.stream.get());
    std::fflush(earlier.stream.get());
    // As written: text mode ends the line in CR LF on Windows.
    const std::string earlierBytes = Contents(trace);
    for (const bool json : {false, true}) {
        std::vector<std::string> args{"--trace", trace.string(), "update", image};
        if (json) args.insert(args.begin(), "--json");
        EXPECT_EQ(Neld(args), 73) << json;
        const std::string& said = json ? Out() : Err();
        // JSON escapes the path's backslashes on Windows.
        EXPECT_NE(said.find("cannot create the trace file "), std::string::npos) << said;
        EXPECT_NE(said.find("shared.trace': another process is writing it"), std::string::npos) << said;
        EXPECT_EQ(Contents(trace), earlierBytes) << json;
    }
    earlier.stream.reset();
    EXPECT_EQ(Neld({"--trace", trace.string(), "update", image}), 0) << Err();
    EXPECT_NE(Contents(trace), earlierBytes);
}

#if !defined(_WIN32)
constexpr uid_t kNobody = 65534;
constexpr int kRefusedRightly = 0;
constexpr int kNotRefusedRightly = 1;
constexpr int kCannotSetUp = 2;  // the system lets this test make no such file

// Every file a run would write is proved before its first report; one that
// cannot be written refuses the run (73, the system's reason) with nothing
// sent, in every mode that writes it. Rows that rest on permissions run as a
// user, since root writes any file; each row runs in a child of its own, in
// the test's folder, so what it changes (its user, its mounts) ends with it.
TEST_F(RunFilesTest, EveryFileARunWillWriteIsRefusedBeforeAnythingIsSentWhenItCannotBeWritten)
{
    auto device = AddDevice();
    Image("image.neld", 3);
    std::ofstream(dir.Path() / "a_file") << "x\n";
    fs::create_directory(dir.Path() / "folder");
    ASSERT_EQ(mkfifo((dir.Path() / "fifo").c_str(), 0600), 0);
    std::ofstream(dir.Path() / "mode000.trace");
    ASSERT_EQ(chmod((dir.Path() / "mode000.trace").c_str(), 0), 0);
    std::ofstream(dir.Path() / "read_only.jsonl") << "{}\n";
    ASSERT_EQ(chmod((dir.Path() / "read_only.jsonl").c_str(), 0444), 0);
    fs::create_directory(dir.Path() / "closed_home");
    ASSERT_EQ(chmod((dir.Path() / "closed_home").c_str(), 0555), 0);
    fs::create_symlink("no_such_folder/h.jsonl", dir.Path() / "dangling.jsonl");
    fs::create_symlink("no_such_folder/t.trace", dir.Path() / "dangling.trace");
    host::WrittenFile held = host::CreateFileForWriting((dir.Path() / "held.trace").u16string());
    ASSERT_TRUE(held.stream);

    enum class Output { Trace, History, DefaultHistory };
    struct Row {
        const char* name;
        Output output;
        std::string file;  // relative to the test's folder; for the default history, HOME
        bool asUser;
        bool readOnlyMount;  // the folder `file` is in is mounted read-only
        const char* reason;
    };
    const Row rows[] = {
        {"history a folder", Output::History, "folder", false, false, "is a folder"},
        {"history a FIFO", Output::History, "fifo", false, false, "is a FIFO"},
        {"history /dev/full", Output::History, "/dev/full", false, false, "is a device"},
        {"history read-only", Output::History, "read_only.jsonl", true, false, "Permission denied"},
        {"history in a folder it cannot write", Output::History, "closed_home/h.jsonl", true, false, "Permission denied"},
        {"history a link into a folder that does not exist", Output::History, "dangling.jsonl", false, false,
         "No such file or directory"},
        {"history on a read-only file system", Output::History, "mounted/h.jsonl", false, true, "Read-only file system"},
        {"trace of mode 000", Output::Trace, "mode000.trace", true, false, "Permission denied"},
        {"trace a folder", Output::Trace, "folder", false, false, "is a folder"},
        {"trace a FIFO nobody reads", Output::Trace, "fifo", false, false, "No such device or address"},
        {"trace another run is writing", Output::Trace, "held.trace", false, false, "another process is writing it"},
        {"trace a link into a folder that does not exist", Output::Trace, "dangling.trace", false, false,
         "No such file or directory"},
        {"HOME a file", Output::DefaultHistory, "a_file", false, false, "Not a directory"},
        {"default history folder it cannot make", Output::DefaultHistory, "closed_home", true, false,
         "cannot make the history folder"},
    };
    const auto refusedRightly = [&](const Row& row, const std::vector<std::string>& args) {
        if (chdir(dir.Path().c_str()) != 0) return kCannotSetUp;
        if (row.readOnlyMount) {
            fs::create_directory("mounted");
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("tmpfs", "mounted", "tmpfs", MS_RDONLY, nullptr) != 0)
                return kCannotSetUp;
        }
        if (row.asUser && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) return kCannotSetUp;
        const test::ScopedEnvironment noState("XDG_STATE_HOME", "");
        const test::ScopedEnvironment home("HOME", (dir.Path() / row.file).string());
        const int status = Neld(args);
        const bool told = Err().find(row.reason) != std::string::npos;
        if (status != 73 || !told || device->Writes() != 0) {
            std::fprintf(stderr, "%s: exit %d, %u reports sent: %s", row.name, status, device->Writes(), Err().c_str());
            return kNotRefusedRightly;
        }
        return kRefusedRightly;
    };
    for (const Row& row : rows) {
        std::vector<std::vector<std::string>> commands;
        if (row.output == Output::Trace) {
            commands = {{"--trace", row.file, "--no-history", "update", "image.neld"}, {"--trace", row.file, "id"}};
        } else {
            std::vector<std::string> history{"--history", row.file};
            if (row.output == Output::DefaultHistory) history.clear();
            for (const std::vector<std::string>& mode : {std::vector<std::string>{}, {"--all"}, {"--each"}}) {
                std::vector<std::string> args = history;
                args.push_back("update");
                args.insert(args.end(), mode.begin(), mode.end());
                args.push_back("image.neld");
                commands.push_back(args);
            }
        }
        for (const std::vector<std::string>& args : commands) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) _exit(refusedRightly(row, args));
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status)) << row.name;
            if (WEXITSTATUS(status) == kCannotSetUp) {
                std::printf("[ SKIPPED  ] %s: this system lets the test make no such file\n", row.name);
                break;
            }
            EXPECT_EQ(WEXITSTATUS(status), kRefusedRightly) << row.name << " " << ::testing::PrintToString(args);
        }
    }
    EXPECT_EQ(device->Writes(), 0u);
}
#endif

// Size and SHA-256 are the whole file's as the user named it, in every form
// that tells them, though only the buffer's worth is ever loaded; a file too
// long for the buffer is refused by its size, unread, so its digest is unknown.
TEST_F(RunFilesTest, EveryFormTellsTheWholeFile)
{
    AddDevice();
    struct Case {
        std::size_t size;
        std::uint64_t records;
        int update;
    };
    const Case cases[] = {{67, 1, 0}, {130022, 3714, 16}, {1000000, 28570, 16}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = sample::MakeImage(1);
        bytes.resize(c.size, 0x5A);
        const std::string image = dir.Write("image.neld", bytes).string();
        const nlohmann::json digest =
            c.size <= IMAGE_BUFFER_SIZE ? nlohmann::json(HexDigest(std::string(bytes.begin(), bytes.end()))) : nullptr;
        const std::string row = std::to_string(c.size);

        Neld({"check", image});
        EXPECT_NE(Out().find(std::to_string(c.size) + " bytes, " + std::to_string(c.records) + " record"),
                  std::string::npos) << row << Out();
        Neld({"--json", "check", image});
        EXPECT_EQ(OutDocuments().at(0)["size"], c.size) << row;
        EXPECT_EQ(OutDocuments().at(0)["records"], c.records) << row;

        std::filesystem::remove(history);
        EXPECT_EQ(Neld({"--json", "--history", history, "update", image}), c.update) << row;
        const auto result = OutDocuments().back();
        EXPECT_EQ(result["size"], c.size) << row;
        EXPECT_EQ(result["sha256"], digest) << row;
        const auto lines = HistoryLines();
        ASSERT_EQ(lines.size(), 1u) << row;
        EXPECT_EQ(lines[0]["size"], c.size) << row;
        EXPECT_EQ(lines[0]["sha256"], digest) << row;
    }
}

}  // namespace
