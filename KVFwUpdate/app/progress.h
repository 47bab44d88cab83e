#pragma once
// Progress bar positions (range 0 to 1000) of the send loops.

#include <cstddef>

// After message `index` of `count` has gone out: the share already sent before it, fraction dropped.
inline int ProgressAfter(std::size_t index, std::size_t count)
{
    return static_cast<int>(static_cast<double>(index) / static_cast<double>(count) * 1000.0);
}
