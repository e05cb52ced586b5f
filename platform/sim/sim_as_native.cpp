// Links the simulated world in as the native platform, for programs that must
// have it before static initialisation builds their HID library.
#include "platform/sim/demo_world.h"

namespace platform {

Backend& NativeBackend()
{
    static sim_world::HidWorld world = [] {
        sim_world::HidWorld w;
        sim_world::MakeDemoWorld(w);
        return w;
    }();
    return world;
}

}  // namespace platform
