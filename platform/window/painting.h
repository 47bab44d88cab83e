#pragma once
// Painting: the paint context of a WM_PAINT, icons drawn into it, and the system's icon size.
// UI thread only.

#include "window/user_types.h"

// Starts painting the window: its pending WM_PAINT is done. Returns the context for drawing.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// Draws the icon at the standard size with its top-left corner at (x, y) of the client area.
BOOL DrawIcon(HDC context, int x, int y, HICON icon);
// SM_CXICON and SM_CYICON: the standard icon size, 32 pixels; 0 for any other metric.
int GetSystemMetrics(int index);
