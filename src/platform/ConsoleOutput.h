#pragma once

// What a command-line run needs to know of its standard output.
namespace ConsoleOutput {

// True when standard output is a terminal a person watches (a progress bar may redraw its line there).
bool isTerminal();
// The terminal's width in columns; 80 when it cannot be told.
int columns();

}  // namespace ConsoleOutput
