// The settings reader and writer on arbitrary file text: reading never fails, and after writes the
// text holds each section and entry once and gives back what was written.
#include "fuzz_check.h"
#include "mfc/profile_text.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace {

// The names the application reads and writes, in the spellings a hand-edited file may use.
constexpr std::string_view Sections[] = {"Midi", "MIDI", "midi", "Other"};
constexpr std::string_view Entries[] = {"inPort", "outPort", "INPORT", "outport"};

std::string Folded(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// Each "[section]" line names a new section, and each entry line a new entry of its section.
void CheckEachNameOnce(const std::string& text)
{
    std::set<std::string> sections;
    std::set<std::string> entries;
    std::string_view rest = text;
    while (!rest.empty()) {
        auto end = rest.find('\n');
        FUZZ_CHECK(end != std::string_view::npos); // every line is ended
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            FUZZ_CHECK(sections.insert(Folded(line)).second);
            entries.clear();
        } else {
            auto equals = line.find('=');
            FUZZ_CHECK(equals != std::string_view::npos && !sections.empty());
            FUZZ_CHECK(entries.insert(Folded(line.substr(0, equals))).second);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first bytes choose the writes, the rest is the file.
    std::size_t writes = size > 0 ? data[0] % 4 : 0;
    if (size < 1 + 2 * writes)
        return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1 + 2 * writes, size - 1 - 2 * writes);

    mfc::ProfileText content = mfc::ProfileText::Parse(text);
    for (std::string_view section : Sections)
        for (std::string_view entry : Entries)
            (void)content.ReadInt(section, entry);

    struct Write {
        std::string_view section;
        std::string_view entry;
        int value;
    };
    Write written[4];
    for (std::size_t i = 0; i < writes; ++i) {
        std::uint8_t choice = data[1 + 2 * i];
        written[i] = Write{Sections[choice % 4], Entries[(choice / 4) % 4], static_cast<std::int8_t>(data[2 + 2 * i])};
        content.WriteInt(written[i].section, written[i].entry, written[i].value);
    }

    const std::string stored = content.Format();
    CheckEachNameOnce(stored);
    mfc::ProfileText reread = mfc::ProfileText::Parse(stored);
    FUZZ_CHECK(reread.Format() == stored);
    for (std::size_t i = 0; i < writes; ++i) {
        // A later write of the same entry in another spelling replaces an earlier one.
        int expected = written[i].value;
        for (std::size_t later = i + 1; later < writes; ++later)
            if (Folded(written[later].section) == Folded(written[i].section) &&
                Folded(written[later].entry) == Folded(written[i].entry))
                expected = written[later].value;
        FUZZ_CHECK(reread.ReadInt(written[i].section, written[i].entry) == expected);
    }
    return 0;
}
