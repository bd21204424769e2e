#pragma once

#include "web/WebCoverSearch.h"
#include "library/LibraryScan.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTemporaryDir>

#include <memory>

class SearchMemory;
struct Platform;

// Asks the web sources for the pending albums of a scan, one album after the other, through the cover window's own
// web search: the sources in the user's order at their polite pace, the same album match and picture checks, the
// picture saved as folder.jpg whole or not at all and never over a file, the download logged. The search memory
// learns what each album gave, so a later run asks nothing about an album this one finished. A dry run saves each
// picture found into a folder of its own, notes its size and throws it away: nothing is written beside the music,
// nor into the memory.
class LibraryFetch : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool dryRun = false;
        WebCoverSearch::Options search;  // as the settings give them; boxes, logging and prompts are set here
    };

    // `memory` may be null (nothing remembered); `platform` and `memory` must outlive the fetch.
    LibraryFetch(const Platform& platform, SearchMemory* memory, Options options, QObject* parent = nullptr);
    ~LibraryFetch() override;

    // Works through the pending entries; `entries` must outlive the run. finished() follows from the event loop.
    void start(QList<LibraryScan::Entry>* entries);
    // Ends the running search without a trace (a picture is saved whole or not at all) and leaves its album and
    // those after it pending; finished() follows.
    void stop();

    bool isRunning() const { return m_entries != nullptr; }
    bool wasStopped() const { return m_stopped; }
    // Milliseconds spent on the albums asked so far, and how many.
    qint64 askedMs() const { return m_askedMs; }
    int asked() const { return m_asked; }

signals:
    void albumStarted(int index);
    void albumDone(int index);
    void finished();

private:
    void next();
    void onSearchEnd(WebCoverSearch::Outcome end);
    void finish();

    const Platform& m_platform;
    SearchMemory* m_memory;
    Options m_options;
    std::unique_ptr<QTemporaryDir> m_scratch;  // a dry run's pictures
    QList<LibraryScan::Entry>* m_entries = nullptr;
    qsizetype m_index = -1;
    QPointer<WebCoverSearch> m_search;
    QElapsedTimer m_clock;
    qint64 m_askedMs = 0;
    int m_asked = 0;
    bool m_stopped = false;
};
