#pragma once

#include "cover/PlayerArtFetcher.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QThreadPool;

// From a song to its cover, off the interface thread.
//
// The watcher hands over each new song with its generation (the song's number since the start). The resolver
// runs its steps in their order — the song's folder, the picture inside the song file, the player's art, and
// last the no-cover picture — and stops at the first that finds a picture. Every step that touches a disk
// (listing, stat, reading, decoding, scaling to the cover area) runs on a worker thread; only the fetch of
// the player's web art runs on the interface thread, and it is asynchronous. The answer comes once per
// generation, on the interface thread: resolved(generation, result) with the picture at the cover area's
// size, where it came from and its file. When the folder, the file and the player have nothing, that answer
// is the no-cover picture; the web search (started by whoever owns the window) may then still find one and
// show it through show().
//
// A newer song cancels the older one: its steps stop at their next check, and whatever they answer later is
// dropped, so a slow folder never draws over a newer song. A step that fails (a folder that vanished or
// cannot be read, a picture that does not decode, a share that does not answer within the step's time)
// reports a fault and the next step runs: the song still gets the best cover there is. Workers are not
// shared in a fixed pool: a read hung on a dead mount keeps its own thread, up to a bound, and never delays
// a later song.
//
// The player's art may change for a song already answered (players send it a moment later): artChanged()
// replaces a picture that came from the player or the no-cover picture and nothing else; an answer for art
// that has been replaced meanwhile is dropped, so late "nothing" never removes good art.
//
// The player's web art is fetched within its step's time, as a slow disk is read: a slow or captive network
// does not keep the older song's cover on screen. The download goes on (within the fetcher's own limits),
// and art that comes after the song was answered replaces the no-cover picture as late art does.
class CoverResolver : public QObject {
    Q_OBJECT
public:
    enum class Source { None, Folder, Embedded, Player, Web, NoCover };
    Q_ENUM(Source)

    // What the steps know of the song: plain copies taken from the player's snapshot at the song change.
    struct Song {
        QString file;    // the playing file's path, or a URL that names no file
        QString artUrl;  // the player's own picture of the track
        QString album;
        QString artist;           // the album's artist, else the track's first artist
        bool playerRuns = false;  // nothing on disk counts as there while the player is gone
    };

    struct Result {
        QImage picture;  // at the cover area's size; null: nothing to draw, what is shown stays
        Source source = Source::None;
        QString path;  // the picture's file; empty for one from inside the song or from a data: URI
    };

    // Something a step could not do, for the error log (and perhaps one box).
    struct Fault {
        int number = 0;
        QString description;
        QString procedure;  // the error log's procedure name
        QString folder;     // where it happened: one box per fault and folder
        bool box = true;    // false: a line in the error log and nothing more
    };

    // A step's answer. A picture found ends the run; `fetch` asks the resolver to fetch that web address and
    // run the step again with the bytes.
    struct Answer {
        Result result;
        QList<Fault> faults;
        QString fetch;
    };

    // Runs on a worker thread. `fetched` is the body of the address the step asked for (empty when that
    // failed), or null on its first run. `cancelled` turns true once the song is no longer current: long
    // loops check it. A step may block (a slow disk); it is not waited for longer than the step time.
    using Cancelled = std::function<bool()>;
    using Work = std::function<Answer(const Song& song, const QByteArray* fetched, const Cancelled& cancelled)>;
    struct Step {
        Source source = Source::None;
        Work work;
        QString procedure;  // the error log's name for this step when it does not answer in time
    };

    struct Options {
        PlayerArtFetcher::Limits web;
        int stepTimeoutMs = 4000;  // a worker that has not answered by then is left behind
        int maxWorkers = 16;       // threads at once, hung ones included
    };

    explicit CoverResolver(QObject* parent = nullptr);
    CoverResolver(Options options, QObject* parent = nullptr);
    ~CoverResolver() override;

    // The steps in their order. Set before the first song.
    void setSteps(std::vector<Step> steps) { m_steps = std::move(steps); }

    // A new song: the older one's run ends here.
    void resolve(quint64 generation, const Song& song);
    // The player's art of the song `generation` changed (see above).
    void artChanged(quint64 generation, const QString& artUrl);
    // No song any more (the window goes, the player paused): every running step is dropped.
    void cancel();

    // Runs `work` on a worker for the song `generation` and answers through shown() when it found a picture:
    // later pictures of the same song (the web search's). Faults are reported as for the steps.
    void show(quint64 generation, std::function<Answer(const Cancelled& cancelled)> work);

    // Whether a run or a picture for the current song is still on its way.
    bool isBusy() const;
    // The answer given for the current song so far (source None while none has been given).
    Source answeredSource() const { return m_answered; }

signals:
    void resolved(quint64 generation, const CoverResolver::Result& result);
    // A later picture of an answered song: late art, or one asked for through show().
    void shown(quint64 generation, const CoverResolver::Result& result);
    void faulted(const CoverResolver::Fault& fault);

private:
    struct Shared;
    enum class Kind { Resolve, Art, Show };

    void runStep(quint64 round, int index, std::optional<QByteArray> fetched);
    void runPlayerAgain(std::optional<QByteArray> fetched);
    void onFetched(quint64 round, const QByteArray& bytes);
    void startWorker(quint64 round, std::function<Answer(const Cancelled&)> work, int index);
    void onAnswer(quint64 round, int index, const Answer& answer);
    void onStepTimeout(quint64 round, int index);
    void onShown(quint64 generation, const Answer& answer);
    void nextStep(quint64 round, int index);
    void finish(quint64 round, const Result& result);
    void report(const QList<Fault>& faults);
    int indexOf(Source source) const;

    Options m_options;
    std::vector<Step> m_steps;
    std::shared_ptr<Shared> m_shared;
    QThreadPool* m_pool;
    PlayerArtFetcher m_fetcher;
    QTimer m_stepTimer;

    // The run in progress: one at a time. Rounds count runs (a new song, new art, a later picture), so an
    // answer of a run that has been replaced is told apart even for the same song.
    quint64 m_generation = 0;
    quint64 m_round = 0;
    Kind m_kind = Kind::Resolve;
    Song m_song;
    int m_step = -1;     // the step running, -1 when none
    int m_lastStep = 0;  // the run ends after this step
    bool m_running = false;
    int m_shows = 0;  // pictures asked for through show() not yet answered
    // The round whose step asked for the player's web art, 0 when none is on its way. While it is m_round
    // the step waits for it; after the step's time it is late art of the same song.
    quint64 m_fetchRound = 0;
    Source m_answered = Source::None;
};
