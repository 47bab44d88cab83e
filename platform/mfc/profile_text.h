#pragma once
// The text of a settings file: "[section]" lines, each followed by its "entry=value" lines. Names
// compare without regard to ASCII case. Each section and each entry in it is held once: a section
// named again adds its new entries to the first one, and an entry named again is left out, so the
// value that is read is the one a write replaces and the text written names every entry once.
// Lines that are neither a section nor an entry under one are left out. Pure; no file access.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mfc {

class ProfileText {
public:
    static ProfileText Parse(std::string_view text);

    // The value, or nullopt when the entry is missing or its text is no 32-bit number.
    std::optional<int> ReadInt(std::string_view section, std::string_view entry) const;
    // Replaces the entry's value, adding the section and the entry where they are missing.
    void WriteInt(std::string_view section, std::string_view entry, int value);

    // The text to store: sections and entries in the order they came or were added.
    std::string Format() const;

private:
    struct Entry {
        std::string name;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    Section* FindSection(std::string_view name);
    const Section* FindSection(std::string_view name) const;
    Section& SectionNamed(std::string_view name);

    std::vector<Section> m_sections;
};

} // namespace mfc
