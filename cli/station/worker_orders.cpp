#include "cli/station/worker_orders.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "cli/outputs/json_line.h"
#include "cli/outputs/json_output.h"
#include "host/console.h"
#include "host/parent_watch.h"

namespace cli {
namespace {

constexpr int kKeyDigits = 32;
// Room for an image name as long as a path may be, and the rest of the line.
constexpr std::size_t kLongestSettingsLine = 64 * 1024;
constexpr const char* kHexDigits = "0123456789abcdef";
constexpr int kHexBase = 16;

WorkerRole Refused()
{
    WorkerRole role;
    role.problem = std::string(WORKER_VARIABLE) + " is set, but no `neld update --all` started this process as its worker";
    return role;
}

}  // namespace

std::string NewWorkerKey()
{
    std::random_device random;
    std::uniform_int_distribution<int> digit(0, kHexBase - 1);
    std::string key;
    for (int i = 0; i < kKeyDigits; ++i) key += kHexDigits[digit(random)];
    return key;
}

std::string WorkerOrdersLine(const std::string& key, const WorkerOrders& orders)
{
    return Json{{"key", key},
                {"image_name", orders.imageName},
                {"identify_first", orders.identifyFirst},
                {"attempt", orders.attempt},
                {"parent", host::ThisProcessId()}}
               .dump() +
           '\n';
}

WorkerRole ReadWorkerRole(std::FILE* input)
{
    const char* key = std::getenv(WORKER_VARIABLE);
    if (key == nullptr) return {};
    if (*key == '\0' || host::IsTerminal(input)) return Refused();
    std::string line;
    if (!host::ReadStandardInputLine(line, kLongestSettingsLine)) return Refused();
    const std::optional<Json> orders = ParseJsonLine(line);
    if (!orders || StringField(*orders, "key") != std::string(key)) return Refused();
    const std::optional<std::string> imageName = StringField(*orders, "image_name");
    const auto identifyFirst = orders->find("identify_first");
    const std::optional<int> attempt = IntegerField(*orders, "attempt", 0, INT_MAX);
    const auto parent = orders->find("parent");
    if (!imageName || identifyFirst == orders->end() || !identifyFirst->is_boolean() || !attempt ||
        parent == orders->end() || !parent->is_number_unsigned() || parent->get<std::uint64_t>() == 0 ||
        parent->get<std::uint64_t>() > UINT32_MAX)
        return Refused();
    WorkerRole role;
    role.worker = true;
    role.orders = {*imageName, identifyFirst->get<bool>(), static_cast<unsigned>(*attempt), parent->get<std::uint32_t>()};
    return role;
}

}  // namespace cli
