#include "app/Pr_NELD_UPD.h"

#include "ui/Neld_UPD.h"
#include "vcl/vcl.h"

using namespace vcl;

int RunApplication()
{
    try {
        Application->Initialize();
        Application->MainFormOnTaskBar = true;
        Application->CreateForm(&Form1);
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
