// Links the simulated world in as the native platform, for programs that must
// have it before static initialisation builds their HID library.
#include "sim/world/demo_world.h"

namespace {

// Made in place: a world is never moved, as the entry points it hands out
// find it by its address.
struct NativeDemoWorld : sim::HidWorld {
    NativeDemoWorld() { sim::MakeDemoWorld(*this); }
};

}  // namespace

namespace platform {

Backend& NativeBackend()
{
    static NativeDemoWorld world;
    return world;
}

}  // namespace platform
