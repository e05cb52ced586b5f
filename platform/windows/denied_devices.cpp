// A refused open on Windows is another program holding the device, which the
// identity string already reports; there is no permission rule to point to.
#include "platform/denied_devices.h"

namespace platform {

std::vector<std::string> DeniedDeviceNodes() { return {}; }

}  // namespace platform
