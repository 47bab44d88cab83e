#include "mfc/win_thread.h"

// The message pump belongs to the window services; until they exist a thread has no queue.
BOOL CWinThread::PumpMessage() { return FALSE; }
