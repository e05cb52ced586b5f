// The window program's entry logic: create the main window and run it.
#pragma once

// Always 0: failures have been shown to the operator by then.
int RunApplication();
