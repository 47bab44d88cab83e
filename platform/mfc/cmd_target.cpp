/*
 * Looks up the handler for a message by walking a chain of message maps from the most derived
 * class to the root, whose map holds only the terminator.
 */
#include "mfc/cmd_target.h"

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, nullptr}};
    static const AFX_MSGMAP messageMap = {nullptr, &entries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message, WPARAM wParam)
{
    for (; map != nullptr; map = map->baseMap != nullptr ? map->baseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->entries; entry->message != 0; ++entry) {
            if (entry->message != message)
                continue;
            // For WM_COMMAND the entry must also match the notification code and control id:
            // wParam 0x00010003 needs code 1 and id 3.
            if (message != WM_COMMAND || (entry->code == HIWORD(wParam) && entry->id == LOWORD(wParam)))
                return entry;
        }
    }
    return nullptr;
}
