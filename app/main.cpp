/*
 * Runs the real window's entry logic directly; its result becomes the exit status.
 */
#include "app/Pr_NELD_UPD.h"

int main() { return RunApplication(); }
