#pragma once

#include "web/WebCoverRules.h"
#include "web/WebCoverSearch.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QThreadPool;
struct AppContext;

// Starts the web cover searches of one cover window: reads the song's tags for the keywords on a worker
// thread (only a regular file is opened), then starts the search on the interface thread. One Cover Search
// dialog at a time: a search asked for while the dialog is open waits, the newest only, and starts once the
// dialog has closed if its song still plays and its folder is not the one just asked about.
class WebSearchLauncher : public QObject {
    Q_OBJECT
public:
    struct Song {
        quint64 generation = 0;
        QString file;
        QString artist;  // the player's album artist, for a song without tags
        QString album;
    };

    // The window's side of a search: each may be empty.
    struct Window {
        QWidget* owner = nullptr;
        // Whether the song `generation` is still the one playing.
        std::function<bool(quint64 generation)> isCurrent;
        // The hooks of a search for that song.
        std::function<WebCoverSearch::CoverHooks(const Song& song)> hooks;
        std::function<std::optional<WebCoverRules::UserAnswer>(const QString& keywords)> askUser;
    };

    WebSearchLauncher(AppContext& context, Window window, QObject* parent = nullptr);
    ~WebSearchLauncher() override;

    // automatic: started by a song change rather than by the user.
    void start(const Song& song, bool automatic);
    bool isAsking() const { return m_asking; }
    // Whether a search waits for the dialog to close.
    bool isWaiting() const { return m_waiting.has_value(); }

    // The artist and album from the song's tags, read without ever blocking on the file: nothing for a path
    // that is not a regular file (a pipe, a device) or cannot be read. For a worker thread.
    static AlbumTags readTags(const QString& file);

private:
    struct Waiting {
        Song song;
        bool automatic = false;
    };
    void launch(const Song& song, bool automatic, const AlbumTags& tags);
    void startWaiting(const QString& askedFolder);

    AppContext& m_ctx;
    Window m_window;
    QThreadPool* m_pool;
    bool m_asking = false;
    std::optional<Waiting> m_waiting;
};
