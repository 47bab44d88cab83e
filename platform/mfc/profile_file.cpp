/*
 * Stores integer settings without a cache: a read parses the file anew, and a write parses it,
 * changes one entry in memory and writes the whole text back. Since just the parsed sections and
 * entries are written, comment lines in the file do not survive a write. An empty path means there
 * is no place for settings: reads then give nullopt and writes give false.
 */
#include "mfc/profile_file.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace mfc {

namespace {

struct Entry {
    std::string name;
    std::string value;
};

struct Section {
    std::string name;
    std::vector<Entry> entries;
};

std::string Trim(const std::string& text)
{
    // The carriage return counts as blank, so files with Windows line ends parse alike.
    auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool SameName(const std::string& left, const std::string& right) { return strcasecmp(left.c_str(), right.c_str()) == 0; }

// Lines that are neither a section nor an entry are left out.
std::vector<Section> Parse(const std::filesystem::path& path)
{
    std::vector<Section> sections;
    // A file that cannot be opened yields no lines and so an empty list, from which WriteInt
    // starts a new file.
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        line = Trim(line);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            sections.push_back(Section{Trim(line.substr(1, line.size() - 2)), {}});
            continue;
        }
        // Splits at the first equals sign, so "a=b=c" gives the name "a" and the value "b=c". An
        // entry above the first section has nowhere to go and is skipped.
        auto equals = line.find('=');
        if (equals == std::string::npos || sections.empty())
            continue;
        sections.back().entries.push_back(Entry{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))});
    }
    return sections;
}

std::optional<int> ParseInt(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    // strtoll sets errno on overflow but does not clear it on success.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be used up, so "12px" is refused. The range covers signed and unsigned
    // 32-bit values together.
    if (errno != 0 || *end != '\0' || value < -2147483648LL || value > 4294967295LL)
        return std::nullopt;
    // Stored as a 32-bit word: 4294967295 and -1 are the same value.
    return static_cast<int>(static_cast<std::uint32_t>(value));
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
    for (const Section& candidate : Parse(m_path)) {
        if (!SameName(candidate.name, section))
            continue;
        for (const Entry& value : candidate.entries) {
            if (SameName(value.name, entry))
                return ParseInt(value.value);
        }
    }
    return std::nullopt;
}

bool ProfileFile::WriteInt(const std::string& section, const std::string& entry, int value) const
{
    if (m_path.empty())
        return false;
    std::vector<Section> sections = Parse(m_path);
    Section* target = nullptr;
    for (Section& candidate : sections) {
        if (SameName(candidate.name, section))
            target = &candidate;
    }
    // The pointer stays valid because the section list does not grow after this.
    if (target == nullptr)
        target = &sections.emplace_back(Section{section, {}});
    Entry* slot = nullptr;
    for (Entry& candidate : target->entries) {
        if (SameName(candidate.name, entry))
            slot = &candidate;
    }
    if (slot == nullptr)
        slot = &target->entries.emplace_back(Entry{entry, ""});
    slot->value = std::to_string(value);

    std::ostringstream text;
    for (const Section& written : sections) {
        text << '[' << written.name << "]\n";
        for (const Entry& line : written.entries)
            text << line.name << '=' << line.value << '\n';
    }

    std::error_code error;
    // The error is not examined here: without the directory, mkstemp fails and the write returns
    // false.
    std::filesystem::create_directories(m_path.parent_path(), error);
    // Placed in the same directory because rename replaces a file in one step just within one file
    // system. mkstemp writes the real name over the X characters.
    std::string temporary = m_path.string() + ".XXXXXX";
    int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
        return false;
    // The data must reach the disk before the rename, or a crash could leave the settings name on
    // an incomplete file.
    bool written = WriteAll(descriptor, text.str()) && ::fsync(descriptor) == 0;
    // close stands first so that it runs even after a failed write.
    written = ::close(descriptor) == 0 && written;
    if (!written || ::rename(temporary.c_str(), m_path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace mfc
