#pragma once
// The ways the instrument's memory dump can go wrong on request, for the tests of the tool's backup.

#include "simulator/korvane_wire.h"

namespace korvane {

enum class DumpFault {
    None,
    Silence,        // the dump request draws no message at all
    MissingBlock,   // the numbered block `block` is left out; everything else comes
    NoEndMarker,    // everything but the end marker
    EarlyEndMarker, // blocks 0 to `block`, then the end marker at once
};

struct DumpFaultSetting {
    DumpFault fault = DumpFault::None;
    int block = 0; // 0 to 223; read by MissingBlock and EarlyEndMarker
};

// The messages a dump request draws under the fault, from the messages of a whole dump
// (KorvaneMemory::Dump).
MessageList ApplyDumpFault(const MessageList& wholeDump, DumpFaultSetting setting);

} // namespace korvane
