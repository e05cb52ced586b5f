// The native controls behind the toolkit's controls: one child window each,
// built from its row of the form description.
#pragma once

#include <windows.h>

#include <memory>

#include "vcl/form_description.h"
#include "vcl/toolkit.h"

namespace vcl::win32 {

// The window class a kind of control is built with; null for the file dialog,
// which has no window of its own.
const wchar_t* WindowClassOf(ComponentClass componentClass);

struct BuiltControl {
    HWND window = nullptr;
    std::unique_ptr<ControlPeer> peer;
};

// Creates the control of `row` as the child `id` of `parent`, placed, filled
// and enabled as the row says, in `font`. Buttons and the edit are tab stops
// when the row gives them a tab order; a progress bar never takes the focus.
BuiltControl BuildControl(const ComponentDescription& row, HWND parent, int id, HFONT font);

}  // namespace vcl::win32
