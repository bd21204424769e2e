/*
 * Turns the two hotkey setting texts into a modifier and a function-key number.
 */
#include "shell/modHotKey.h"

namespace modHotKey {

Combination CombinationOf(const QString& hotKey1, const QString& hotKey2)
{
    Combination combination;
    combination.modifier = hotKey1 == QLatin1String("Shift") ? Combination::Shift : Combination::Control;
    if (hotKey2.isEmpty()) {
        combination.functionKey = 11;
        return combination;
    }
    // Zero stays when nothing matches: the comparison is exact, so "f5", " F5" or "F13" all give
    // key 0.
    combination.functionKey = 0;
    for (int key = 1; key <= 12; ++key)
        if (hotKey2 == QStringLiteral("F%1").arg(key))
            combination.functionKey = key;
    return combination;
}

void RegNewHotKey(AppContext&, QWidget&)
{
}

void UnregHotKey(AppContext&)
{
}

void HotkeyAction(AppContext&)
{
}

}  // namespace modHotKey
