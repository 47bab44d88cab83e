#pragma once
// System-exclusive messages as the updater keeps them in memory.

#include <vector>

// The bytes that open and close every system-exclusive message.
inline constexpr unsigned char SysExStart = 0xF0;
inline constexpr unsigned char SysExEnd = 0xF7;

// One complete system-exclusive message, from its F0 to its F7.
using SysExMessage = std::vector<unsigned char>;
// Messages in order: a firmware image, a backup file, a backup being received.
using SysExMessageList = std::vector<SysExMessage>;
