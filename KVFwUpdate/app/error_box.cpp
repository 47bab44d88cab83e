#include "app/error_box.h"

#include "mfc/message_box.h"

#include <string>

void ShowErrorBox(const std::exception& error)
{
    // Copied first: the box runs a message loop while the exception object is still alive.
    const std::string text = std::string("Error: ") + error.what();
    AfxMessageBox(text.c_str(), MB_OK, 0);
}
