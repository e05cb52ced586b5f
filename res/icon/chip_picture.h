// The program's picture: a microchip with an "N" on it, drawn in code so the
// repository holds no binary image. The window and the executable show it.
#pragma once

#include "res/icon/icon_image.h"

namespace res {

inline constexpr int MAIN_ICON_SIZE = 77;

IconImage DrawChipPicture();

}  // namespace res
