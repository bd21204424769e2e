#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtTest>

// A timer of a window or watcher by its object name: the timers are private, a test looks at them as children.
inline QTimer* namedTimer(const QObject& owner, const char* name)
{
    auto* timer = owner.findChild<QTimer*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    if (timer == nullptr)
        qFatal("no timer %s", name);
    return timer;
}

// Runs a timer's tick now, as if its time had come, and leaves the timer as the tick left it (stopped, started
// again, or running with its interval). The tick may end the timer's owner.
inline void fireTimer(QTimer* timer)
{
    const QPointer<QTimer> alive(timer);
    const int interval = timer->interval();
    bool fired = false;
    const QMetaObject::Connection seen = QObject::connect(timer, &QTimer::timeout, [&fired] { fired = true; });
    timer->start(0);
    if (!QTest::qWaitFor([&] { return fired || alive.isNull(); }, 5000))
        qFatal("the timer %s did not fire", qPrintable(timer->objectName()));
    if (alive.isNull())
        return;
    QObject::disconnect(seen);
    if (alive->isActive() && alive->interval() == 0)
        alive->start(interval);
}
