/*
 * Passes the cursor written to the screen object on to the linked backend.
 */
#include "vcl/screen.h"

namespace vcl {
namespace {

TScreen& TheScreen()
{
    static TScreen screen;
    return screen;
}

}  // namespace

TScreen* const Screen = &TheScreen();

TScreen::TScreen()
{
    Cursor.OnWrite([](TCursor cursor) { NativeToolkit().SetCursor(cursor); });
}

}  // namespace vcl
