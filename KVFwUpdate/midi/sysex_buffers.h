#pragma once
// The input buffers for system-exclusive messages that the input device's owner hands over at
// each opening.

#include <cstddef>

// Bytes in one input buffer; every buffer record declares this length to the system.
constexpr std::size_t SysExBufferSize = 256;
// Buffers handed to the input device each time it is opened.
constexpr std::size_t SysExBufferCount = 1024;
