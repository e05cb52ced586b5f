// Real NELD devices on Linux: the hidraw backend over /dev.
#include "platform/linux/hidraw_backend.h"

namespace platform {

Backend& NativeBackend()
{
    static linuxhost::HidrawBackend backend;
    return backend;
}

}  // namespace platform
