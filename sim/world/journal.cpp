/*
 * Turns the recorded calls into things a test can compare: a count, the details of one kind of
 * call, or the whole sequence as text.
 */
#include "sim/world/journal.h"

namespace sim {

const char* Name(Call call)
{
    switch (call) {
    case Call::LoadLibrary: return "LoadLibraryA";
    case Call::GetProcAddress: return "GetProcAddress";
    case Call::GetHidGuid: return "HidD_GetHidGuid";
    case Call::GetClassDevs: return "SetupDiGetClassDevsA";
    case Call::EnumInterface: return "SetupDiEnumDeviceInterfaces";
    case Call::InterfaceDetail: return "SetupDiGetDeviceInterfaceDetailA";
    case Call::DestroyList: return "SetupDiDestroyDeviceInfoList";
    case Call::Open: return "CreateFileA";
    case Call::Close: return "CloseHandle";
    case Call::ManufacturerString: return "HidD_GetManufacturerString";
    case Call::ProductString: return "HidD_GetProductString";
    case Call::GetFeature: return "HidD_GetFeature";
    case Call::SetFeature: return "HidD_SetFeature";
    case Call::Sleep: return "Sleep";
    case Call::Beep: return "Beep";
    case Call::MessageBeep: return "MessageBeep";
    case Call::Ui: return "ui";
    }
    // Reached only by a value outside the enumerators, since each of them has a case above. A new
    // Call needs its own case here, or ToString prints it as a question mark.
    return "?";
}

std::size_t Journal::Count(Call call) const
{
    std::size_t n = 0;
    for (const Entry& e : entries_) n += e.call == call ? 1 : 0;
    return n;
}

std::vector<std::string> Journal::Details(Call call) const
{
    std::vector<std::string> details;
    for (const Entry& e : entries_)
        if (e.call == call) details.push_back(e.detail);
    return details;
}

std::string Journal::ToString() const
{
    std::string text;
    // One line per entry, in the order recorded. A failed Open with detail "x" reads "CreateFileA
    // x -> failed"; a successful Close without detail is just "CloseHandle".
    for (const Entry& e : entries_) {
        text += Name(e.call);
        if (!e.detail.empty()) text += " " + e.detail;
        if (!e.ok) text += " -> failed";
        text += "\n";
    }
    return text;
}

}  // namespace sim
