/*
 * Tells whether standard output is a terminal and its width in columns, 80 when the width is
 * unknown.
 */
#include "platform/ConsoleOutput.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace ConsoleOutput {

bool isTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

int columns()
{
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

}  // namespace ConsoleOutput
