// GET /: the station's one page. It needs nothing from outside (it works
// offline): a header with the image, its SHA-256 and the totals, a tile per
// port, kept live by the events and reconnecting by itself when the station
// comes back.
#pragma once

#include <string_view>

namespace cli {

std::string_view StatusPage();

}  // namespace cli
