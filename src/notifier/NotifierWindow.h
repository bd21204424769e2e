#pragma once

#include "windows/AppWindow.h"

#include <QLabel>
#include <QTimer>

// What both notifier windows share: a frameless pop-up that never takes the focus, the title and artist
// labels with their shadows, and the display timer that unloads the window.
class NotifierWindow : public AppWindow {
    Q_OBJECT
public:
    NotifierWindow(AppContext& context, const QString& formName);

    // Declared beneath the text labels, so the shadows lie under them.
    QLabel* titleShadow = nullptr;
    QLabel* artistShadow = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* artistLabel = nullptr;
    QTimer fadeOutTimer;

protected:
    QList<QLabel*> labels() const { return {titleShadow, artistShadow, titleLabel, artistLabel}; }
};
