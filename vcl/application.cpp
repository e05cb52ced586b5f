#include "vcl/application.h"

#include <exception>

namespace vcl {
namespace {

TApplication& TheApplication()
{
    static TApplication application;
    return application;
}

}  // namespace

TApplication* const Application = &TheApplication();

// Asking for the backend here makes it exist before this object, and so be
// destroyed after it: the native windows go while their toolkit is still there.
TApplication::TApplication() : TComponent(nullptr), toolkit_(NativeToolkit())
{
    MainFormOnTaskBar.OnWrite([this](bool onTaskBar) { toolkit_.SetMainFormOnTaskBar(onTaskBar); });
}

TApplication::~TApplication() { DestroyForms(); }

void TApplication::Run()
{
    if (mainForm_ == nullptr) return;
    mainForm_->Show();
    toolkit_.Run(*mainForm_);
}

void TApplication::Terminate()
{
    terminated_ = true;
    toolkit_.Terminate();
}

void TApplication::HandleEvent(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const Exception& exception) {
        ShowException(exception);
    } catch (const std::exception& exception) {
        ShowException(Exception(exception.what()));
    } catch (...) {
        ShowException(Exception(""));
    }
}

void TApplication::DestroyForms()
{
    mainForm_ = nullptr;
    forms_.clear();
    terminated_ = false;
}

void TApplication::Adopt(std::unique_ptr<TForm> form)
{
    if (mainForm_ == nullptr) mainForm_ = form.get();
    forms_.push_back(std::move(form));
}

int RunProgram(int (*entry)())
{
    const int code = entry();
    Application->DestroyForms();
    NativeToolkit().Shutdown();
    return code;
}

}  // namespace vcl
