#pragma once
// Message maps: a class lists the messages it handles in a table of its own, after which the table
// of its base class is searched, up to CCmdTarget's. A message that no table names goes to the
// window's default handling (CWnd::DefWindowProc).
//
//   class CMyDlg : public CDialog { ... DECLARE_MESSAGE_MAP() };
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//       ON_BN_CLICKED(IDC_GO, &CMyDlg::OnGo)
//       ON_MESSAGE(WM_MINE, &CMyDlg::OnMine)
//   END_MESSAGE_MAP()
//
// Each entry carries a small typed function that calls the member on the object, so a handler
// with the wrong signature fails to compile.

#include "kernel/win_types.h"
#include "window/message_ids.h"
#include "window/user_types.h"

class CCmdTarget;

struct AFX_MSGMAP_ENTRY {
    UINT message;  // 0 ends the table
    UINT code;     // WM_COMMAND: the notification code (0 for a plain command and BN_CLICKED)
    UINT id;       // WM_COMMAND: the command or control id
    LRESULT (*handler)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*baseMap)();
    const AFX_MSGMAP_ENTRY* entries;
};

// The entry that handles the message in this map or a base map, or null.
const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message, WPARAM wParam);

#define DECLARE_MESSAGE_MAP()                              \
protected:                                                 \
    static const AFX_MSGMAP* GetThisMessageMap();          \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                    \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                               \
    {                                                                             \
        using ThisClass [[maybe_unused]] = theClass;                              \
        using TheBaseClass = baseClass;                                           \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                         \
            {0, 0, 0, nullptr}};                                                  \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
        return &messageMap;                                                       \
    }

#define ON_COMMAND(id, memberFxn)                                                 \
    {WM_COMMAND, 0, static_cast<UINT>(id), [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT { \
         (static_cast<ThisClass*>(target)->*(memberFxn))();                        \
         return 0;                                                                \
     }},

#define ON_BN_CLICKED(id, memberFxn)                                              \
    {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT { \
         (static_cast<ThisClass*>(target)->*(memberFxn))();                        \
         return 0;                                                                \
     }},

#define ON_CBN_SELCHANGE(id, memberFxn)                                           \
    {WM_COMMAND, CBN_SELCHANGE, static_cast<UINT>(id), [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT { \
         (static_cast<ThisClass*>(target)->*(memberFxn))();                        \
         return 0;                                                                \
     }},

#define ON_MESSAGE(message, memberFxn)                                            \
    {static_cast<UINT>(message), 0, 0, [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT { \
         return (static_cast<ThisClass*>(target)->*(memberFxn))(wParam, lParam);   \
     }},

#define ON_WM_SYSCOMMAND()                                                        \
    {WM_SYSCOMMAND, 0, 0, [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT { \
         static_cast<ThisClass*>(target)->OnSysCommand(static_cast<UINT>(wParam), lParam); \
         return 0;                                                                \
     }},

#define ON_WM_PAINT()                                                             \
    {WM_PAINT, 0, 0, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {          \
         static_cast<ThisClass*>(target)->OnPaint();                              \
         return 0;                                                                \
     }},

#define ON_WM_QUERYDRAGICON()                                                     \
    {WM_QUERYDRAGICON, 0, 0, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {  \
         return reinterpret_cast<LRESULT>(static_cast<ThisClass*>(target)->OnQueryDragIcon()); \
     }},

#define ON_WM_TIMER()                                                             \
    {WM_TIMER, 0, 0, [](CCmdTarget* target, WPARAM wParam, LPARAM) -> LRESULT {   \
         static_cast<ThisClass*>(target)->OnTimer(static_cast<UINT_PTR>(wParam));  \
         return 0;                                                                \
     }},
