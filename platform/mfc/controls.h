#pragma once
// Control classes: thin objects over the standard controls, each call one message to the control.
// UI thread only.

#include "mfc/cwnd.h"

class CButton : public CWnd {};

class CEdit : public CWnd {};

class CStatic : public CWnd {
public:
    // STM_SETIMAGE with IMAGE_BITMAP; returns the bitmap shown before.
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
};

class CComboBox : public CWnd {
public:
    // Inserts at the position (-1: at the end); the list never re-sorts it. Returns the position, or CB_ERR.
    int InsertString(int index, LPCSTR text);
    // Takes every item out; nothing is selected afterwards.
    void ResetContent();
    int SetItemData(int index, DWORD_PTR data);
    // CB_ERR (all bits set) for a position without an item, -1 included.
    DWORD_PTR GetItemData(int index) const;
    // -1 selects nothing.
    int SetCurSel(int index);
    // -1 when nothing is selected.
    int GetCurSel() const;
    int GetCount() const;
    void GetLBText(int index, CString& text) const;
};

class CProgressCtrl : public CWnd {
public:
    void SetRange(short lower, short upper);
    // Returns the position before.
    int SetPos(int position);
    int GetPos() const;
};

class CDC {
public:
    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL DrawIcon(int x, int y, HICON icon);
};

// Painting a window from BeginPaint, in its constructor, to EndPaint, in its destructor.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    PAINTSTRUCT m_ps;

private:
    HWND m_window;
};
