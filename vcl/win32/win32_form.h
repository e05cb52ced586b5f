// The top-level window of one form, with the control windows inside it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "vcl/forms.h"
#include "vcl/toolkit.h"
#include "vcl/win32/win32_handles.h"

namespace vcl::win32 {

class FormWindow : public FormPeer {
public:
    // `onTaskBar`: the window owns its taskbar button (the main form).
    // Throws Exception when Windows refuses the window.
    FormWindow(TForm& form, const FormDescription& description, bool onTaskBar);
    ~FormWindow() override;
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    void SetCaption(const std::string& caption) override;
    void Show() override;

    // The form whose window `window` is; null for any other window.
    static FormWindow* FromHandle(HWND window);

private:
    struct Control {
        HWND window;
        ComponentClass componentClass;
        TComponent* component;
    };

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    void BuildControls(const FormDescription& description);
    void OrderTabs(const FormDescription& description) const;
    const Control* Find(HWND window) const;
    void Clicked(HWND button) const;
    LRESULT ColorStatic(HDC dc, HWND control) const;
    void FocusControl() const;

    TForm& form_;
    UniqueFont font_;
    int backgroundColor_;
    int textColor_;
    HWND window_ = nullptr;
    HWND lastFocus_ = nullptr;  // the control that had the focus when the window was last deactivated
    std::vector<Control> controls_;
};

}  // namespace vcl::win32
