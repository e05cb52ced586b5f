#include "app/Pr_NELD_UPD.h"

#include "ui/Neld_UPD.h"
#include "vcl/vcl.h"

using namespace vcl;

namespace {

// `caption` null keeps the form's own.
int Run(const char* caption)
{
    try {
        Application->Initialize();
        Application->MainFormOnTaskBar = true;
        Application->CreateForm(&Form1);
        if (caption != nullptr) Form1->Caption = caption;
        Application->Run();
    } catch (Exception& exception) {
        Application->ShowException(exception);
    } catch (...) {
        // Whatever else escaped is shown as an exception without a message.
        try {
            throw Exception("");
        } catch (Exception& exception) {
            Application->ShowException(exception);
        }
    }
    return 0;
}

}  // namespace

int RunApplication() { return Run(nullptr); }

int RunDemoApplication() { return Run(DEMO_CAPTION); }
