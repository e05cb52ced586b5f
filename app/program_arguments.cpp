/*
 * Decides from the first argument, and then from the environment, whether the program ends before
 * a window opens; help and the version therefore work without a display.
 */
#include "app/program_arguments.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "neld_version.h"

namespace app {
namespace {

// Where Qt finds a display: an X server, a Wayland compositor, or a platform
// named outright (offscreen, for one).
bool DisplayNamed()
{
    // A variable set to the empty string counts as unset, so an empty DISPLAY on its own still
    // ends in EXIT_NO_DISPLAY.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

}  // namespace

std::optional<int> AnswerBeforeWindow(int argc, const char* const* argv, const char* program)
{
    // With no argument the empty string stands in: it matches no option, and strcmp is never
    // handed a null pointer.
    const char* first = argc > 1 ? argv[1] : "";
    if (std::strcmp(first, "--version") == 0) {
        std::printf("%s %s\n", program, NELD_VERSION);
        return 0;
    }
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
        std::printf("Usage: %s [--help | --version]\n"
                    "Opens the NELD_UPDATER window on the desktop's display; it reads no other argument.\n"
                    "See %s(1).\n",
                    program, program);
        return 0;
    }
    if (!DisplayNamed()) {
        std::fprintf(stderr, "%s: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
                     program);
        return EXIT_NO_DISPLAY;
    }
    return std::nullopt;
}

}  // namespace app
