/*
 * Makes the faulty dump by copying messages by position, so it relies on block n being message n
 * and on the end marker being last, as KorvaneMemory::Dump orders them.
 */
#include "simulator/dump_fault.h"

#include "simulator/korvane_memory.h"

#include <stdexcept>

namespace korvane {

MessageList ApplyDumpFault(const MessageList& wholeDump, DumpFaultSetting setting)
{
    const bool usesBlock = setting.fault == DumpFault::MissingBlock || setting.fault == DumpFault::EarlyEndMarker;
    // The block number becomes an iterator offset below, so one outside 0 to 223 must be refused
    // first.
    if (usesBlock && (setting.block < 0 || setting.block >= KorvaneMemory::BlockCount))
        throw std::out_of_range("ApplyDumpFault: no such block");

    switch (setting.fault) {
    case DumpFault::None:
        return wholeDump;
    case DumpFault::Silence:
        return {};
    case DumpFault::MissingBlock: {
        MessageList dump = wholeDump;
        dump.erase(dump.begin() + setting.block);
        return dump;
    }
    case DumpFault::NoEndMarker:
        return MessageList(wholeDump.begin(), wholeDump.end() - 1);
    case DumpFault::EarlyEndMarker: {
        // Block 2 keeps messages 0 to 2, which makes four messages with the marker.
        MessageList dump(wholeDump.begin(), wholeDump.begin() + setting.block + 1);
        dump.push_back(wholeDump.back());
        return dump;
    }
    }
    return wholeDump;
}

} // namespace korvane
