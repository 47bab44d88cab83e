#pragma once
// A small text class with what the updater uses of the framework's string: building, formatting,
// loading from the string table, and passing as a C string.

#include "kernel/win_types.h"

#include <string>

class CString {
public:
    CString() = default;
    CString(LPCSTR text) : m_text(text != nullptr ? text : "") {}
    CString(std::string text) : m_text(std::move(text)) {}

    operator LPCSTR() const { return m_text.c_str(); }
    LPCSTR GetString() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }
    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty() ? TRUE : FALSE; }
    void Empty() { m_text.clear(); }

    // printf-style.
    void Format(LPCSTR format, ...) __attribute__((format(printf, 2, 3)));
    // The string with that number from the application's module; FALSE (and empty) when there is none.
    BOOL LoadString(UINT id);

    CString& operator+=(const CString& other)
    {
        m_text += other.m_text;
        return *this;
    }
    friend CString operator+(const CString& left, const CString& right) { return CString(left.m_text + right.m_text); }
    friend bool operator==(const CString& left, const CString& right) { return left.m_text == right.m_text; }

private:
    std::string m_text;
};
