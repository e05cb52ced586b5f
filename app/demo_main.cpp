/*
 * Runs the simulated device's window unless the arguments or the environment already settle the
 * exit status.
 */
#include "app/Pr_NELD_UPD.h"
#include "app/program_arguments.h"
#include "vcl/application.h"

int main(int argc, char** argv)
{
    if (const auto answered = app::AnswerBeforeWindow(argc, argv, "neld_updater_demo")) return *answered;
    return vcl::RunProgram(RunDemoApplication);
}
