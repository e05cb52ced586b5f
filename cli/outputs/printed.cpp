#include "cli/outputs/printed.h"

#include <cstdarg>
#include <string>

#include "cli/outputs/write_failure.h"

namespace cli {

void Print(std::FILE* stream, const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list again;
    va_copy(again, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    if (size > 0) {
        std::string text(static_cast<std::size_t>(size) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<std::size_t>(size));
        WriteBufferedNotingFailure(stream, text);
    }
    va_end(again);
}

}  // namespace cli
