/*
 * Owns a form's top-level window and turns its messages into calls on the toolkit's objects. The
 * constructor registers the window class, creates the window, builds the controls and lines them
 * up for the Tab key. A window property leads from each message back to the FormWindow, and
 * removing it cuts the two apart before either goes. Clicks and close requests run through
 * Application->HandleEvent, while colours, cursor and focus are settled here.
 */
#include "vcl/win32/win32_form.h"

#include <algorithm>
#include <utility>

#include "vcl/application.h"
#include "vcl/controls.h"
#include "vcl/screen.h"
#include "vcl/sysutils.h"
#include "vcl/win32/cursor.h"
#include "vcl/win32/win32_controls.h"
#include "vcl/win32/win32_text.h"

namespace vcl::win32 {
namespace {

// Marks a window as a form's and leads from it to its FormWindow.
constexpr const wchar_t* kFormProperty = L"NELD.FormWindow";
// Child identifiers start above those that dialog keys send (IDOK, IDCANCEL).
constexpr int kFirstControlId = 100;

int ColorIndexOf(SystemColor color)
{
    switch (color) {
    case SystemColor::BtnFace:
        return COLOR_BTNFACE;
    case SystemColor::WindowText:
        return COLOR_WINDOWTEXT;
    }
    return COLOR_BTNFACE;
}

// WS_VISIBLE is left out, so the window stays hidden until Show, with its controls already in
// place.
DWORD StyleOf(const FormDescription& description)
{
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
    if (description.borderIcons.systemMenu) style |= WS_SYSMENU;
    if (description.borderIcons.minimize) style |= WS_MINIMIZEBOX;
    if (description.borderIcons.maximize) style |= WS_MAXIMIZEBOX;
    if (description.borderStyle == BorderStyle::Sizeable) style |= WS_THICKFRAME;
    return style;
}

HFONT CreateFormFont(const FontDescription& font)
{
    return CreateFontW(font.height, 0, 0, 0, font.style.bold ? FW_BOLD : FW_NORMAL, font.style.italic,
                       font.style.underline, font.style.strikeOut, static_cast<DWORD>(font.charset),
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       ToWide(font.name).c_str());
}

HICON LoadIconResource(const char* name, int sizeMetric)
{
    if (name == nullptr) return nullptr;
    const int side = GetSystemMetrics(sizeMetric);
    // LR_SHARED leaves the icon in the system's ownership, so nobody here destroys it.
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), ToWide(name).c_str(), IMAGE_ICON, side, side, LR_SHARED));
}

// One window class per form class, named after it, registered once.
void RegisterFormClass(const FormDescription& description, WNDPROC windowProc)
{
    const std::wstring name = ToWide(description.className);
    WNDCLASSEXW info{};
    // A class registered earlier is kept as it is: a later form of the same class name shares its
    // icons and background.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name.c_str(), &info)) return;
    info.cbSize = sizeof info;
    info.lpfnWndProc = windowProc;
    info.hInstance = GetModuleHandleW(nullptr);
    info.hIcon = LoadIconResource(description.icon, SM_CXICON);
    info.hIconSm = LoadIconResource(description.icon, SM_CXSMICON);
    info.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour brush belongs to Windows and must not be deleted.
    info.hbrBackground = GetSysColorBrush(ColorIndexOf(description.color));
    info.lpszClassName = name.c_str();
    RegisterClassExW(&info);
}

}  // namespace

FormWindow::FormWindow(TForm& form, const FormDescription& description, bool onTaskBar)
    : form_(form),
      font_(CreateFormFont(description.font)),
      backgroundColor_(ColorIndexOf(description.color)),
      textColor_(ColorIndexOf(description.font.color))
{
    RegisterFormClass(description, &FormWindow::WindowProc);
    const DWORD style = StyleOf(description);
    const DWORD exStyle = onTaskBar ? WS_EX_APPWINDOW : 0;
    // Grows the client area to the outer window. If the frame takes 8 pixels left, right and below
    // and 31 above, a client area of 400 by 300 gives left -8, top -31, right 408 and bottom 308,
    // so the window is 416 by 339.
    RECT frame{0, 0, description.clientWidth, description.clientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    // The position is Windows' choice (poDefaultPosOnly); the size is the description's.
    CreateWindowExW(exStyle, ToWide(description.className).c_str(), ToWide(description.caption).c_str(), style,
                    CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                    nullptr, GetModuleHandleW(nullptr), this);
    // WindowProc has set window_ during the call above. It is null when creation never got that
    // far, or when WM_NCDESTROY cleared it again after a later failure.
    if (window_ == nullptr) throw Exception(std::string("Error creating window ") + description.name);
    try {
        BuildControls(description);
        OrderTabs(description);
    } catch (...) {
        // No destructor runs for an object whose constructor throws, so the window is taken down
        // here. The property goes first, which sends the messages of the destruction to
        // DefWindowProcW instead of this half-built object.
        RemovePropW(window_, kFormProperty);
        DestroyWindow(window_);
        throw;
    }
}

FormWindow::~FormWindow()
{
    // Null when Windows has already destroyed the window and WM_NCDESTROY has cleared the handle.
    if (window_ == nullptr) return;
    // The controls' components are gone by now: no message may reach them.
    RemovePropW(window_, kFormProperty);
    // Takes the control windows along while their font still exists: font_ is deleted only after
    // this body.
    DestroyWindow(window_);
}

void FormWindow::SetCaption(const std::string& caption) { SetWindowTextW(window_, ToWide(caption).c_str()); }

void FormWindow::Show() { ShowWindow(window_, SW_SHOWDEFAULT); }

FormWindow* FormWindow::FromHandle(HWND window)
{
    return window != nullptr ? static_cast<FormWindow*>(GetPropW(window, kFormProperty)) : nullptr;
}

void FormWindow::BuildControls(const FormDescription& description)
{
    int id = kFirstControlId;
    for (const ComponentDescription& row : description.components) {
        auto* control = dynamic_cast<TControl*>(form_.FindComponent(row.name));
        // Rows whose component is missing or is no TControl get no window and use up no
        // identifier: the first control built has 100, the next 101.
        if (control == nullptr) continue;
        BuiltControl built = BuildControl(row, window_, id++, font_.get());
        if (built.window == nullptr) throw Exception(std::string("Error creating window ") + row.name);
        controls_.push_back({built.window, row.componentClass, control});
        control->Attach(std::move(built.peer));
    }
}

// Tab and the dialog keys follow the order of the child windows, so the
// controls that have a tab order are lined up in it.
void FormWindow::OrderTabs(const FormDescription& description) const
{
    std::vector<std::pair<int, HWND>> byTabOrder;
    for (const ComponentDescription& row : description.components) {
        if (!row.tabOrder) continue;
        const auto found = std::find_if(controls_.begin(), controls_.end(),
                                        [&row](const Control& c) { return c.component->Name == row.name; });
        if (found != controls_.end()) byTabOrder.emplace_back(*row.tabOrder, found->window);
    }
    // Stable, so controls with equal tab orders keep the order of the description.
    std::stable_sort(byTabOrder.begin(), byTabOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Each window is placed directly behind its predecessor. Tab orders A 2, B 0, C 1 sort to B,
    // C, A; C then goes behind B, and A behind C.
    for (std::size_t i = 1; i < byTabOrder.size(); ++i)
        SetWindowPos(byTabOrder[i].second, byTabOrder[i - 1].second, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The pointer stays valid after construction, as controls_ is not changed from then on.
const FormWindow::Control* FormWindow::Find(HWND window) const
{
    for (const Control& control : controls_)
        if (control.window == window) return &control;
    return nullptr;
}

void FormWindow::Clicked(HWND button) const
{
    const Control* control = Find(button);
    // A handle that is not one of the form's controls, null included, and a control that is not a
    // button both end as null here.
    auto* pressed = control != nullptr ? dynamic_cast<TButton*>(control->component) : nullptr;
    // The native button sends nothing while disabled; the check holds for
    // a click that was already on its way when the button was disabled.
    if (pressed == nullptr || !pressed->Enabled) return;
    Application->HandleEvent([pressed] { pressed->Click(); });
}

LRESULT FormWindow::ColorStatic(HDC dc, HWND control) const
{
    // A read-only edit asks as a static text does; it keeps the field's colour.
    const Control* found = Find(control);
    const int background = found != nullptr && found->componentClass == ComponentClass::Edit ? COLOR_WINDOW
                                                                                               : backgroundColor_;
    SetTextColor(dc, GetSysColor(textColor_));
    // This colour lies behind the characters and the returned brush fills the rest, so both must
    // come from the same index. A disabled edit asks through this message too.
    SetBkColor(dc, GetSysColor(background));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

void FormWindow::FocusControl() const
{
    // The remembered control may have been destroyed or disabled since, and its handle may even
    // have been reused; IsChild makes sure that it is still in this window. Otherwise the first
    // tab stop takes the focus.
    const bool canReturn = lastFocus_ != nullptr && IsWindow(lastFocus_) && IsChild(window_, lastFocus_) &&
                           IsWindowEnabled(lastFocus_);
    const HWND target = canReturn ? lastFocus_ : GetNextDlgTabItem(window_, nullptr, FALSE);
    if (target != nullptr) SetFocus(target);
}

LRESULT CALLBACK FormWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The creation parameter is the FormWindow itself. It is linked to its window here because
    // more messages arrive before CreateWindowExW returns.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetPropW(window, kFormProperty, self);
    }
    // Null for messages that come before WM_NCCREATE or after the property is removed; these get
    // the default handling.
    FormWindow* self = FromHandle(window);
    return self != nullptr ? self->HandleMessage(window, message, wParam, lParam)
                           : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT FormWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // BN_CLICKED is 0, so commands that are no clicks can pass this test as well. Clicked
        // sorts them out by the window in lParam.
        if (HIWORD(wParam) == BN_CLICKED) Clicked(reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_CTLCOLORSTATIC:
        return ColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_CTLCOLORBTN:
        return reinterpret_cast<LRESULT>(GetSysColorBrush(backgroundColor_));
    case WM_SETCURSOR:
        // Over the client area and every control in it; the frame keeps its own cursors.
        if (LOWORD(lParam) == HTCLIENT && Screen->Cursor != crDefault) {
            ::SetCursor(CursorOf(Screen->Cursor));
            // Controls offer this message to their parent before setting their own cursor; TRUE
            // ends it there, so the cursor holds over them as well.
            return TRUE;
        }
        break;
    case WM_CLOSE:
        // A close request, not a close: the application decides when the window goes.
        Application->HandleEvent([this] { form_.Close(); });
        // Not passed on, because DefWindowProcW would destroy the window at once.
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            // If the focus is on no control of this window, the one remembered before is kept.
            if (focus != nullptr && IsChild(window, focus)) lastFocus_ = focus;
        }
        break;
    // On activation DefWindowProcW gives the focus to the window itself, and this hands it on to a
    // control.
    case WM_SETFOCUS:
        FocusControl();
        return 0;
    case WM_NCDESTROY:
        RemovePropW(window, kFormProperty);
        // Keeps the destructor from destroying the window a second time.
        window_ = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace vcl::win32
