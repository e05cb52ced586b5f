/*
 * Reads windows and works dialogs through plain window messages and handles, so the same calls
 * serve this process and another. Top-level windows are found by process and then by caption or
 * dialog class; controls are found by walking children, by class and text, or by dialog
 * identifier. Reading sends messages and waits for the reply, while pressing a button only posts
 * one, so a dialog may still be open when the call returns. No state is kept between calls.
 */
#include "native_form.h"

#include <vector>

#include "vcl/win32/win32_text.h"

namespace native {
namespace {

constexpr int kClassNameCapacity = 256;
constexpr const wchar_t* kDialogClass = L"#32770";
// Control identifiers of the common file dialog and the message box.
constexpr int kFileTypeBox = 0x470;
constexpr int kReadOnlyBox = 0x410;
constexpr int kMessageText = 0xFFFF;

// Windows ignores case in class names, so the comparison does too.
bool SameClass(const std::wstring& a, const std::wstring& b) { return lstrcmpiW(a.c_str(), b.c_str()) == 0; }

// Returning TRUE keeps the enumeration going; FALSE would end it at the first window.
BOOL CALLBACK CollectChild(HWND child, LPARAM found)
{
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
    return TRUE;
}

// EnumChildWindows also goes into children of children, unlike ChildrenOf, which stays on the
// first level.
std::vector<HWND> DescendantsOf(HWND window)
{
    std::vector<HWND> found;
    EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&found));
    return found;
}

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM found)
{
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}

std::vector<HWND> TopLevelOf(DWORD processId)
{
    std::vector<HWND> all;
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&all));
    std::vector<HWND> ofProcess;
    for (const HWND window : all) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (processId == 0 || owner == processId) ofProcess.push_back(window);
    }
    return ofProcess;
}

// CB_GETLBTEXTLEN answers CB_ERR, which is negative, for an index out of range; that gives an
// empty string. The length leaves out the terminator, hence the extra character.
std::wstring ComboEntry(HWND box, int index)
{
    const LRESULT length = SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return {};
    std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

}  // namespace

// An open dialog has no control on the form, so its class is empty and matches no child.
std::wstring ExpectedClassOf(vcl::ComponentClass componentClass)
{
    switch (componentClass) {
    case vcl::ComponentClass::Label:
        return L"Static";
    case vcl::ComponentClass::Button:
        return L"Button";
    case vcl::ComponentClass::Edit:
        return L"Edit";
    case vcl::ComponentClass::ProgressBar:
        return L"msctls_progress32";
    case vcl::ComponentClass::OpenDialog:
        return {};
    }
    return {};
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[kClassNameCapacity] = {};
    GetClassNameW(window, name, kClassNameCapacity);
    return name;
}

std::wstring TextOf(HWND window)
{
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1, L'\0');
    // The size passed counts the terminator: a 5-character text gets a buffer of 6.
    SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

std::string Utf8TextOf(HWND window) { return vcl::win32::ToUtf8(TextOf(window)); }

vcl::Bounds BoundsOf(HWND control, HWND form)
{
    RECT r{};
    GetWindowRect(control, &r);
    // Treats the RECT as its two corner points and maps both from the screen (null) to the form.
    // With the client area at (100, 200), a control at (110, 220)-(185, 245) becomes {10, 20, 75,
    // 25}.
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

SIZE ClientSizeOf(HWND form)
{
    RECT r{};
    GetClientRect(form, &r);
    return {r.right - r.left, r.bottom - r.top};
}

std::vector<HWND> ChildrenOf(HWND form)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(form, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// Takes the first child in z-order that fits each row. A matched child is not set aside, so rows
// of the same class are told apart only by their texts, and a row without a text gets the first
// child of its class.
std::map<std::string, HWND> MatchControls(HWND form, const vcl::FormDescription& description)
{
    std::map<std::string, HWND> matched;
    const std::vector<HWND> children = ChildrenOf(form);
    for (const vcl::ComponentDescription& row : description.components) {
        if (!row.bounds) continue;
        for (const HWND child : children) {
            if (!SameClass(ClassOf(child), ExpectedClassOf(row.componentClass))) continue;
            if (row.text != nullptr && Utf8TextOf(child) != row.text) continue;
            matched[row.name] = child;
            break;
        }
    }
    return matched;
}

SIZE TextExtentOf(const std::wstring& text, const vcl::FontDescription& font)
{
    const HFONT measured = CreateFontW(font.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                       static_cast<DWORD>(font.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                       DEFAULT_QUALITY, DEFAULT_PITCH, vcl::win32::ToWide(font.name).c_str());
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(screen, measured);
    SIZE extent{};
    GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &extent);
    // A font must not be deleted while a device context has it selected, so the previous one goes
    // back first.
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    DeleteObject(measured);
    return extent;
}

HWND FindTopLevel(DWORD processId, const std::wstring& caption)
{
    for (const HWND window : TopLevelOf(processId))
        if (TextOf(window) == caption) return window;
    return nullptr;
}

namespace dialog {

HWND FindShowing(DWORD processId)
{
    for (const HWND window : TopLevelOf(processId))
        if (IsWindowVisible(window) && ClassOf(window) == kDialogClass) return window;
    return nullptr;
}

// Without such a box the count is not positive and the list stays empty.
std::vector<std::wstring> FileTypesOf(HWND fileDialog)
{
    const HWND box = GetDlgItem(fileDialog, kFileTypeBox);
    std::vector<std::wstring> entries;
    const LRESULT count = SendMessageW(box, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) entries.push_back(ComboEntry(box, i));
    return entries;
}

// CB_GETCURSEL gives -1 when no entry is selected.
int SelectedFileTypeOf(HWND fileDialog)
{
    return static_cast<int>(SendMessageW(GetDlgItem(fileDialog, kFileTypeBox), CB_GETCURSEL, 0, 0));
}

bool ReadOnlyBoxShown(HWND fileDialog)
{
    const HWND box = GetDlgItem(fileDialog, kReadOnlyBox);
    return box != nullptr && IsWindowVisible(box);
}

void TypeNameAndOpen(HWND fileDialog, const std::wstring& name)
{
    // The file-name field is the dialog's one edit (inside a combo box on most versions).
    for (const HWND child : DescendantsOf(fileDialog)) {
        if (!SameClass(ClassOf(child), L"Edit") || !IsWindowVisible(child)) continue;
        // Sent, not posted: the name is in the field before the posted OK is handled.
        SendMessageW(child, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
        break;
    }
    PressOk(fileDialog);
}

// Posts what a click on the button would send its dialog. The dialog handles it later in its own
// message loop, so this can be called from a timer callback running inside that loop.
void Cancel(HWND dialog)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
}

void PressOk(HWND dialog)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

// A dialog without that text control gives an empty string.
std::wstring MessageOf(HWND messageBox)
{
    const HWND text = GetDlgItem(messageBox, kMessageText);
    return text != nullptr ? TextOf(text) : std::wstring();
}

}  // namespace dialog
}  // namespace native
