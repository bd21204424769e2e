/*
 * Converts text between UTF-16 and either UTF-8 or the ANSI code page in two passes: measure the
 * output size, allocate it, then convert. Empty, oversized or unconvertible input gives the empty
 * text.
 */
#include "player/win32/WinText.h"

#include <climits>

#include <windows.h>

namespace WinText {

std::string utf8FromWide(std::wstring_view text)
{
    // UTF-8 takes at most three bytes per UTF-16 unit, so dividing by four keeps both the length
    // cast and the result size within int.
    if (text.empty() || text.size() > INT_MAX / 4)
        return {};
    const int length = static_cast<int>(text.size());
    // With a null buffer the call only counts bytes; the explicit length means no NUL is counted
    // or written.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::wstring wideFromAnsi(std::string_view text)
{
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), size);
    return wide;
}

}  // namespace WinText
