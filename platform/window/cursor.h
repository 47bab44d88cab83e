#pragma once
// The wait cursor: shown while at least one caller wants it. UI thread only.

namespace window {

void BeginWaitCursor();
void EndWaitCursor();
bool IsWaitCursorShown();

} // namespace window
