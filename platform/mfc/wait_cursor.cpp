/*
 * Ties the wait cursor to a scope, so an exception ends it too.
 */
#include "mfc/wait_cursor.h"

#include "window/cursor.h"

CWaitCursor::CWaitCursor() { window::BeginWaitCursor(); }
CWaitCursor::~CWaitCursor() { window::EndWaitCursor(); }
