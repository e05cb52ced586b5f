/*
 * Holds the process-wide pointer to the backend in use; null stands for the native one, so
 * installing null goes back to it.
 */
#include "platform/backend.h"

namespace platform {
namespace {
Backend* installed = nullptr;
}

Backend& Current() { return installed != nullptr ? *installed : NativeBackend(); }

Backend* Install(Backend* backend)
{
    Backend* previous = installed;
    installed = backend;
    return previous;
}

}  // namespace platform
