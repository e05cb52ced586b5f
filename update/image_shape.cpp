#include "update/image_shape.h"

#include "update/Filedata.h"
#include "update/update_sequencer.h"

ImageShape ShapeOf(std::uint32_t length)
{
    ImageShape shape;
    if (length >= IMAGE_HEADER_SIZE) {
        shape.records = static_cast<std::uint32_t>((length - IMAGE_HEADER_SIZE) / BLOCK_RECORD_SIZE);
        shape.trailingBytes = static_cast<std::uint32_t>((length - IMAGE_HEADER_SIZE) % BLOCK_RECORD_SIZE);
        shape.groups = (shape.records + GROUP_MAX_BLOCKS - 1) / GROUP_MAX_BLOCKS;
    }
    if (length >= IMAGE_BUFFER_SIZE)
        shape.fault = ImageFault::TooLong;
    else if (shape.records == 0)
        shape.fault = ImageFault::TooShort;
    else if (shape.trailingBytes != 0)
        shape.fault = ImageFault::PartialRecord;
    return shape;
}
