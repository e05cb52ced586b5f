#include "vcl/win32/win32_controls.h"

#include <commctrl.h>

#include "vcl/controls.h"
#include "vcl/win32/win32_handles.h"
#include "vcl/win32/win32_text.h"

namespace vcl::win32 {
namespace {

class WindowPeer : public ControlPeer {
public:
    explicit WindowPeer(HWND window) : window_(window) {}
    // A disabled window takes neither mouse nor keyboard input. Windows drops
    // the focus of a window it disables; the next control in tab order takes
    // it, so the keyboard keeps working.
    void SetEnabled(bool enabled) override
    {
        // Asked before the window is disabled, as the focus may be gone afterwards.
        const bool hadFocus = GetFocus() == window_;
        EnableWindow(window_, enabled ? TRUE : FALSE);
        if (enabled || !hadFocus) return;
        // With no other tab stop able to take the focus, the search can come back to this window
        // or to null; the focus is then left alone.
        const HWND next = GetNextDlgTabItem(GetParent(window_), window_, FALSE);
        if (next != nullptr && next != window_) SetFocus(next);
    }
    void SetText(const std::string& text) override { SetWindowTextW(window_, ToWide(text).c_str()); }

protected:
    HWND window_;
};

// A label sizes itself to its text (AutoSize), keeping its top-left corner.
// It grows before it takes the text, and is painted again whole after: the
// text set at the old width would stay cut there ("Ошибка" without its code).
class LabelPeer : public WindowPeer {
public:
    // The font is borrowed and must outlive the label, since every change of text measures with
    // it.
    LabelPeer(HWND window, HFONT font) : WindowPeer(window), font_(font) {}

    void SetText(const std::string& text) override
    {
        FitToText(ToWide(text));
        WindowPeer::SetText(text);
        InvalidateRect(window_, nullptr, TRUE);
    }

    void FitToText(std::wstring text)
    {
        // An empty label keeps the height of a line, as a space has it.
        if (text.empty()) text = L" ";
        // DrawTextW measures with the font selected in the device context, not with the one the
        // control was sent.
        const MeasuringContext context(window_, font_);
        RECT extent{};
        // DT_CALCRECT draws nothing and only stretches the rectangle. Its left and top stay 0, so
        // right and bottom are the width and height of the text.
        DrawTextW(context.get(), text.c_str(), -1, &extent, DT_CALCRECT | DT_EXPANDTABS);
        SetWindowPos(window_, nullptr, 0, 0, extent.right, extent.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

private:
    HFONT font_;
};

class EditPeer : public WindowPeer {
public:
    using WindowPeer::WindowPeer;
    void SetReadOnly(bool readOnly) override { SendMessageW(window_, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0); }
};

class ProgressBarPeer : public WindowPeer {
public:
    using WindowPeer::WindowPeer;
    // The bar itself keeps the position within its range.
    void SetPosition(int position) override { SendMessageW(window_, PBM_SETPOS, static_cast<WPARAM>(position), 0); }
};

struct WindowStyle {
    DWORD style = 0;
    DWORD exStyle = 0;
};

WindowStyle StyleOf(const ComponentDescription& row)
{
    WindowStyle s{WS_CHILD | WS_VISIBLE | (row.enabled ? 0u : static_cast<DWORD>(WS_DISABLED))};
    // Only buttons and edits look at this; a tab order on another kind of row adds no style.
    const bool tabStop = row.tabOrder.has_value();
    switch (row.componentClass) {
    case ComponentClass::Label:
        s.style |= SS_LEFT;
        break;
    case ComponentClass::Button:
        s.style |= BS_PUSHBUTTON | (tabStop ? WS_TABSTOP : 0u);
        break;
    case ComponentClass::Edit:
        s.style |= ES_LEFT | ES_AUTOHSCROLL | (row.readOnly ? ES_READONLY : 0u) | (tabStop ? WS_TABSTOP : 0u);
        s.exStyle |= WS_EX_CLIENTEDGE;
        break;
    case ComponentClass::ProgressBar:
    case ComponentClass::OpenDialog:
        break;
    }
    return s;
}

}  // namespace

const wchar_t* WindowClassOf(ComponentClass componentClass)
{
    switch (componentClass) {
    case ComponentClass::Label:
        return L"STATIC";
    case ComponentClass::Button:
        return L"BUTTON";
    case ComponentClass::Edit:
        return L"EDIT";
    case ComponentClass::ProgressBar:
        return PROGRESS_CLASSW;
    case ComponentClass::OpenDialog:
        return nullptr;
    }
    return nullptr;
}

BuiltControl BuildControl(const ComponentDescription& row, HWND parent, int id, HFONT font)
{
    const wchar_t* windowClass = WindowClassOf(row.componentClass);
    // A row without a window class or bounds gives an empty result, the same as a failed creation.
    // FormWindow::BuildControls throws on it.
    if (windowClass == nullptr || !row.bounds) return {};

    const WindowStyle style = StyleOf(row);
    const Bounds& b = *row.bounds;
    const std::wstring text = row.text != nullptr ? ToWide(row.text) : std::wstring();
    const HWND window = CreateWindowExW(style.exStyle, windowClass, text.c_str(), style.style, b.left, b.top, b.width,
                                        b.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                        GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) return {};
    // A new control starts with the system font. No redraw is asked for, as the form is still
    // hidden while its controls are built.
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    BuiltControl built{window, nullptr};
    switch (row.componentClass) {
    case ComponentClass::Label: {
        auto label = std::make_unique<LabelPeer>(window, font);
        // The text went in at creation, not through SetText, so the label is fitted here once; the
        // row's width and height give way to the text's.
        label->FitToText(text);
        built.peer = std::move(label);
        break;
    }
    case ComponentClass::Edit:
        built.peer = std::make_unique<EditPeer>(window);
        break;
    case ComponentClass::ProgressBar:
        // The range comes first, because the bar holds any position within the range it has at
        // that time.
        SendMessageW(window, PBM_SETRANGE32, TProgressBar::Min, TProgressBar::Max);
        SendMessageW(window, PBM_SETPOS, TProgressBar::Min, 0);
        built.peer = std::make_unique<ProgressBarPeer>(window);
        break;
    case ComponentClass::Button:
    // Not reached for the file dialog, whose null window class ended the method above.
    case ComponentClass::OpenDialog:
        built.peer = std::make_unique<WindowPeer>(window);
        break;
    }
    return built;
}

}  // namespace vcl::win32
