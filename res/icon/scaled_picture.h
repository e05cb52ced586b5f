// The main picture at another size, for the icon themes of desktops. Each new
// pixel is the area-weighted mean of the pixels it covers, with the colour
// weighted by alpha so transparent pixels lend the edges no colour.
#pragma once

#include "res/icon/icon_image.h"

namespace res {

IconImage ScalePicture(const IconImage& source, int side);

}  // namespace res
