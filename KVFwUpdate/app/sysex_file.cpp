#include "app/sysex_file.h"

#include "app/file_replacement.h"
#include "mfc/file.h"
#include "mfc/message_box.h"
#include "window/message_ids.h"

#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

namespace {

constexpr unsigned char SysExStart = 0xF0;
constexpr unsigned char SysExEnd = 0xF7;

// Callers pass the target, so the user sees the chosen file name and not the temporary one.
void ShowWriteError(const std::string& path)
{
    std::string text = "ERROR: unable to write file \"" + path + "\"";
    AfxMessageBox(text.c_str(), MB_OK, 0);
}

} // namespace

void WriteSysExFile(LPCSTR path, const SysExMessageList& messages)
{
    const std::optional<FileReplacement> replacement = PlanReplacement(path);
    CFile file;
    const UINT createForWriting = CFile::modeCreate | CFile::modeWrite | CFile::typeBinary;
    if (!replacement || !file.Open(replacement->temporary.c_str(), createForWriting)) {
        ShowWriteError(path);
        return;
    }
    const std::string temporary = replacement->temporary.string();
    bool replaced = false;
    try {
        if (KeepTargetPermissions(*replacement)) {
            for (const SysExMessage& message : messages) {
                if (!message.empty())
                    file.Write(message.data(), static_cast<UINT>(message.size()));
            }
            file.Flush();
            file.Close();
            CFile::Rename(temporary.c_str(), replacement->target.c_str());
            replaced = true;
        }
    } catch (const CFileException&) {
    }
    if (!replaced) {
        file.Abort();
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        ShowWriteError(path);
    }
}

bool ReadSysExFile(LPCSTR path, SysExMessageList& messages)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        return false;
    std::vector<unsigned char> bytes;
    try {
        ULONGLONG length = file.GetLength();
        // Read takes a UINT count, so a longer file is refused before the casts below could cut
        // its length short.
        if (length > std::numeric_limits<UINT>::max())
            return false;
        bytes.resize(static_cast<std::size_t>(length));
        if (file.Read(bytes.data(), static_cast<UINT>(length)) < length)
            return false;
    } catch (const CFileException&) {
        return false;
    }

    SysExMessageList found;
    // Position of the F0 of the message being scanned; empty while outside one.
    std::optional<std::size_t> start;
    for (std::size_t position = 0; position < bytes.size(); ++position) {
        unsigned char byte = bytes[position];
        // A new F0 restarts the message even when the previous one has not ended: F0 01 F0 02 F7
        // yields only F0 02 F7.
        if (byte == SysExStart) {
            start = position;
        } else if (start && (byte & 0x80) != 0) {
            // The range stops before the ending byte, and F7 is added in its place: F0 01 F8 is
            // stored as F0 01 F7.
            SysExMessage message(bytes.begin() + static_cast<std::ptrdiff_t>(*start), bytes.begin() + static_cast<std::ptrdiff_t>(position));
            message.push_back(SysExEnd);
            found.push_back(std::move(message));
            start.reset();
        }
    }
    // Moves the messages behind those already in the list, without copying their bytes.
    messages.insert(messages.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return true;
}
