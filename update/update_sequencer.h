// Sends the loaded image to the device: start, header, then the block records
// in groups of at most GROUP_MAX_BLOCKS, each group closed by a group end.
// One transaction per step; the first failure ends the run.
#pragma once

#include <cstdint>
#include <functional>

inline constexpr unsigned GROUP_MAX_BLOCKS = 64;
inline constexpr unsigned STEP_DELAY_MS = 5;

enum UpdateState : std::uint8_t {
    ST_START = 0,
    ST_HEADER = 1,
    ST_BLOCK = 3,
    ST_GROUP_END = 4,
    ST_DONE = 5,
    ST_FAILED = 6,
};

inline constexpr std::uint8_t ERR_START = 0x01;
inline constexpr std::uint8_t ERR_HEADER = 0x02;
inline constexpr std::uint8_t ERR_BLOCK = 0x04;
inline constexpr std::uint8_t ERR_GROUP_END = 0x08;
// The loaded image is not a header and whole records; refused before any step.
inline constexpr std::uint8_t ERR_IMAGE = 0x10;
// The caller asked the run to stop, and it stopped between two steps.
inline constexpr std::uint8_t ERR_STOPPED = 0x20;

using PumpMessages = std::function<void()>;
using ShowProgress = std::function<void(int percent)>;
// Asked after each step's message pump; true ends the run there, before the
// step's command, with ERR_STOPPED.
using StopRequested = std::function<bool()>;

class Channel;
struct UpdateImage;

// Returns 0 when every command was confirmed, else the code of the failing
// one. Sends `image` over `channel`, every step as one run, with the
// channel's packets and counter.
std::uint8_t RunUpdate(const UpdateImage& image, Channel& channel, const PumpMessages& pumpMessages,
                       const ShowProgress& showProgress, const StopRequested& stopRequested = nullptr);

// The window's update: the loaded image (imageBuffer, imageLength) over the
// default channel.
std::uint8_t RunUpdate(const PumpMessages& pumpMessages, const ShowProgress& showProgress);
