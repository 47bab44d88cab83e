/*
 * Registers the progress bar when dwICC includes its bit, as ICC_WIN95_CLASSES does; other bits
 * are accepted without effect.
 */
#include "window/common_controls.h"

#include "window/controls.h"

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    if (init == nullptr || init->dwSize != sizeof(INITCOMMONCONTROLSEX))
        return FALSE;
    if ((init->dwICC & ICC_PROGRESS_CLASS) != 0)
        window::RegisterProgressClass();
    return TRUE;
}
