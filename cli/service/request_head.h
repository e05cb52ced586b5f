// The bound on a request's head (its request line and headers), checked on
// the socket before the HTTP library reads it: the library bounds each line
// but not how many there are, so a client could otherwise send headers
// until memory runs out. The head is looked at without being taken off the
// socket, so the library then reads it as it came.
#pragma once

#include <cstddef>
#include <string_view>

namespace cli {

inline constexpr std::size_t REQUEST_LINE_MAX_BYTES = 8192;
inline constexpr std::size_t REQUEST_HEAD_MAX_BYTES = 16384;

// What a head refused for either bound is answered with, whether this check
// or the library refuses it.
inline constexpr const char* LINE_TOO_LONG_ERROR = "the request line is too long";
inline constexpr const char* HEAD_TOO_LARGE_ERROR = "the headers are too large";

enum class HeadCheck {
    Fits,         // the whole head is there, within the bounds
    Incomplete,   // no fault yet: more of it is to come
    LineTooLong,  // 414
    HeadTooLarge, // 431
    Gone,         // the client closed or failed before its head was whole
};

// What the first bytes of a request say of its head.
HeadCheck JudgeHead(std::string_view received);

// What has come on `socket` of its head, looked at without waiting; `seen`
// is how many bytes were looked at the time before and becomes how many are
// now. While the head is incomplete, the socket polls readable only once
// more than that has come.
HeadCheck PeekHead(int socket, std::size_t& seen);

// Answers a head too large (LineTooLong, HeadTooLarge) and lets the client
// read it before the caller closes the socket.
void AnswerHeadRefusal(int socket, HeadCheck check);

}  // namespace cli
