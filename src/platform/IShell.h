#pragma once

#include <QString>

// What the desktop shell does for the program: open documents, start programs, play system sounds.
class IShell {
public:
    virtual ~IShell() = default;
    // Opens a file with its default program, or a URL in the browser.
    virtual bool open(const QString& fileOrUrl) = 0;
    // Starts a program in the given working folder without waiting for it.
    virtual bool startProgram(const QString& program, const QString& workingFolder) = 0;
    // The system's question sound, without waiting.
    virtual void playQuestionSound() = 0;
};
