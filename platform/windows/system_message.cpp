#include "platform/windows/system_message.h"

#include "platform/windows/utf8_text.h"

namespace platform::win32 {
namespace {

// Longer than any message the system holds.
constexpr DWORD kLongestMessage = 1024;

}  // namespace

std::string SystemMessage(DWORD code)
{
    // Wide, so a message in the user's language reaches the UTF-8 output whole.
    wchar_t text[kLongestMessage] = {};
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                          text, kLongestMessage, nullptr);
    std::string message = length == 0 ? std::string() : Utf8FromWide(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(code) : message;
}

}  // namespace platform::win32
