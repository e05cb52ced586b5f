/*
 * Collects the names of denied nodes, each once and in the order first recorded, until they are
 * cleared; DeniedDeviceNodes hands out a copy of the list.
 */
#include "platform/linux/open_diagnostics.h"

#include <algorithm>

namespace platform {
namespace {
std::vector<std::string>& Denied()
{
    static std::vector<std::string> nodes;
    return nodes;
}
}  // namespace

std::vector<std::string> DeniedDeviceNodes() { return Denied(); }

namespace linuxhost {

void RecordDeniedNode(const std::string& node)
{
    std::vector<std::string>& nodes = Denied();
    if (std::find(nodes.begin(), nodes.end(), node) == nodes.end()) nodes.push_back(node);
}

void ClearDeniedNodes() { Denied().clear(); }

}  // namespace linuxhost
}  // namespace platform
