// A failure as a value, made where it happens: the exit status it gives and
// what it says, a message each, without "neld: " and without a line end.
// The outputs render it once: a "neld: " line each on stderr, JSON's
// `error`, the history's result. Nothing reads a message back.
#pragma once

#include <string>
#include <vector>

namespace cli {

using Messages = std::vector<std::string>;

struct Problem {
    int status = 0;
    Messages messages;
};

}  // namespace cli
