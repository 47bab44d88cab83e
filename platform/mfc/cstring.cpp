/*
 * Formats text in two passes, measuring and then writing, and loads strings from the main module's
 * table.
 */
#include "mfc/cstring.h"

#include "window/resources.h"

#include <cstdarg>
#include <cstdio>

void CString::Format(LPCSTR format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    // Measuring uses up a va_list, so the second pass needs its own.
    va_copy(measuring, arguments);
    int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    // Replaced last, so an argument may point into this string's old text.
    m_text = std::move(text);
}

BOOL CString::LoadString(UINT id)
{
    HINSTANCE module = GetModuleHandleA(nullptr);
    m_text.clear();
    if (module == nullptr)
        return FALSE;
    auto found = module->strings.find(id);
    if (found == module->strings.end())
        return FALSE;
    m_text = found->second;
    return TRUE;
}
