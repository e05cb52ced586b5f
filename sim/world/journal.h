// Every call into the simulated platform, in order, so tests can assert on
// what the program did and in which order. A window toolkit handed the
// journal writes its control writes into the same order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sim {

enum class Call {
    LoadLibrary,
    GetProcAddress,
    GetHidGuid,
    GetClassDevs,
    EnumInterface,
    InterfaceDetail,
    DestroyList,
    Open,
    Close,
    ManufacturerString,
    ProductString,
    GetFeature,
    SetFeature,
    Sleep,
    Beep,
    MessageBeep,
    Ui,  // not a platform call: a window toolkit's write, by a toolkit handed this journal
};

const char* Name(Call call);

struct Entry {
    Call call;
    std::string detail;  // path, hex report bytes, milliseconds, control text...
    bool ok = true;
};

class Journal {
public:
    bool recording = true;  // off for programs, which never read it back

    void Record(Call call, std::string detail = {}, bool ok = true)
    {
        if (recording) entries_.push_back({call, std::move(detail), ok});
    }
    const std::vector<Entry>& Entries() const { return entries_; }
    std::size_t Count(Call call) const;
    std::vector<std::string> Details(Call call) const;
    void Clear() { entries_.clear(); }
    std::string ToString() const;

private:
    std::vector<Entry> entries_;
};

}  // namespace sim
