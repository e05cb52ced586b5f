// Arbitrary device strings and arbitrary replies: identity strings stay within
// their buffer, nothing is written outside a buffer (the sanitizers watch), a
// confirmed command really was echoed, and every reply wait ends within its
// limit of reads. Each reply is served as many times as the input says, and
// after the last the device echoes every command at once, so an input costs
// as many reads as it asks for. A run can be narrowed to one path (as each
// `--all` worker's is), traced and explained (as `--trace` and the failure
// reasons observe the channel), and refused because another process of ours
// holds the device: a narrowed run reaches no other device, a refused one
// none at all, a failed update says why, and the trace holds one well-formed
// line for every report the channel told of.
#include <algorithm>
#include <clocale>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "cli/outputs/failure_reason.h"
#include "cli/outputs/report_trace.h"
#include "fuzz_input.h"
#include "sim/world/hid_world.h"
#include "own_channel.h"
#include "protocol/default_channel.h"
#include "sample/sample_image.h"
#include "update/Filedata.h"
#include "update/update_sequencer.h"

namespace {

// Past both platforms' string buffers (125 and 250 characters), so longer adds nothing.
constexpr std::size_t kMaxStringChars = 300;
constexpr std::size_t kMaxReplies = 64;
constexpr std::size_t kLongestIdentity = IDENTITY_TEXT_BYTES - 1;
constexpr std::uint32_t kImageRecords = 2;
// A reply's kind byte holds its kind (the byte modulo 3) and how many more
// times it is served (the byte divided by 3).
constexpr unsigned kReplyKinds = 3;
// A script this long could keep one reply wait from its echo to the wait's
// limit, which only costs 2000 reads: such an input is answered before any
// work, so it adds nothing to grow more from. The limit is a unit test's.
constexpr std::size_t kMaxScriptedReads = REPLY_MAX_READS - 1;

// The options byte.
constexpr std::uint8_t kUtf8Locale = 1;
constexpr std::uint8_t kStringsUnterminated = 2;
constexpr std::uint8_t kStringsFail = 4;
constexpr std::uint8_t kNarrowed = 8;          // the next byte picks the path
constexpr std::uint8_t kReservedByOther = 16;  // the next byte: for how many attempts (0: for good)
constexpr std::uint8_t kTraced = 32;

constexpr const char* kFuzzedPath = "\\\\?\\hid#vid_0912&pid_a077#fuzzed";
constexpr const char* kUnlistedPath = "\\\\?\\hid#vid_0912&pid_a077#unlisted";
constexpr DWORD kOtherProcess = 4242;
// "set " or "get " and the report's bytes in hex.
constexpr std::size_t kTraceLineLength = 4 + 2 * REPORT_SIZE;

std::vector<sim::ScriptedReply> RepliesFrom(fuzz::InputReader& input)
{
    std::vector<sim::ScriptedReply> replies;
    for (std::size_t given = 0; !input.Exhausted() && given < kMaxReplies; ++given) {
        sim::ScriptedReply reply;
        const std::uint8_t kind = input.Byte();
        reply.kind = static_cast<sim::ScriptedReply::Kind>(kind % kReplyKinds);
        for (std::uint8_t& b : reply.packet) b = input.Byte();
        replies.insert(replies.end(), 1 + kind / kReplyKinds, reply);
    }
    // The device serves its last scripted reply from then on.
    if (!replies.empty()) replies.push_back({sim::ScriptedReply::Kind::EchoLatest, {}});
    return replies;
}

void CheckIdentities(const NeldHidLibrary& library)
{
    for (const auto& entry : library.IdentityByPath()) FUZZ_CHECK(entry.second.size() <= kLongestIdentity);
}

// Each read of a reply wait follows a sleep of the poll interval; every
// transaction of an update follows the step's shorter sleep, and the
// read-identifier command comes first of all.
void CheckEveryWaitEnds(const sim::Clock& clock)
{
    unsigned polls = 0;
    for (const DWORD sleep : clock.Sleeps()) {
        polls = sleep == REPLY_POLL_INTERVAL_MS ? polls + 1 : 0;
        FUZZ_CHECK(polls <= REPLY_MAX_READS);
    }
}

// What the channel told of, beside the trace and the reasons.
class ChannelLog final : public ChannelObserver {
public:
    void OnReport(const ChannelReport& event) override { events.push_back(event); }
    std::vector<ChannelReport> events;
};

void CheckTrace(const std::string& file, const std::vector<ChannelReport>& events)
{
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The file begins at the first report that reached a device.
    const auto reached = std::find_if(events.begin(), events.end(),
                                      [](const ChannelReport& event) { return event.outcome != ReportOutcome::NoDevice; });
    FUZZ_CHECK(lines.size() == static_cast<std::size_t>(events.end() - reached));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ChannelReport& event = reached[static_cast<std::ptrdiff_t>(i)];
        FUZZ_CHECK(lines[i] == cli::TraceLine(event));
        const bool set = event.direction == ReportDirection::Set;
        FUZZ_CHECK(lines[i].compare(0, 3, set ? "set" : "get") == 0);
        const bool withBytes = set || event.outcome == ReportOutcome::Moved;
        if (withBytes) FUZZ_CHECK(lines[i].find_first_not_of("0123456789abcdef", 4) >= kTraceLineLength);
        const std::size_t bytesEnd = withBytes ? kTraceLineLength : 3;
        FUZZ_CHECK(lines[i].substr(bytesEnd) == (event.outcome == ReportOutcome::Moved ? "" : " refused"));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFile traceFile("trace.txt");
    fuzz::InputReader input(data, size);
    const std::uint8_t options = input.Byte();
    const std::uint8_t narrowTo = (options & kNarrowed) != 0 ? input.Byte() : 0;
    const std::uint8_t reservedFor = (options & kReservedByOther) != 0 ? input.Byte() : 0;
    const std::wstring manufacturer = input.WideString(kMaxStringChars);
    const std::wstring product = input.WideString(kMaxStringChars);
    std::vector<sim::ScriptedReply> replies = RepliesFrom(input);
    if (replies.size() > kMaxScriptedReads) return 0;

    FUZZ_CHECK(std::setlocale(LC_CTYPE, (options & kUtf8Locale) != 0 ? "C.UTF-8" : "C") != nullptr);
    sim::ScopedWorld world;
    // Sleeps are all the checks need of the world's calls.
    world.journal.recording = false;
    auto device = std::make_shared<sim::NeldDevice>();
    // The interface with the fuzzed strings comes first; behind it and behind
    // the well-named one after it is the same device.
    sim::HidInterface& fuzzed = world.AddOther(kFuzzedPath, manufacturer, product);
    fuzzed.stringsUnterminated = (options & kStringsUnterminated) != 0;
    fuzzed.stringsFail = (options & kStringsFail) != 0;
    fuzzed.device = device;
    const std::string neldPath = world.AddNeld(device).path;
    world.AddOther("\\\\?\\hid#vid_046d&pid_c077#other", L"Logitech", L"Mouse");
    device->faults.scriptedReplies = std::move(replies);
    const bool reservedForGood = (options & kReservedByOther) != 0 && reservedFor == 0;
    if ((options & kReservedByOther) != 0) {
        for (sim::HidInterface& hid : world.interfaces) {
            if (hid.device != device) continue;
            hid.reservedBy = kOtherProcess;
            hid.reservedForAttempts = reservedFor;
        }
    }
    const std::string paths[] = {kFuzzedPath, neldPath, kUnlistedPath};
    const std::string narrowedTo = (options & kNarrowed) != 0 ? paths[narrowTo % std::size(paths)] : std::string();

    NeldHidLibrary library;
    test::OwnChannel own;
    own.BindLibrary(&library);
    library.Enumerate();
    CheckIdentities(library);

    ChannelLog log;
    const ScopedChannelObserver useLog(log, own.channel);
    std::optional<cli::ReportTrace> trace;
    std::optional<ScopedChannelObserver> useTrace;
    if ((options & kTraced) != 0) {
        std::remove(traceFile.Path().c_str());
        useTrace.emplace(trace.emplace(traceFile.Path()), own.channel);
    }
    std::uint8_t code = 0;
    cli::FailureReasons reasons;
    {
        const ScopedTargetRestriction narrowed(own.channel, narrowedTo);
        const std::uint16_t seq = own.NextSequenceNumber();
        if (own.Transaction(CMD_READ_ID, seq, own.outPacket, own.inPacket))
            FUZZ_CHECK((own.inPacket[PACKET_SEQUENCE] | (own.inPacket[PACKET_SEQUENCE + 1] << 8)) == seq);

        const std::vector<std::uint8_t> image = sample::MakeImage(kImageRecords);
        const ScopedChannelObserver useReasons(reasons, own.channel);
        code = RunUpdate(UpdateImage{image.data(), static_cast<std::uint32_t>(image.size())}, own.channel, [] {},
                         [](int) {});
    }
    FUZZ_CHECK(code == 0 || code == ERR_START || code == ERR_HEADER || code == ERR_BLOCK || code == ERR_GROUP_END);
    if (code != 0) FUZZ_CHECK(!reasons.Explain(kImageRecords + 3).empty());

    if (reservedForGood || narrowedTo == kUnlistedPath) FUZZ_CHECK(device->Writes() == 0 && device->Reads() == 0);
    for (const ChannelReport& event : log.events) {
        if (event.outcome == ReportOutcome::Moved && !narrowedTo.empty()) FUZZ_CHECK(event.path == narrowedTo);
        // Where the device is found at all, it is found busy.
        if (reservedForGood) FUZZ_CHECK(event.outcome == ReportOutcome::NoDevice || event.outcome == ReportOutcome::Busy);
    }
    if (!log.events.empty() && log.events.back().outcome == ReportOutcome::Busy) FUZZ_CHECK(reasons.Busy());
    if (trace) {
        FUZZ_CHECK(trace->FailureStatus() == 0);
        CheckTrace(traceFile.Path(), log.events);
    }

    CheckIdentities(library);
    CheckEveryWaitEnds(world.clock);
    FUZZ_CHECK(world.OpenHandles() == 0 && world.OpenSets() == 0);
    return 0;
}
