// The two hidraw requests the backend makes of a node, behind our own names,
// so that a test binary can link a fake of them instead of the kernel's.
#pragma once

#include <cstddef>

namespace platform::linuxhost {

// A feature report to or from the node open as `fd`; byte 0 is the report
// number. The bytes moved, report number included, or -1 with errno set.
int HidrawGetFeature(int fd, unsigned char* report, std::size_t length);
int HidrawSetFeature(int fd, const unsigned char* report, std::size_t length);

}  // namespace platform::linuxhost
