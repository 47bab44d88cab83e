/*
 * Writes and reads whole files as plain bytes; a message list is first joined into one buffer, so
 * no message boundaries are stored.
 */
#include "harness/message_files.h"

#include <fstream>
#include <iterator>

namespace harness {

void WriteMessageFile(const std::filesystem::path& path, const korvane::MessageList& messages)
{
    WriteRawFile(path, Concatenate(messages));
}

void WriteRawFile(const std::filesystem::path& path, const korvane::Message& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::optional<korvane::Message> ReadRawFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    // Only a file that cannot be opened gives nullopt; an empty one gives an empty message.
    if (!file)
        return std::nullopt;
    // Stream buffer iterators take each byte as it is, whereas istream_iterator would skip
    // whitespace values such as 0x0A.
    return korvane::Message(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

korvane::Message Concatenate(const korvane::MessageList& messages)
{
    korvane::Message bytes;
    for (const korvane::Message& message : messages)
        bytes.insert(bytes.end(), message.begin(), message.end());
    return bytes;
}

} // namespace harness
