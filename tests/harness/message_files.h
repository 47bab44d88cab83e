#pragma once
// Files of system-exclusive messages as the tests make and read them, written apart from the
// updater's own reader and writer so that a test checks those instead of repeating them.

#include "simulator/korvane_wire.h"

#include <filesystem>
#include <optional>

namespace harness {

// The messages back to back, nothing else.
void WriteMessageFile(const std::filesystem::path& path, const korvane::MessageList& messages);
void WriteRawFile(const std::filesystem::path& path, const korvane::Message& bytes);
// Every byte of the file; nothing when it does not exist.
std::optional<korvane::Message> ReadRawFile(const std::filesystem::path& path);
korvane::Message Concatenate(const korvane::MessageList& messages);

} // namespace harness
