// The system cursor that shows for a toolkit cursor.
#pragma once

#include <windows.h>

#include "vcl/toolkit.h"

namespace vcl::win32 {

HCURSOR CursorOf(TCursor cursor);

}  // namespace vcl::win32
