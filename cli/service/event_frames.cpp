#include "cli/service/event_frames.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace cli {
namespace {

constexpr std::size_t kLongestId = std::numeric_limits<std::uint64_t>::digits10;

// A JSON dump has no raw newline, so it is one data line; text that is not
// UTF-8 is written with U+FFFD in its place rather than failing.
std::string OneLine(const Json& body) { return body.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

std::string StreamOpening() { return "retry: " + std::to_string(EVENTS_RETRY_MS) + "\n\n"; }

std::string EventFrame(const StationEvent& event)
{
    return "id: " + std::to_string(event.id) + "\ndata: " + OneLine(*event.body) + "\n\n";
}

std::string MissedFrame(std::uint64_t lastLostId)
{
    return "id: " + std::to_string(lastLostId) + "\nevent: missed\ndata: " +
           OneLine(Json{{"event", "missed"}, {"through", lastLostId}}) + "\n\n";
}

std::string KeepAliveFrame() { return ":\n\n"; }

std::optional<std::uint64_t> ParseLastEventId(const std::string& text)
{
    if (text.empty() || text.size() > kLongestId) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    return std::stoull(text);
}

}  // namespace cli
