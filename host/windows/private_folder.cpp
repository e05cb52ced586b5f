// The user's own temporary folder; a name another process took is passed by.
#include <windows.h>

#include <string>
#include <system_error>

#include "host/windows/private_folder.h"

namespace host {
namespace {
constexpr unsigned kAttempts = 100;
}

PrivateFolder::PrivateFolder(const std::string& prefix)
{
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) return;
    // Prefix "neld_image", process 4242 and tick 98765 give neld_image_4242_98765_0 on the first
    // attempt. Widening char by char expects an ASCII prefix.
    const std::wstring stem = std::wstring(prefix.begin(), prefix.end()) + L"_" + std::to_wstring(GetCurrentProcessId()) +
                              L"_" + std::to_wstring(GetTickCount()) + L"_";
    for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
        const std::filesystem::path candidate = temporary / (stem + std::to_wstring(attempt));
        // Creation fails if the name exists, so success means this very call made the folder; no
        // separate check could promise that.
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            path_ = candidate;
            return;
        }
        // Only a taken name is worth another number; any other error ends the search with Made()
        // false.
        if (GetLastError() != ERROR_ALREADY_EXISTS) return;
    }
}

void PrivateFolder::Remove()
{
    std::error_code ignored;
    if (Made()) std::filesystem::remove_all(path_, ignored);
    // Cleared even if the removal failed, so the destructor does nothing after an explicit call.
    path_.clear();
}

}  // namespace host
