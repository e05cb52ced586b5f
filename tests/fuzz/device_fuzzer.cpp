// Arbitrary device strings and arbitrary replies: identity strings stay within
// their buffer, nothing is written outside a buffer (the sanitizers watch), a
// confirmed command really was echoed, and every reply wait ends within its
// limit of reads. Each reply is served as many times as the input says, and
// after the last the device echoes every command at once, so an input costs
// as many reads as it asks for: a wait runs into its limit only when the
// input's replies hold out that long.
#include <algorithm>
#include <clocale>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/sim/hid_world.h"
#include "process_state.h"
#include "sample/sample_image.h"
#include "update/update_sequencer.h"

namespace {

// Past both platforms' string buffers (125 and 250 characters), so longer adds nothing.
constexpr std::size_t kMaxStringChars = 300;
constexpr std::size_t kMaxReplies = 64;
constexpr std::size_t kLongestIdentity = IDENTITY_TEXT_BYTES - 1;
constexpr std::uint32_t kImageRecords = 2;
// A reply's kind byte holds its kind (the byte modulo 3) and how many more
// times it is served (the byte divided by 3); the whole script is cut where
// it would hold out past one whole reply wait.
constexpr unsigned kReplyKinds = 3;
constexpr std::size_t kMaxScriptedReads = REPLY_MAX_READS + 1;
// An input whose wait ran into its limit is checked, but not kept to grow
// more from: its mutants would mostly pay the same 2000 reads for nothing new.
constexpr int kDoNotKeep = -1;

// Reads the input front to back; past its end every byte is 0.
class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Exhausted() const { return at_ >= size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint32_t Bits(unsigned bytes)
    {
        std::uint32_t value = 0;
        for (unsigned i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return value;
    }
    // Any wchar_t value at all: surrogates, values past Unicode, negative ones.
    std::wstring WideString()
    {
        std::wstring text(Bits(2) % (kMaxStringChars + 1), L'\0');
        for (wchar_t& c : text) c = static_cast<wchar_t>(Bits(sizeof(wchar_t)));
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

std::vector<device_model::ScriptedReply> RepliesFrom(InputReader& input)
{
    std::vector<device_model::ScriptedReply> replies;
    for (std::size_t given = 0; !input.Exhausted() && given < kMaxReplies; ++given) {
        device_model::ScriptedReply reply;
        const std::uint8_t kind = input.Byte();
        reply.kind = static_cast<device_model::ScriptedReply::Kind>(kind % kReplyKinds);
        for (std::uint8_t& b : reply.packet) b = input.Byte();
        const std::size_t servings = std::min<std::size_t>(1 + kind / kReplyKinds, kMaxScriptedReads - replies.size());
        replies.insert(replies.end(), servings, reply);
    }
    // The device serves its last scripted reply from then on.
    if (!replies.empty()) replies.push_back({device_model::ScriptedReply::Kind::EchoLatest, {}});
    return replies;
}

void CheckIdentities(const NeldHidLibrary& library)
{
    for (const auto& entry : library.IdentityByPath()) FUZZ_CHECK(entry.second.size() <= kLongestIdentity);
}

// Each read of a reply wait follows a sleep of the poll interval; every
// transaction of an update follows the step's shorter sleep, and the
// read-identifier command comes first of all. Gives the longest wait.
unsigned CheckEveryWaitEnds(const sim_world::Clock& clock)
{
    unsigned polls = 0;
    unsigned longest = 0;
    for (const DWORD sleep : clock.Sleeps()) {
        polls = sleep == REPLY_POLL_INTERVAL_MS ? polls + 1 : 0;
        FUZZ_CHECK(polls <= REPLY_MAX_READS);
        longest = std::max(longest, polls);
    }
    return longest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    InputReader input(data, size);
    const std::uint8_t options = input.Byte();
    FUZZ_CHECK(std::setlocale(LC_CTYPE, (options & 1) != 0 ? "C.UTF-8" : "C") != nullptr);

    test::ResetProtocolState();
    test::ResetImageState();
    sim_world::ScopedWorld world;
    // Sleeps are all the checks need of the world's calls.
    world.journal.recording = false;
    auto device = std::make_shared<device_model::NeldDevice>();
    // The interface with the fuzzed strings comes first; behind it and behind
    // the well-named one after it is the same device.
    const std::wstring manufacturer = input.WideString();
    const std::wstring product = input.WideString();
    sim_world::HidInterface& fuzzed = world.AddOther("\\\\?\\hid#vid_0912&pid_a077#fuzzed", manufacturer, product);
    fuzzed.stringsUnterminated = (options & 2) != 0;
    fuzzed.stringsFail = (options & 4) != 0;
    fuzzed.device = device;
    world.AddNeld(device);
    world.AddOther("\\\\?\\hid#vid_046d&pid_c077#other", L"Logitech", L"Mouse");
    device->faults.scriptedReplies = RepliesFrom(input);

    NeldHidLibrary library;
    BindLibrary(&library);
    library.Enumerate();
    CheckIdentities(library);

    const std::uint16_t seq = NextSequenceNumber();
    if (Transaction(CMD_READ_ID, seq, outPacket, inPacket))
        FUZZ_CHECK((inPacket[PACKET_SEQUENCE] | (inPacket[PACKET_SEQUENCE + 1] << 8)) == seq);

    test::PlaceImage(sample::MakeImage(kImageRecords));
    const std::uint8_t code = RunUpdate([] {}, [](int) {});
    FUZZ_CHECK(code == 0 || code == ERR_START || code == ERR_HEADER || code == ERR_BLOCK || code == ERR_GROUP_END);

    CheckIdentities(library);
    const unsigned longestWait = CheckEveryWaitEnds(world.clock);
    FUZZ_CHECK(world.OpenHandles() == 0 && world.OpenSets() == 0);
    BindLibrary(nullptr);
    return longestWait == REPLY_MAX_READS ? kDoNotKeep : 0;
}
