/*
 * Hands the process arguments to NeldMain and exits with its result.
 */
#include "cli/neld_main.h"

int main(int argc, char** argv) { return cli::NeldMain(argc, argv); }
