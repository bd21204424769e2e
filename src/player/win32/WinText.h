#pragma once

#include <string>
#include <string_view>

// Text between the forms Windows gives it in and the UTF-8 the rest of Orvella speaks.
namespace WinText {

std::string utf8FromWide(std::wstring_view text);
// Text in the system's ANSI code page; characters it cannot hold were lost when it was written.
std::wstring wideFromAnsi(std::string_view text);

}  // namespace WinText
