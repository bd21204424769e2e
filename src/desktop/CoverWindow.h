#pragma once

#include "cover/CoverReader.h"
#include "cover/LocalCoverSearch.h"
#include "cover/SongWatcher.h"
#include "desktop/CoverLayout.h"
#include "windows/AppWindow.h"

#include <QImage>
#include <QLabel>
#include <QTimer>

#include <functional>

class CoverHotZones;
class WinampAPI;

// The cover window: the album cover on the desktop, shown for the song its watcher follows.
class CoverWindow : public AppWindow {
    Q_OBJECT
public:
    explicit CoverWindow(AppContext& context);
    ~CoverWindow() override;

    void onLoad() override;
    void onUnload() override;

    WinampAPI& winamp();

    // The picture area's design size in twips at factor 1 (157 x 152 pixels at 96 dpi).
    static constexpr double kDesignWidthTwips = CoverLayout::kDesignWidthTwips;
    static constexpr double kDesignHeightTwips = CoverLayout::kDesignHeightTwips;
    // "caseSize" to the case size factor: "0.9" … "0.6", anything else 1.
    static double caseFactorOf(const QString& caseSize);

    // The player and the song as followed by the watcher; the local cover search the window shows from.
    SongWatcher& watcher() { return *m_watcher; }
    const SongWatcher& watcher() const { return *m_watcher; }
    const LocalCoverSearch& localSearch() const { return m_local; }
    QString webKeywords;  // the web search's keywords
    QString webSaveTo;    // the web search's target file

    // Unloads NotifierLabels and NotifierBackdrop, then enables showTimer: a fresh notifier 500 ms later.
    void restartNotifier();
    void onShowTimer();
    // The web cover search (built separately). The double click and the automatic start call it.
    // automatic: started by a song change, not by the user.
    void startWebSearch(bool automatic = false);
    static QString trimLR(const QString& text, int left, int right);

    // The first picture of the song's folder, or the no-cover picture; no notifier, no web search. The web
    // search passes the path of the song it searched for.
    void showLocalCover(const QString& songPath);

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

    QLabel* pictureLabel = nullptr;
    QTimer showTimer;

signals:
    // The web cover search was asked for (double click, automatic start, tray).
    void webSearchRequested();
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
    void showChoice(const LocalCoverSearch::Choice& choice);
    void restartUnlessHidden();
    void startWebSearchLater(quint64 generation);
    bool askReader(const QString& artUrl, bool embedded);
    void onCoverRead(quint64 generation, const QImage& image, CoverReader::Source source);
    void onArtChanged();
    void showNoCoverOnly();

    // Where the picture on show came from, so late art replaces only what the player may replace.
    enum class ShownSource { NoCover, Folder, Embedded, Player };

    SongWatcher* m_watcher;  // a child of the window
    LocalCoverSearch m_local;
    CoverReader* m_reader;  // a child of the window
    QString m_download;
    bool m_embeddedCover = true;
    bool m_playerCover = true;
    bool m_readerBusy = false;  // a song's first question to the reader is not answered yet
    ShownSource m_shownSource = ShownSource::NoCover;
    QImage m_picture;
    QSize m_pictureSize;
    CoverHotZones* m_hotZones = nullptr;  // a child of the window
    std::function<bool()> m_online;
};
