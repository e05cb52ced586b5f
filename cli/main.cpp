#include <clocale>
#include <cstdio>

#include "cli/neld_app.h"
#include "platform/terminal.h"

int main(int argc, char** argv)
{
    // Device strings are converted in the user's locale.
    std::setlocale(LC_CTYPE, "");
    const cli::Console console{stdout, stderr, platform::IsTerminal(stderr)};
    return cli::RunNeld(argc, argv, console);
}
