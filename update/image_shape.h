// What an image length means: how many whole records, groups, and whether the
// sequencer can send it.
#pragma once

#include <cstdint>

enum class ImageFault {
    None,
    TooShort,       // not even a header and one record
    PartialRecord,  // the last record is cut short
    TooLong,        // a load that filled the whole buffer: the file did not fit
};

struct ImageShape {
    std::uint32_t records = 0;        // whole records after the header
    std::uint32_t groups = 0;         // group ends a successful update sends
    std::uint32_t trailingBytes = 0;  // bytes of a partial last record
    ImageFault fault = ImageFault::None;
    bool WellFormed() const { return fault == ImageFault::None; }
};

ImageShape ShapeOf(std::uint32_t length);
