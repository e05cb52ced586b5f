#include "platform/files/file_path.h"

#include <optional>
#include <type_traits>

#include "platform/files/name_bytes.h"

namespace platform {
namespace {

// Whether the system names files by bytes (as Linux does) rather than by UTF-16.
constexpr bool kNamesAreBytes = std::is_same_v<std::filesystem::path::value_type, char>;

}  // namespace

// Neld hands its wide arguments on in the same byte form on Windows.
std::filesystem::path PathFromArgument(const std::string& argument)
{
    if constexpr (kNamesAreBytes) {
        return argument;
    } else {
        const std::u16string wide = WideFromNameBytes(argument);
        return std::filesystem::path::string_type(wide.begin(), wide.end());
    }
}

std::filesystem::path PathFromDialogName(const std::u16string& fileName)
{
    if constexpr (kNamesAreBytes) {
        const std::optional<std::string> bytes = NameBytesFromWide(fileName);
        return bytes ? std::filesystem::path(*bytes) : std::filesystem::path();
    } else {
        return std::filesystem::path::string_type(fileName.begin(), fileName.end());
    }
}

}  // namespace platform
