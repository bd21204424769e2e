#pragma once

#include "desktop/CoverLayout.h"
#include "windows/AppWindow.h"

#include <QImage>
#include <QLabel>
#include <QTimer>

#include <functional>
#include <memory>

class CoverHotZones;
class WinampAPI;

// The cover window: the album cover on the desktop, and the song watcher behind it.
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

    // --- Working fields, read by the notifier windows and the web search ---
    // The song text: the last title read from the player, or "Paused". Assigning a different text runs the
    // song-change handler at once, inside the assignment; the same text does nothing.
    const QString& songText() const { return m_songText; }
    void setSongText(const QString& text);
    QString currentSongPath;  // the playing file, as last read
    QString titleLabel;       // the notifier's title, "&" doubled
    QString artistLabel;      // the notifier's artist, empty when there is none
    QString webKeywords;      // the web search's keywords
    QString webSaveTo;        // the web search's target file

    // --- The song watcher ---
    // Unloads NotifierLabels and NotifierBackdrop, then enables showTimer: a fresh notifier 500 ms later.
    void restartNotifier();
    // Splits the player's title into artistLabel / titleLabel and the application-wide song parts.
    void prepareNotifier();
    // The web cover search (built separately). The double click and the automatic start call it.
    // automatic: started by a song change, not by the user.
    void startWebSearch(bool automatic = false);
    static QString trimLR(const QString& text, int left, int right);

    // Timer ticks, also callable directly.
    void pollPlayer();
    void onShowTimer();
    void onPlayTimer();
    void onPausedTimer();
    void onEndTimer();

    // --- The local cover search, on the song folder of currentSongPath ---
    void searchPatternCover();
    void searchImageFile();
    // The first picture of the folder, or the no-cover picture; no notifier, no web search. The web search
    // passes the path of the song it searched for.
    void showLocalCover();
    void showLocalCover(const QString& songPath);
    // True exactly when the player runs, the path is not empty and names an existing file or folder.
    bool fileExists(const QString& path);

    // --- The picture area ---
    // A picture made by loadPictureResized at pictureSize(); this is how a picture reaches the cover area.
    void showPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    QSize pictureSize() const { return m_pictureSize; }
    // Loads a file at the picture area's size with background 0: the cover rule or stretched. Raises 999.
    QImage loadPicture(const QString& path, bool maintainRatio) const;
    // The no-cover picture's path as held since the load.
    const QString& noCoverPath() const { return m_held.noCover; }

    // The connection test before an automatic web search; the default asks the system's network state.
    void setConnectionTest(std::function<bool()> test) { m_online = std::move(test); }

    QLabel* pictureLabel = nullptr;
    QTimer pollTimer;
    QTimer showTimer;
    QTimer playTimer;
    QTimer pausedTimer;
    QTimer endTimer;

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

private:
    // Settings held from the load until the unload.
    struct Held {
        QString download, prompt, promptAfter, folderName, log, searching, searchingImage;
        QString scan, altCover, noCover, play;
        bool maintainRatio = false;
        bool exitWithWinamp = false;
    };
    // One song's search: its own copy of what it works on, so a song change seen while it lets events run
    // cannot change it underneath.
    struct CoverJob {
        QString songPath;
        QString folder;
        quint64 generation = 0;
    };

    void runLoad();
    void readSettings();
    void layoutWindow();
    void showNoCoverAtLoad();
    void onSongChanged();
    CoverJob newJob();
    CoverJob jobFor(const QString& songPath) const;
    bool superseded(const CoverJob& job) const;
    void searchPatternCover(const CoverJob& job);
    static QString firstPictureOf(const CoverJob& job);
    bool showFileIfExists(const QString& path, bool maintainRatio);
    bool showNoCover();
    void searchImageFile(const CoverJob& job);
    void showLocalCover(const CoverJob& job);
    void restartUnlessHidden();
    void startWebSearchWhenAllowed(const CoverJob& job);
    void pumpEventsOnce();
    QString readPlayingFile();

    std::unique_ptr<WinampAPI> m_winamp;
    Held m_held;
    QString m_songText;
    QImage m_picture;
    QSize m_pictureSize;
    CoverHotZones* m_hotZones = nullptr;  // a child of the window
    quint64 m_generation = 0;
    std::function<bool()> m_online;
};
