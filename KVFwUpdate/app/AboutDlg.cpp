#include "app/AboutDlg.h"

// Nothing of its own: OK, Enter, Escape and the close box end it the usual way.
BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()
