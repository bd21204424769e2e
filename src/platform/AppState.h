#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

// Application-wide state, shared by all windows for the whole run.
struct AppState {
    bool exiting = false;                  // an exit path has begun
    bool coverLoaded = false;              // CoverWindow exists
    bool coverClick = false;               // the next notifier skips the tray balloon once
    bool notifierOpen = false;             // NotifierBackdrop is loaded
    bool searchConfirmed = true;           // the Cover Search dialog's remembered answer (yes at start)
    QList<QPointer<QObject>> webSearches;  // cover searches started so far; ended ones fall away
    // "Tray" as read at start-up or saved since. The icon is up unless it is "0", but the notifier raises
    // balloons only when it is "1": a first start without the setting has the icon and no balloons.
    bool trayShown = true;
    bool trayOn = false;
    bool balloonOn = false;  // "Balloon" is "1", as read at the cover window's load or saved since
    // Held copies, read at the cover window's load (each setting is "1" for true).
    bool hideNotifier = false;  // "Hide": no notifier at a song change
    bool hideTooltips = false;  // "Tooltips": the hot zones and the case have no tooltips
    bool alwaysOnTop = false;   // "AlwaysOnTop"
    double caseFactor = 1.0;    // the case size factor f
    QString songParts[2];       // 0 artist, 1 title, with "&" doubled
    // Bad stored values ("TitleColor=#FF0000") already written to the error log: each is logged once a run.
    QSet<QString> loggedSettingFaults;
};
