#include "cli/outputs/json_output.h"

#include <cstring>

#include "cli/outputs/write_failure.h"

namespace cli {

void PrintJson(std::FILE* out, const Json& document)
{
    WriteNotingFailure(out, document.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n');
}

Json JsonError(const std::string& message, int exitStatus)
{
    return Json{{"error", message}, {"exit", exitStatus}};
}

bool ArgumentsAskForJson(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--json") == 0) return true;
    return false;
}

}  // namespace cli
