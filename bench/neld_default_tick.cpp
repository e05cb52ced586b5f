// `neld` as it ships but for the 1 ms timer resolution, which it never asks
// for: bench/run times its updates at the system's default tick.
#include "cli/neld_main.h"

int main(int argc, char** argv) { return cli::NeldMain(argc, argv, {/*preciseSleeps=*/false}); }
