#include "mfc/profile_file.h"

#include "mfc/profile_text.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mfc {

namespace {

// What the settings file holds. Only a regular file is read: a FIFO, a device or a directory in
// its place would block the start or mean nothing, so it counts as no settings at all (and is
// never written over).
struct StoredText {
    bool usable = false; // a regular file read whole, or no file at all
    std::string text;
};

StoredText ReadStoredText(const std::filesystem::path& path)
{
    StoredText stored;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        stored.usable = errno == ENOENT;
        return stored;
    }
    if (!S_ISREG(status.st_mode))
        return stored;
    // Non-blocking, so that a FIFO put there since the look above cannot hold the open.
    int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return stored;
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        stored.usable = true;
        char chunk[4096];
        for (;;) {
            ssize_t count = ::read(descriptor, chunk, sizeof chunk);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                stored.usable = false; // a write would lose what could not be read
            if (count <= 0)
                break;
            stored.text.append(chunk, static_cast<std::size_t>(count));
        }
    }
    ::close(descriptor);
    return stored;
}

bool WriteAll(int descriptor, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t result = ::write(descriptor, text.data() + written, text.size() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        written += static_cast<std::size_t>(result);
    }
    return true;
}

} // namespace

std::filesystem::path ProfilePath(const std::string& registryKey, const std::string& applicationName)
{
    std::filesystem::path base;
    // A relative XDG_CONFIG_HOME is passed over in favour of HOME.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        base = config;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        base = std::filesystem::path(home) / ".config";
    else
        return {};
    if (!registryKey.empty())
        base /= registryKey;
    // The ending is appended, not exchanged, so an application named "Edit.2" gets "Edit.2.ini".
    return base / (applicationName + ".ini");
}

std::optional<int> ProfileFile::ReadInt(const std::string& section, const std::string& entry) const
{
    if (m_path.empty())
        return std::nullopt;
    return ProfileText::Parse(ReadStoredText(m_path).text).ReadInt(section, entry);
}

bool ProfileFile::WriteInt(const std::string& section, const std::string& entry, int value) const
{
    if (m_path.empty())
        return false;
    StoredText stored = ReadStoredText(m_path);
    if (!stored.usable)
        return false;
    ProfileText content = ProfileText::Parse(stored.text);
    content.WriteInt(section, entry, value);

    std::error_code error;
    std::filesystem::create_directories(m_path.parent_path(), error);
    std::string temporary = m_path.string() + ".XXXXXX";
    int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
        return false;
    bool written = WriteAll(descriptor, content.Format()) && ::fsync(descriptor) == 0;
    written = ::close(descriptor) == 0 && written;
    if (!written || ::rename(temporary.c_str(), m_path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace mfc
