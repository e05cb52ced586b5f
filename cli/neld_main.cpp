#include "cli/neld_main.h"

#include <clocale>
#include <cstdio>

#include "cli/neld_app.h"
#include "host/console.h"
#include "platform/files/readable_file.h"
#include "platform/timer_resolution.h"

namespace cli {

int NeldMain(int argc, char** argv, const ProgramSettings& settings)
{
    // Before anything is opened, so nothing opened takes a closed stream's place.
    host::HoldClosedStandardStreams();
    // Device strings are converted in the user's locale.
    std::setlocale(LC_CTYPE, "");
    // A reader that goes away must not end an update in the middle of the image.
    host::IgnoreBrokenPipes();
    platform::SetPreciseSleepsWanted(settings.preciseSleeps);
    // Every file by its wide name, which reaches it whatever the name's length.
    platform::SetNarrowFileNamesWanted(false);
    const Console console{stdout, stderr, host::IsTerminal(stderr)};
    const host::CommandLine commandLine(argc, argv);
    return RunNeld(commandLine.Count(), commandLine.Arguments(), console);
}

}  // namespace cli
