#pragma once

#include <functional>

// One system-wide key combination delivered to the program from anywhere on the desktop.
class IHotkey {
public:
    enum Modifier { Control = 2, Shift = 4 };  // the classic MOD_CONTROL / MOD_SHIFT values

    struct Combination {
        Modifier modifier = Control;
        int functionKey = 11;  // 1…12 for F1…F12; 0 names no key and is never delivered
        bool operator==(const Combination&) const = default;
    };

    virtual ~IHotkey() = default;

    // Takes the combination for the program, replacing one it held; false when the desktop refuses it
    // (another program holds it, or there is no key), which the program tolerates silently.
    virtual bool grab(const Combination& combination, std::function<void()> pressed) = 0;
    // Gives the held combination back; nothing happens when none is held.
    virtual void release() = 0;
};
