// Arbitrary device strings and arbitrary replies: identity strings stay within
// their buffer, nothing is written outside a buffer (the sanitizers watch), a
// confirmed command really was echoed, and every reply wait ends within its
// limit of reads.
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
    while (!input.Exhausted() && replies.size() < kMaxReplies) {
        device_model::ScriptedReply reply;
        reply.kind = static_cast<device_model::ScriptedReply::Kind>(input.Byte() % 3);
        for (std::uint8_t& b : reply.packet) b = input.Byte();
        replies.push_back(reply);
    }
    return replies;
}

void CheckIdentities(const NeldHidLibrary& library)
{
    for (const auto& entry : library.IdentityByPath()) FUZZ_CHECK(entry.second.size() <= kLongestIdentity);
}

// Polls between one send and the next: each is one 10 ms sleep.
void CheckEveryWaitEnds(const sim_world::Journal& journal)
{
    unsigned polls = 0;
    for (const sim_world::Entry& e : journal.Entries()) {
        if (e.call == sim_world::Call::SetFeature) polls = 0;
        if (e.call == sim_world::Call::Sleep && e.detail == std::to_string(REPLY_POLL_INTERVAL_MS)) ++polls;
        FUZZ_CHECK(polls <= REPLY_MAX_READS);
    }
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
    CheckEveryWaitEnds(world.journal);
    FUZZ_CHECK(world.OpenHandles() == 0 && world.OpenSets() == 0);
    BindLibrary(nullptr);
    return 0;
}
