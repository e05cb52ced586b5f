// A native control as the conformance table reads it, alike for the window
// in this process and for a program's window driven from outside.
#pragma once

#include <windows.h>

#include "native_form.h"
#include "ui/form_description.h"
#include "vcl/win32/win32_text.h"
#include "window_conformance.h"

namespace conformance {

inline ShownControl NativeShownControl(HWND control, HWND form)
{
    ShownControl shown;
    shown.enabled = IsWindowEnabled(control) != FALSE;
    shown.text = native::Utf8TextOf(control);
    shown.readOnly = (GetWindowLongW(control, GWL_STYLE) & ES_READONLY) != 0;
    shown.bounds = native::BoundsOf(control, form);
    return shown;
}

// A label of `text` as wide and high as the form's font measures it.
inline vcl::Bounds NativeLabelSize(const char* text)
{
    const SIZE size = native::TextExtentOf(vcl::win32::ToWide(text), TFORM1.font);
    return {0, 0, size.cx, size.cy};
}

}  // namespace conformance
