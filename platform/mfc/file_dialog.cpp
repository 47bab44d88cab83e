/*
 * Builds one request structure in the constructor and passes it to the open or save dialog, which
 * leaves the path in the buffer GetPathName reads. The structure points into this object's own
 * strings and buffer, so they must not be reallocated while it is in use.
 */
#include "mfc/file_dialog.h"

#include "mfc/win_app.h"
#include "mfc/cwnd.h"

#include <algorithm>
#include <cstring>

namespace {
// Long enough for any path the system hands out.
constexpr std::size_t PathCapacity = 4096;
} // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter,
                         CWnd* parent, DWORD, BOOL)
    : m_open(openFileDialog != FALSE),
      m_defaultExtension(defaultExtension != nullptr ? defaultExtension : ""),
      m_file(PathCapacity, '\0'),
      m_parent(parent)
{
    if (filter != nullptr) {
        m_filter = filter;
        // "Text|*.txt|" becomes Text, zero, *.txt, zero; the extra zero pushed next ends the list.
        std::replace(m_filter.begin(), m_filter.end(), '|', '\0');
        m_filter.push_back('\0');
    }
    // Copies at most 4095 characters, leaving the last zero in place.
    if (fileName != nullptr)
        std::strncpy(m_file.data(), fileName, m_file.size() - 1);
    m_ofn.lpstrFilter = filter != nullptr ? m_filter.c_str() : nullptr;
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrFile = m_file.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_file.size());
    m_ofn.Flags = flags | OFN_EXPLORER;
    m_ofn.lpstrDefExt = defaultExtension != nullptr ? m_defaultExtension.c_str() : nullptr;
}

INT_PTR CFileDialog::DoModal()
{
    CWnd* owner = m_parent != nullptr ? m_parent : AfxGetMainWnd();
    m_ofn.hwndOwner = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
    BOOL chosen = m_open ? GetOpenFileNameA(&m_ofn) : GetSaveFileNameA(&m_ofn);
    return chosen ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const { return CString(m_ofn.lpstrFile); }
