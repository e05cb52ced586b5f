// Text for a person or a program, formatted as printf formats it and written
// as the host writes text: a console gets it in its own terms, a file or a
// pipe the same bytes as fprintf would have written.
#pragma once

#include <cstdio>

namespace cli {

void Print(std::FILE* stream, const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));

}  // namespace cli
