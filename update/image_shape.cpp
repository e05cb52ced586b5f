#include "update/image_shape.h"

#include "update/Filedata.h"
#include "update/update_sequencer.h"

ImageShape ShapeOf(std::uint64_t length)
{
    ImageShape shape;
    shape.length = length;
    if (length >= IMAGE_HEADER_SIZE) {
        shape.records = (length - IMAGE_HEADER_SIZE) / BLOCK_RECORD_SIZE;
        shape.trailingBytes = static_cast<std::uint32_t>((length - IMAGE_HEADER_SIZE) % BLOCK_RECORD_SIZE);
        shape.groups = (shape.records + GROUP_MAX_BLOCKS - 1) / GROUP_MAX_BLOCKS;
    }
    // Every load of a file longer than the largest image is too long, the
    // 130000 bytes of a cut one included.
    if (shape.records == 0)
        shape.fault = ImageFault::TooShort;
    else if (length > LARGEST_IMAGE_SIZE)
        shape.fault = ImageFault::TooLong;
    else if (shape.trailingBytes != 0)
        shape.fault = ImageFault::PartialRecord;
    return shape;
}
