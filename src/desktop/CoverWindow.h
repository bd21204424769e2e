#pragma once

#include "cover/CoverResolver.h"
#include "cover/CoverSteps.h"
#include "cover/LocalCoverSearch.h"
#include "player/SongWatcher.h"
#include "desktop/CoverLayout.h"
#include "windows/AppWindow.h"

#include <QImage>
#include <QLabel>
#include <QTimer>

#include "web/WebCoverSearch.h"
#include "web/WebSearchLauncher.h"

#include <functional>

class CoverHotZones;
class WebSearchLauncher;
class PlayerControl;

// The cover window: the album cover on the desktop, shown for the song its watcher follows. It draws what
// the cover resolver answers for each song and wires the hot zones; finding the cover is the resolver's.
class CoverWindow : public AppWindow {
    Q_OBJECT
public:
    explicit CoverWindow(AppContext& context);
    ~CoverWindow() override;

    void onLoad() override;
    void onUnload() override;

    PlayerControl& playerControl();

    // The picture area's design size in twips at factor 1 (157 x 152 pixels at 96 dpi).
    static constexpr double kDesignWidthTwips = CoverLayout::kDesignWidthTwips;
    static constexpr double kDesignHeightTwips = CoverLayout::kDesignHeightTwips;
    // How long after a picture is shown the memory freed by it goes back: it is drawn by then.
    static constexpr int kReleaseAfterMs = 200;
    // "caseSize" to the case size factor: "0.9" … "0.6", anything else 1.
    static double caseFactorOf(const QString& caseSize);

    // The player and the song as followed by the watcher; the local cover search the window shows from.
    SongWatcher& watcher() { return *m_watcher; }
    const SongWatcher& watcher() const { return *m_watcher; }
    const LocalCoverSearch& localSearch() const { return m_local; }
    // Finds each song's cover off the interface thread.
    CoverResolver& resolver() { return *m_resolver; }
    // Whether the song's cover, or a web search's start, is still on its way.
    bool isResolving() const;

    // Dismisses the notifier windows, then starts the show timer: a fresh notifier 500 ms later.
    void restartNotifier();
    // Whether a fresh notifier is on its way (the show timer runs); cancelling it leaves the notifier as it is.
    bool isNotifierPending() const { return m_showTimer.isActive(); }
    void cancelPendingNotifier() { m_showTimer.stop(); }
    void onShowTimer();
    // The web cover search (built separately). The double click and the automatic start call it.
    // automatic: started by a song change, not by the user.
    void startWebSearch(bool automatic = false);
    static QString trimLR(const QString& text, int left, int right);

    // The first picture of the song's folder, or the no-cover picture, drawn once it is read; no notifier, no
    // web search. The web search passes the path of the song it searched for.
    void showFolderCover(const QString& songPath);

    // --- The picture area ---
    // A picture made by loadPictureResized at pictureSize(); this is how a picture reaches the cover area.
    void showPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    QSize pictureSize() const { return m_pictureSize; }
    // Loads a file at the picture area's size with background 0: the cover rule or stretched. Raises 999.
    QImage loadPicture(const QString& path, bool maintainRatio) const;
    // The no-cover picture's path as held since the load.
    const QString& noCoverPath() const { return m_local.rules().noCover; }

    // The connection test before an automatic web search; the default asks the system's network state.
    void setConnectionTest(std::function<bool()> test) { m_online = std::move(test); }

signals:
    // The web cover search was asked for (double click, automatic start, tray).
    void webSearchRequested();
    // The case is to be loaded over the cover and shown (at the end of the cover's load).
    void caseDue();
    // The player has gone and "End" asks Orvella to follow it: every window is to be unloaded.
    void playerGone();
    // The notifier windows are to go now, and to come again when notifierDue follows.
    void notifierDismissed();
    void notifierDue();
    // The options zone was clicked.
    void optionsRequested();
    // The global key is to be grabbed for this window (its load) and let go (its unload).
    void hotkeyWanted();
    void hotkeyReleased();
    // A picture has just been put in the cover area (benchmarks time a song's way to the desktop by it).
    void pictureShown();

private:
    void runLoad();
    void readSettings();
    void layoutWindow();
    void showNoCoverAtLoad();
    void onSongChanged();
    void restartUnlessHidden();
    void startWebSearchSoon(quint64 generation);
    void onHoverWantsNotifier();
    void onResolved(quint64 generation, const CoverResolver::Result& result);
    void onShown(quint64 generation, const CoverResolver::Result& result);
    void onFault(const CoverResolver::Fault& fault);
    CoverResolver::Song currentSong() const;
    WebCoverSearch::CoverHooks webHooks(const WebSearchLauncher::Song& song);

    SongWatcher* m_watcher;  // a child of the window
    LocalCoverSearch m_local;
    CoverResolver* m_resolver;  // a child of the window
    WebSearchLauncher* m_web;   // a child of the window
    CoverSteps::Settings m_steps;
    QString m_download;
    quint64 m_faultySong = 0;  // the last song whose folder could not be read or held a broken picture
    QImage m_picture;
    QSize m_pictureSize;
    QLabel* m_pictureLabel = nullptr;     // the picture area, a child of the window
    QTimer m_showTimer{this};             // a fresh notifier, 500 ms after a song change or a click
    CoverHotZones* m_hotZones = nullptr;  // a child of the window
    std::function<bool()> m_online;
};
