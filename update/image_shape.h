// What an image's length means: how many whole records, groups, and whether
// the sequencer can send it. The length is a loaded image's or a whole file's.
#pragma once

#include <cstdint>

enum class ImageFault {
    None,
    TooShort,       // not even a header and one record
    PartialRecord,  // the last record is cut short
    TooLong,        // longer than the largest image the buffer holds
};

struct ImageShape {
    std::uint64_t length = 0;
    std::uint64_t records = 0;        // whole records after the header
    std::uint64_t groups = 0;         // group ends a successful update sends
    std::uint32_t trailingBytes = 0;  // bytes of a partial last record
    ImageFault fault = ImageFault::None;
    bool WellFormed() const { return fault == ImageFault::None; }
};

ImageShape ShapeOf(std::uint64_t length);
