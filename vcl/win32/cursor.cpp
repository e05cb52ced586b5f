/*
 * Maps the hourglass to Windows' wait cursor and other values to the arrow.
 */
#include "vcl/win32/cursor.h"

namespace vcl::win32 {

HCURSOR CursorOf(TCursor cursor)
{
    return LoadCursorW(nullptr, cursor == crHourGlass ? IDC_WAIT : IDC_ARROW);
}

}  // namespace vcl::win32
