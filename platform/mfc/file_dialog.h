#pragma once
// CFileDialog: the open or save dialog, with the filter in the framework's form
// "description|pattern|description|pattern|". UI thread only.

#include "mfc/cstring.h"
#include "window/file_dialog.h"

#include <string>
#include <vector>

class CWnd;

class CFileDialog {
public:
    // `structSize` 0 is the platform's own size; the look (`vistaStyle`) is the renderer's affair.
    explicit CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension = nullptr, LPCSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                         CWnd* parent = nullptr, DWORD structSize = 0, BOOL vistaStyle = TRUE);
    virtual ~CFileDialog() = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // The request as it will be shown; set lpstrTitle here before DoModal.
    OPENFILENAME& GetOFN() { return m_ofn; }
    // IDOK when a file was chosen, IDCANCEL otherwise. Owned by the parent, else the main window.
    virtual INT_PTR DoModal();
    // The chosen file's full path.
    CString GetPathName() const;

private:
    bool m_open;
    std::string m_defaultExtension;
    std::string m_filter;  // the platform's form, zero-separated
    std::vector<char> m_file;
    CWnd* m_parent;
    OPENFILENAME m_ofn;
};
