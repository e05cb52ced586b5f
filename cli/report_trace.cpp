#include "cli/report_trace.h"

#include <cstdint>
#include <cstring>

namespace cli {
namespace {

// Entry points are plain function pointers; they reach the trace through this.
ReportTrace* active = nullptr;

BOOLEAN PLATFORM_API TracedGetFeature(HANDLE device, PVOID report, ULONG length)
{
    return active != nullptr ? active->GetFeature(device, report, length) : 0;
}

BOOLEAN PLATFORM_API TracedSetFeature(HANDLE device, PVOID report, ULONG length)
{
    return active != nullptr ? active->SetFeature(device, report, length) : 0;
}

}  // namespace

ReportTrace::ReportTrace(platform::Backend& inner, std::FILE* out) : inner_(inner), out_(out) { active = this; }

ReportTrace::~ReportTrace()
{
    if (active == this) active = nullptr;
}

FARPROC ReportTrace::GetProcAddress(HMODULE module, LPCSTR procName)
{
    const FARPROC entry = inner_.GetProcAddress(module, procName);
    if (entry == nullptr) return nullptr;
    if (std::strcmp(procName, "HidD_GetFeature") == 0) {
        innerGet_ = EntryPointCast<HidD_GetFeature_t>(entry);
        return EntryPointCast<FARPROC>(&TracedGetFeature);
    }
    if (std::strcmp(procName, "HidD_SetFeature") == 0) {
        innerSet_ = EntryPointCast<HidD_SetFeature_t>(entry);
        return EntryPointCast<FARPROC>(&TracedSetFeature);
    }
    return entry;
}

BOOLEAN ReportTrace::GetFeature(HANDLE device, PVOID report, ULONG length)
{
    const BOOLEAN ok = innerGet_ != nullptr ? innerGet_(device, report, length) : 0;
    if (ok) Write("get", report, length);
    return ok;
}

BOOLEAN ReportTrace::SetFeature(HANDLE device, PVOID report, ULONG length)
{
    const BOOLEAN ok = innerSet_ != nullptr ? innerSet_(device, report, length) : 0;
    if (ok) Write("set", report, length);
    return ok;
}

void ReportTrace::Write(const char* direction, const void* report, ULONG length)
{
    const auto* bytes = static_cast<const std::uint8_t*>(report);
    std::fprintf(out_, "%s ", direction);
    for (ULONG i = 0; i < length; ++i) std::fprintf(out_, "%02x", bytes[i]);
    std::fputc('\n', out_);
}

}  // namespace cli
