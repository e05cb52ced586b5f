// The Win32 backend: native windows and controls, the Windows message loop,
// the common file dialog and a message box for exceptions.
#pragma once

#include <windows.h>

#include "vcl/toolkit.h"

namespace vcl::win32 {

class Win32Toolkit : public Toolkit {
public:
    void Initialize() override;
    void SetMainFormOnTaskBar(bool onTaskBar) override;
    std::unique_ptr<FormPeer> BuildForm(TForm& form, const FormDescription& description) override;
    // A GetMessage loop that ends at WM_QUIT, or once the application has been
    // terminated and the message that did it has been handled.
    void Run(TForm& mainForm) override;
    // Dispatches what is waiting, PeekMessage by PeekMessage, and returns.
    void ProcessMessages() override;
    // Posts WM_QUIT, once per run.
    void Terminate() override;
    void SetCursor(TCursor cursor) override;
    std::optional<std::u16string> ExecuteOpenDialog(const TOpenDialog& dialog) override;
    // A message box titled with the program's name, as the application's title is by default.
    void ShowException(const std::string& message) override;

private:
    void Dispatch(MSG& message);
    void QuitReceived();

    bool mainFormOnTaskBar_ = false;
    bool quitPosted_ = false;
};

}  // namespace vcl::win32
