/*
 * Turns settings text into an ordered list of sections and entries, and back. Parsing and writing
 * both go through SectionNamed and SameName, which keeps names unique whatever their case, and
 * values stay text until ReadInt converts the one asked for. One value is changed by parsing the
 * whole text, calling WriteInt and storing what Format returns.
 */
#include "mfc/profile_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace mfc {

namespace {

// Also drops the carriage return of a CRLF line, which would otherwise hide a closing bracket and
// end up in the values.
std::string_view Trim(std::string_view text)
{
    auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Every byte counts, a zero byte too.
bool SameName(std::string_view left, std::string_view right)
{
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](char a, char b) { return FoldCase(a) == FoldCase(b); });
}

// The whole text must be one decimal number from -2147483648 to 4294967295: "12x" leaves end at
// the x and is refused, and so is 4294967296.
std::optional<int> ParseInt(const std::string& text)
{
    // strtoll gives 0 for an empty text and stops at its end, which the checks below would accept.
    if (text.empty())
        return std::nullopt;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || value < -2147483648LL || value > 4294967295LL)
        return std::nullopt;
    // Stored as a 32-bit word: 4294967295 and -1 are the same value.
    return static_cast<int>(static_cast<std::uint32_t>(value));
}

} // namespace

ProfileText ProfileText::Parse(std::string_view text)
{
    ProfileText parsed;
    // Points into parsed.m_sections, whose elements may move when a section is added; each
    // SectionNamed call below sets it anew.
    Section* current = nullptr;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // The last line may lack its newline. Then the rest is used up, because npos + 1 wraps to
        // 0 and the loop would never end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = &parsed.SectionNamed(Trim(line.substr(1, line.size() - 2)));
            continue;
        }
        // The first equals sign divides the line: "a=b=c" is entry a with the value "b=c".
        auto equals = line.find('=');
        if (equals == std::string_view::npos || current == nullptr)
            continue;
        std::string_view name = Trim(line.substr(0, equals));
        bool known = std::any_of(current->entries.begin(), current->entries.end(),
                                 [&](const Entry& entry) { return SameName(entry.name, name); });
        if (!known)
            current->entries.push_back(Entry{std::string(name), std::string(Trim(line.substr(equals + 1)))});
    }
    return parsed;
}

std::optional<int> ProfileText::ReadInt(std::string_view section, std::string_view entry) const
{
    const Section* found = FindSection(section);
    if (found == nullptr)
        return std::nullopt;
    for (const Entry& candidate : found->entries) {
        if (SameName(candidate.name, entry))
            return ParseInt(candidate.value);
    }
    return std::nullopt;
}

void ProfileText::WriteInt(std::string_view section, std::string_view entry, int value)
{
    Section& target = SectionNamed(section);
    auto slot = std::find_if(target.entries.begin(), target.entries.end(),
                             [&](const Entry& candidate) { return SameName(candidate.name, entry); });
    // The old slot may be invalid once the vector has grown, so the place that insert returns is
    // used.
    if (slot == target.entries.end())
        slot = target.entries.insert(slot, Entry{std::string(entry), {}});
    slot->value = std::to_string(value);
}

// Lines that Parse left out are missing here too, and a name keeps the spelling in which it first
// came.
std::string ProfileText::Format() const
{
    std::string text;
    for (const Section& section : m_sections) {
        text += '[' + section.name + "]\n";
        for (const Entry& entry : section.entries)
            text += entry.name + '=' + entry.value + '\n';
    }
    return text;
}

ProfileText::Section* ProfileText::FindSection(std::string_view name)
{
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

const ProfileText::Section* ProfileText::FindSection(std::string_view name) const
{
    auto found = std::find_if(m_sections.begin(), m_sections.end(),
                              [&](const Section& section) { return SameName(section.name, name); });
    return found != m_sections.end() ? &*found : nullptr;
}

// The reference holds until another section is added, because m_sections may then move its
// elements.
ProfileText::Section& ProfileText::SectionNamed(std::string_view name)
{
    if (Section* found = FindSection(name))
        return *found;
    return m_sections.emplace_back(Section{std::string(name), {}});
}

} // namespace mfc
