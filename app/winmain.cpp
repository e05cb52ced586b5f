// The Windows GUI entry point. Its parameters are not read: the program has
// no command line and the toolkit shows the window as Windows asks.
#include <windows.h>

#include "app/Pr_NELD_UPD.h"
#include "vcl/application.h"

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*showCommand*/)
{
    return vcl::RunProgram(RunApplication);
}
