// The whole of a `neld` program: the process set up as the tool needs it,
// then the command line run.
#pragma once

namespace cli {

struct ProgramSettings {
    // The 1 ms timer resolution asked for while an update sleeps; a
    // benchmark's program turns it off to time the system's default tick.
    bool preciseSleeps = true;
};

int NeldMain(int argc, char** argv, const ProgramSettings& settings = {});

}  // namespace cli
