// Links the simulated world in as the native platform, for programs that must
// have it before static initialisation builds their HID library.
#include "sim/world/demo_world.h"

namespace platform {

Backend& NativeBackend()
{
    static sim::HidWorld world = [] {
        sim::HidWorld w;
        sim::MakeDemoWorld(w);
        return w;
    }();
    return world;
}

}  // namespace platform
