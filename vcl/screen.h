// The screen object: the mouse cursor over every window of the program.
#pragma once

#include "vcl/property.h"
#include "vcl/toolkit.h"

namespace vcl {

class TScreen {
public:
    TScreen();
    TScreen(const TScreen&) = delete;
    TScreen& operator=(const TScreen&) = delete;

    Property<TCursor> Cursor{crDefault};
};

extern TScreen* const Screen;

}  // namespace vcl
