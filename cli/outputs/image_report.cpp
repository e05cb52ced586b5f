/*
 * Words an image's size and shape for people: one text counts its bytes, records and groups,
 * another explains a fault with the sizes it breaks.
 */
#include "cli/outputs/image_report.h"

#include "cli/outputs/counted.h"
#include "update/Filedata.h"

namespace cli {

std::string DescribeImage(const std::string& shownName, const ImageShape& shape)
{
    return shownName + ": " + Counted(shape.length, "byte") + ", " + Counted(shape.records, "record") + ", " +
           Counted(shape.groups, "group");
}

std::string ImageFaultReason(const ImageShape& shape)
{
    const std::string prefix = "not well-formed: ";
    // There is no default case, so a compiler can warn when an ImageFault has no wording here.
    switch (shape.fault) {
    case ImageFault::None:
        return {};
    case ImageFault::TooShort:
        return prefix + "too short, an image is a " + std::to_string(IMAGE_HEADER_SIZE) +
               "-byte header and at least one " + std::to_string(BLOCK_RECORD_SIZE) + "-byte record (" +
               std::to_string(SMALLEST_IMAGE_SIZE) + " bytes)";
    case ImageFault::PartialRecord:
        return prefix + "the last record is partial, " + std::to_string(shape.trailingBytes) + " of " +
               std::to_string(BLOCK_RECORD_SIZE) + " bytes";
    case ImageFault::TooLong:
        // The record count is worked out from the size limit itself, so the two numbers in the
        // message cannot disagree.
        return prefix + "longer than the largest image, " + std::to_string(LARGEST_IMAGE_SIZE) + " bytes (" +
               Counted(ShapeOf(LARGEST_IMAGE_SIZE).records, "record") + ")";
    }
    return {};
}

}  // namespace cli
