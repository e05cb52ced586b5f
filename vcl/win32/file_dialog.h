// The modal file-open dialog of Windows' common dialogs.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "vcl/dialogs.h"

namespace vcl::win32 {

// Shows `dialog` owned by `owner`; the confirmed name, or none when cancelled.
// The named file and its folder need not exist.
std::optional<std::u16string> ShowOpenDialog(HWND owner, const TOpenDialog& dialog);

}  // namespace vcl::win32
