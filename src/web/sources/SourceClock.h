#pragma once

#include <QDateTime>
#include <QElapsedTimer>

#include <functional>

// Milliseconds on some clock. The politeness rules take one so tests can move time on instead of sleeping.
using SourceClock = std::function<qint64()>;

namespace SourceClocks {

// Never jumps: for waits and back-offs within one run of the program.
inline SourceClock steady()
{
    return [] {
        static const QElapsedTimer started = [] {
            QElapsedTimer timer;
            timer.start();
            return timer;
        }();
        return started.elapsed();
    };
}

// Milliseconds since the epoch: for what is remembered from one run to the next.
inline SourceClock wall()
{
    return [] { return QDateTime::currentMSecsSinceEpoch(); };
}

}  // namespace SourceClocks
