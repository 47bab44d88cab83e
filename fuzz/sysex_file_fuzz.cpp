// The SysEx file reader on arbitrary file bytes: every message it finds runs from F0 to F7 with only
// data bytes between, and the list written back and read again is the same list.
#include "app/sysex_file.h"
#include "fuzz_check.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Files on a memory file system where there is one: the writer syncs every file it writes.
const std::filesystem::path& ScratchFolder()
{
    // Never destroyed, so that the clean-up at exit can still name it.
    static const auto* folder = [] {
        std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        auto* made = new std::filesystem::path(base / ("qs-fuzz-sysex-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*made);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return made;
    }();
    return *folder;
}

void CheckMessage(const SysExMessage& message)
{
    FUZZ_CHECK(message.size() >= 2);
    FUZZ_CHECK(message.front() == 0xF0);
    FUZZ_CHECK(message.back() == 0xF7);
    for (std::size_t i = 1; i + 1 < message.size(); ++i)
        FUZZ_CHECK(message[i] < 0x80);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input = (ScratchFolder() / "input.kv512bak").string();
    const std::string output = (ScratchFolder() / "output.kv512bak").string();
    std::ofstream(input, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));

    const SysExMessage before{0xF0, 0x01, 0xF7};
    SysExMessageList messages{before};
    FUZZ_CHECK(ReadSysExFile(input.c_str(), messages));
    FUZZ_CHECK(!messages.empty() && messages.front() == before); // appended after what was there
    messages.erase(messages.begin());
    std::size_t bytes = 0;
    for (const SysExMessage& message : messages) {
        CheckMessage(message);
        bytes += message.size();
    }
    FUZZ_CHECK(bytes <= size + messages.size()); // an ending byte other than F7 becomes F7, nothing more

    WriteSysExFile(output.c_str(), messages);
    FUZZ_CHECK(std::filesystem::file_size(output) == bytes);
    SysExMessageList again;
    FUZZ_CHECK(ReadSysExFile(output.c_str(), again));
    FUZZ_CHECK(again == messages);
    return 0;
}
