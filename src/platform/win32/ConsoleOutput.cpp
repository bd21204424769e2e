/*
 * Asks the console behind standard output whether it exists and how wide its visible window is,
 * with 80 columns when there is none.
 */
#include "platform/ConsoleOutput.h"

#include <windows.h>

namespace ConsoleOutput {

bool isTerminal()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

int columns()
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) != 0)
        return info.srWindow.Right - info.srWindow.Left + 1;
    return 80;
}

}  // namespace ConsoleOutput
