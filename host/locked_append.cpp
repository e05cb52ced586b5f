#include "host/files.h"

#include <system_error>


namespace host {

bool AppendLineLocked(const std::filesystem::path& file, const std::string& line)
{
    // A missing folder is the first write's to make; any other failure shows in the open.
    std::error_code ignored;
    if (file.has_parent_path()) std::filesystem::create_directories(SystemPath(file.parent_path()), ignored);
    return AppendWholeLine(file, line);
}

}  // namespace host
