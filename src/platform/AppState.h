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
    QString runningTray;                   // "Tray" as read at start-up; "0" means no tray icon
    QString runningBalloon;                // "Balloon" as read at the cover window's load
    // Held copies, read at the cover window's load.
    QString hide;
    QString tooltips;
    QString alwaysOnTop;
    double caseFactor = 1.0;  // the case size factor f
    QString songParts[2];     // 0 artist, 1 title, with "&" doubled
    // Bad stored values ("TitleColor=#FF0000") already written to the error log: each is logged once a run.
    QSet<QString> loggedSettingFaults;
};
