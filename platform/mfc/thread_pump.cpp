/*
 * Takes one message from the queue and dispatches it unless a filter has consumed it.
 */
#include "mfc/win_thread.h"

#include "mfc/cwnd.h"
#include "window/message_loop.h"
#include "window/window_view.h"

BOOL CWinThread::PumpMessage()
{
    MSG message;
    GetMessageA(&message, nullptr, 0, 0);
    if (!PreTranslateMessage(&message)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* message)
{
    for (HWND window = message->hwnd; window != nullptr;) {
        if (CWnd* object = CWnd::FromHandlePermanent(window); object != nullptr && object->PreTranslateMessage(message))
            return TRUE;
        // Windows without a permanent object are passed over and the climb goes on, so Tab in a
        // child control still reaches its dialog.
        auto view = window::Describe(window);
        window = view ? view->parent : nullptr;
    }
    return FALSE;
}
