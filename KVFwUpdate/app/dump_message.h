#pragma once
// The instrument's memory dump messages (CmdDumpBlock) as the tool reads them: which part of a
// dump a message is. The receive path collects what this places in the dump into a backup, and a
// backup file may hold nothing else. Stateless; any thread.

#include "app/protocol.h"

enum class DumpPart {
    NotInDump,     // another command, a payload too short, or a bank that no dump has
    NumberedBlock, // banks 0 to 6, 32 blocks each
    BankRecord,    // banks 100 to 106, which carry no block number
    EndMarker,     // bank 0x7E or 0x7F
};

struct DumpMessagePart {
    DumpPart part = DumpPart::NotInDump;
    // NumberedBlock only: bank x 32 + index. The index is not range-tested, so this may pass 223.
    int block = 0;
};

// From a device message's command byte and unpacked payload (bank at offset 4, index at 5).
DumpMessagePart ClassifyDumpMessage(unsigned char command, const SysExData& payload);

// True for a whole message that the receive path would collect: no longer than one input buffer,
// opening with DeviceSysExHeader, and placed in the dump by ClassifyDumpMessage.
bool IsCollectableDumpMessage(const SysExMessage& message);
