// Text for a person or a program, formatted as printf formats it and written
// as the host writes text: a console gets it in its own terms, a file or a
// pipe the same bytes as fprintf would have written.
#pragma once

#include <cstdio>

namespace cli {

// Checked as printf: GCC names the C99 form gnu_printf (MinGW's own printf
// would be Microsoft's), clang knows only printf.
#if defined(__clang__)
void Print(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
#else
void Print(std::FILE* stream, const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
#endif

}  // namespace cli
