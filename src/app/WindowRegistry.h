#pragma once

class WindowHolder;

// Tells the holder how to create each of the program's forms.
void registerWindows(WindowHolder& forms);
