// The demo's Windows GUI entry point; like the real window's, it reads no
// parameters.
#include <windows.h>

#include "app/Pr_NELD_UPD.h"
#include "vcl/application.h"

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*showCommand*/)
{
    return vcl::RunProgram(RunDemoApplication);
}
