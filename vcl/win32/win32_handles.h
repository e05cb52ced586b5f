// Owners for the GDI and window handles the backend creates.
#pragma once

#include <windows.h>

namespace vcl::win32 {

class UniqueFont {
public:
    explicit UniqueFont(HFONT font = nullptr) : font_(font) {}
    ~UniqueFont()
    {
        if (font_ != nullptr) DeleteObject(font_);
    }
    UniqueFont(const UniqueFont&) = delete;
    UniqueFont& operator=(const UniqueFont&) = delete;

    HFONT get() const { return font_; }

private:
    HFONT font_;
};

// A window's device context with `font` selected, for measuring text.
class MeasuringContext {
public:
    MeasuringContext(HWND window, HFONT font) : window_(window), dc_(GetDC(window))
    {
        previous_ = SelectObject(dc_, font);
    }
    ~MeasuringContext()
    {
        SelectObject(dc_, previous_);
        ReleaseDC(window_, dc_);
    }
    MeasuringContext(const MeasuringContext&) = delete;
    MeasuringContext& operator=(const MeasuringContext&) = delete;

    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace vcl::win32
