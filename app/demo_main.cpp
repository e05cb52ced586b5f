/*
 * Hands the demo's entry logic to the toolkit's RunProgram and exits with its result.
 */
#include "app/Pr_NELD_UPD.h"
#include "vcl/application.h"

int main() { return vcl::RunProgram(RunDemoApplication); }
