/*
 * Holds one process-wide flag, true at start, that the setter and getter share.
 */
#include "platform/files/readable_file.h"

namespace platform {
namespace {

bool narrowNamesWanted = true;

}  // namespace

void SetNarrowFileNamesWanted(bool wanted) { narrowNamesWanted = wanted; }
bool NarrowFileNamesWanted() { return narrowNamesWanted; }

}  // namespace platform
