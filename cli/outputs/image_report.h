// What `neld` says about an image file, for check and update alike.
#pragma once

#include <string>

#include "update/image_shape.h"

namespace cli {

// "NAME: 130022 bytes, 3714 records, 59 groups"
std::string DescribeImage(const std::string& shownName, const ImageShape& shape);

// Why the image cannot be sent, as "not well-formed: ..."; empty for one that can.
std::string ImageFaultReason(const ImageShape& shape);

}  // namespace cli
