// The handles a Win32 stand-in hands out: each is the address of what it
// stands for, and only an address handed out here and not yet closed is ever
// followed, since callers pass handles back as bare pointers.
#pragma once

#include <cstddef>
#include <map>
#include <memory>

#include "platform/win_types.h"

namespace platform::stand_in {

template <typename T>
class HandleTable {
public:
    HANDLE Add(std::unique_ptr<T> entry)
    {
        const HANDLE handle = entry.get();
        entries_.emplace(handle, std::move(entry));
        return handle;
    }

    // What `handle` stands for, or null when it is not one of ours.
    T* Find(HANDLE handle) const
    {
        const auto it = entries_.find(handle);
        return it != entries_.end() ? it->second.get() : nullptr;
    }

    BOOL Remove(HANDLE handle) { return entries_.erase(handle) == 1 ? TRUE : FALSE; }

    std::size_t Count() const { return entries_.size(); }

    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (const auto& entry : entries_) visit(*entry.second);
    }

private:
    std::map<HANDLE, std::unique_ptr<T>> entries_;
};

}  // namespace platform::stand_in
