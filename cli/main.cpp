#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "cli/neld_app.h"
#include "host/console.h"
#include "platform/open_file.h"
#include "platform/timer_resolution.h"

int main(int argc, char** argv)
{
    // Before anything is opened, so nothing opened takes a closed stream's place.
    host::HoldClosedStandardStreams();
    // Device strings are converted in the user's locale.
    std::setlocale(LC_CTYPE, "");
    // A reader that goes away must not end an update in the middle of the image.
    host::IgnoreBrokenPipes();
    // Only bench/run sets this, to time updates at the system's default sleep tick.
    if (std::getenv("NELD_BENCH_DEFAULT_TIMER_RESOLUTION") != nullptr) platform::SetPreciseSleepsWanted(false);
    // Every file by its wide name, which reaches it whatever the name's length.
    platform::SetNarrowFileNamesWanted(false);
    const cli::Console console{stdout, stderr, host::IsTerminal(stderr)};
    const host::CommandLine commandLine(argc, argv);
    return cli::RunNeld(commandLine.Count(), commandLine.Arguments(), console);
}
