// Arbitrary control requests on the emulated device's endpoint 0, each a
// setup packet and the data the host sends with it: an answer is never
// longer than the host asked for, a descriptor is answered with its own
// first bytes, only a whole feature report reaches the device model, and
// each one that does is one report the model takes. An identifier on the
// emulated device's command line is taken exactly when it is 24 hex digits.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_input.h"
#include "sim/usb_gadget/control_requests.h"
#include "sim/usb_gadget/identifier_text.h"

namespace {

using sim::usb_gadget::Bytes;

constexpr std::size_t kMaxRequests = 64;
constexpr std::size_t kIdentifierDigits = 24;

bool IsPrefix(const Bytes& part, const Bytes& whole)
{
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

void CheckAnswer(const sim::usb_gadget::SetupPacket& setup, const Bytes& answer)
{
    FUZZ_CHECK(answer.size() <= setup.length);
    const bool descriptor = setup.request == 0x06;
    if (descriptor)
        FUZZ_CHECK(IsPrefix(answer, sim::usb_gadget::ReportDescriptor()) || IsPrefix(answer, sim::usb_gadget::HidClassDescriptor()));
}

void CheckIdentifier(const std::string& text)
{
    const std::optional<sim::Identifier> identifier = sim::usb_gadget::ParseIdentifier(text);
    const bool hex = text.size() == kIdentifierDigits &&
                     std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    FUZZ_CHECK(identifier.has_value() == hex);
    if (!identifier) return;
    for (std::size_t i = 0; i < identifier->size(); ++i) {
        char written[3];
        std::snprintf(written, sizeof written, "%02x", static_cast<unsigned>((*identifier)[i]));
        for (std::size_t k = 0; k < 2; ++k)
            FUZZ_CHECK(std::tolower(static_cast<unsigned char>(text[2 * i + k])) == written[k]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputReader input(data, size);
    CheckIdentifier(input.Field('\0'));

    sim::NeldDevice device;
    sim::usb_gadget::ControlResponder responder(device);
    for (std::size_t n = 0; n < kMaxRequests && !input.Exhausted(); ++n) {
        std::uint8_t raw[sim::usb_gadget::SETUP_PACKET_BYTES];
        for (std::uint8_t& b : raw) b = input.Byte();
        const sim::usb_gadget::SetupPacket setup = sim::usb_gadget::SetupFromBytes(raw);
        FUZZ_CHECK(setup.length == (raw[6] | (raw[7] << 8)));
        if ((input.Byte() & 1) != 0) device.Unplug();
        else device.Plug();

        if (setup.DeviceToHost()) {
            const unsigned reads = device.Reads();
            const std::optional<Bytes> answer = responder.AnswerIn(setup);
            if (answer) CheckAnswer(setup, *answer);
            FUZZ_CHECK(device.Reads() - reads <= 1);
            continue;
        }
        if (!responder.AcceptsOut(setup)) continue;
        // The host sends what it said, or less when the transfer is cut short.
        const std::size_t sent = std::min<std::size_t>(setup.length, input.Bits(2));
        Bytes payload(sent);
        for (std::uint8_t& b : payload) b = input.Byte();
        const std::size_t reports = device.SetReports().size();
        const unsigned writes = device.Writes();
        responder.TakeOut(setup, payload);
        const bool whole = setup.request == 0x09 && payload.size() == sim::usb_gadget::kFeatureReportBytes;
        FUZZ_CHECK(device.Writes() - writes == (whole ? 1u : 0u));
        if (whole && device.SetReports().size() > reports)
            FUZZ_CHECK(std::equal(payload.begin(), payload.end(), device.SetReports().back().begin() + 1));
    }
    return 0;
}
