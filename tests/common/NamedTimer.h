#pragma once

#include <QObject>
#include <QTimer>

// A timer of a window or watcher by its object name: the timers are private, a test looks at them as children.
inline QTimer* namedTimer(const QObject& owner, const char* name)
{
    auto* timer = owner.findChild<QTimer*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    if (timer == nullptr)
        qFatal("no timer %s", name);
    return timer;
}
