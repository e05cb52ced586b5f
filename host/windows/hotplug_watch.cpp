// Device notifications need a window or a configuration-manager callback;
// until then a watcher on Windows looks periodically.
#include "host/hotplug_watch.h"

namespace host {

std::unique_ptr<platform::DeviceWatch> OpenHotplugWatch() { return nullptr; }

}  // namespace host
