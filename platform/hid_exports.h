// A backend's HID.DLL: its entry points by name, as GetProcAddress hands them out.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/win_types.h"

namespace platform {

struct HidExport {
    const char* name;
    FARPROC entry;
};

template <typename F>
FARPROC AsFarProc(F f)
{
    return EntryPointCast<FARPROC>(f);
}

// The entry named `name` (case-sensitive, as GetProcAddress is), or null.
template <std::size_t N>
FARPROC FindExport(const HidExport (&exports)[N], const char* name)
{
    if (name == nullptr) return nullptr;
    for (const HidExport& e : exports)
        if (std::strcmp(e.name, name) == 0) return e.entry;
    return nullptr;
}

}  // namespace platform
