#pragma once
// Firmware (.kv512fw) and backup (.kv512bak) files: system-exclusive messages stored back to back,
// each from its F0 to its F7, with nothing before, between or after them. UI thread only.

#include "app/sysex_message.h"
#include "kernel/win_types.h"

// Stores the messages in list order. The file is written beside the target under a temporary name
// and takes the target's place only once every byte is written and on the disk, so a failure at any
// point leaves the file that was there before untouched; a symbolic link is followed and stays, and
// a replaced file keeps its permission bits (file_replacement.h). A failure shows the box
// "ERROR: unable to write file "<path>"" and nothing else; the caller is told nothing.
void WriteSysExFile(LPCSTR path, const SysExMessageList& messages);

// Appends the messages of the file to `messages`. Bytes outside messages are skipped; any byte with
// bit 7 set ends a message, which is stored ending in F7 whatever that byte was; a message begun
// and not ended is dropped. Returns false, leaving the list as it was, when the file cannot be
// opened or read whole; content is never an error.
bool ReadSysExFile(LPCSTR path, SysExMessageList& messages);
