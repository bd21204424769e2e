#pragma once

#include "web/sources/CoverSourceSettings.h"

#include <QObject>
#include <QTimer>

#include <functional>

struct SourcePoliteness;

// Holds a request to a source back until the source's pace allows it: MusicBrainz gets at most one a second
// from all searches together (SourcePoliteness), the others go at once.
class SourcePace : public QObject {
    Q_OBJECT
public:
    // The politeness state is shared by all searches and must outlive this.
    explicit SourcePace(SourcePoliteness& politeness, QObject* parent = nullptr);

    // Runs `send` when `source` may be asked: at once, or later from the event loop. A request still held back
    // is dropped.
    void whenAllowed(CoverSource source, std::function<void()> send);
    // Drops the request held back, if any.
    void cancel();

private:
    SourcePoliteness& m_politeness;
    QTimer m_wait;
    std::function<void()> m_send;
};
