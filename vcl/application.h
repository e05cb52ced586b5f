// The application object: creates the forms, runs the message loop and shows
// the exceptions that reach it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "vcl/components.h"
#include "vcl/bound_form_description.h"
#include "vcl/forms.h"
#include "vcl/property.h"
#include "vcl/sysutils.h"
#include "vcl/toolkit.h"

namespace vcl {

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    void Initialize() { toolkit_.Initialize(); }

    Property<bool> MainFormOnTaskBar{false};

    // Builds a `Form` from its bound form description and stores it in
    // `*reference`; the first form created is the main form.
    template <class Form>
    void CreateForm(Form** reference);

    // Runs the message loop until the main form has been closed.
    void Run();
    void ProcessMessages() { toolkit_.ProcessMessages(); }
    void Terminate();
    bool Terminated() const { return terminated_; }

    void ShowException(const Exception& exception) { toolkit_.ShowException(exception.Message); }

    // Runs one event handler as the message loop does: an exception it
    // throws is shown, and the loop goes on.
    void HandleEvent(const std::function<void()>& handler);

    TForm* MainForm() const { return mainForm_; }

    // What program end does: the forms go, and a new run could begin.
    void DestroyForms();

private:
    void Adopt(std::unique_ptr<TForm> form);

    Toolkit& toolkit_;  // first, so the backend outlives every form it built
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
};

extern TApplication* const Application;

// Runs a program's entry function and then ends the application as program
// end does: the forms go, then the toolkit's own objects. This happens before
// the entry's caller returns because a toolkit such as Qt cannot be taken down
// by static finalisation.
int RunProgram(int (*entry)());

template <class Form>
void TApplication::CreateForm(Form** reference)
{
    auto form = std::make_unique<Form>(this);
    DescriptionOf<Form>().Load(*form, toolkit_);
    *reference = form.get();
    Adopt(std::move(form));
}

}  // namespace vcl
