#pragma once
// System-exclusive messages as the updater keeps them in memory.

#include <vector>

// One complete system-exclusive message, from its F0 to its F7.
using SysExMessage = std::vector<unsigned char>;
// Messages in order: a firmware image, a backup file, a backup being received.
using SysExMessageList = std::vector<SysExMessage>;
