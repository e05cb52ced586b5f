#include "vcl/win32/win32_toolkit.h"

#include <commctrl.h>

#include <vector>

#include "vcl/application.h"
#include "vcl/win32/cursor.h"
#include "vcl/win32/file_dialog.h"
#include "vcl/win32/win32_form.h"
#include "vcl/win32/win32_text.h"

namespace vcl {

Toolkit& NativeToolkit()
{
    static win32::Win32Toolkit toolkit;
    return toolkit;
}

namespace win32 {
namespace {

constexpr DWORD kModulePathCapacity = 32768;

void RegisterCommonControls()
{
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&classes);
}

// The program's name, which titles its message boxes: its executable's file
// name without the extension.
std::wstring ProgramTitle()
{
    std::vector<wchar_t> path(kModulePathCapacity, L'\0');
    GetModuleFileNameW(nullptr, path.data(), kModulePathCapacity);
    std::wstring name = path.data();
    const std::size_t folder = name.find_last_of(L"\\/");
    if (folder != std::wstring::npos) name.erase(0, folder + 1);
    const std::size_t extension = name.rfind(L'.');
    if (extension != std::wstring::npos) name.erase(extension);
    return name;
}

}  // namespace

void Win32Toolkit::Initialize() { RegisterCommonControls(); }

void Win32Toolkit::SetMainFormOnTaskBar(bool onTaskBar) { mainFormOnTaskBar_ = onTaskBar; }

std::unique_ptr<FormPeer> Win32Toolkit::BuildForm(TForm& form, const FormDescription& description)
{
    RegisterCommonControls();  // a form may be built without Initialize
    const bool isMainForm = Application->MainForm() == nullptr;
    return std::make_unique<FormWindow>(form, description, isMainForm && mainFormOnTaskBar_);
}

void Win32Toolkit::Run(TForm& /*mainForm*/)
{
    MSG message{};
    while (!Application->Terminated()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            QuitReceived();
            break;
        }
        if (got < 0) break;
        Dispatch(message);
    }
    // A quit still pending would end the next run before it began.
    PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    quitPosted_ = false;
}

void Win32Toolkit::ProcessMessages()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            QuitReceived();
            continue;
        }
        Dispatch(message);
    }
}

void Win32Toolkit::Terminate()
{
    if (quitPosted_) return;
    quitPosted_ = true;
    PostQuitMessage(0);
}

// The quit was taken from the queue: the application ends once the running
// handler returns, and no second quit is posted for it.
void Win32Toolkit::QuitReceived()
{
    quitPosted_ = true;
    Application->Terminate();
}

void Win32Toolkit::Dispatch(MSG& message)
{
    // Tab, the arrow keys and the space bar work in a form as in a dialog.
    const HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (FormWindow::FromHandle(root) != nullptr && IsDialogMessageW(root, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void Win32Toolkit::SetCursor(TCursor cursor)
{
    // At once; WM_SETCURSOR keeps it while the mouse moves over the forms.
    ::SetCursor(CursorOf(cursor));
}

std::optional<std::u16string> Win32Toolkit::ExecuteOpenDialog(const TOpenDialog& dialog)
{
    return ShowOpenDialog(GetActiveWindow(), dialog);
}

void Win32Toolkit::ShowException(const std::string& message)
{
    MessageBoxW(GetActiveWindow(), ToWide(message).c_str(), ProgramTitle().c_str(), MB_OK | MB_ICONSTOP);
}

}  // namespace win32
}  // namespace vcl
