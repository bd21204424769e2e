#pragma once

#include "shell/Form.h"

#include <QLabel>
#include <QTimer>

// What both notifier windows share: a frameless pop-up that never takes the focus, the title and artist
// labels with their shadows, and the display timer that unloads the window.
class NotifierWindow : public Form {
    Q_OBJECT
public:
    NotifierWindow(AppContext& context, const QString& formName);

    // Declared beneath the text labels, so the shadows lie under them.
    QLabel* lblTitleSha = nullptr;
    QLabel* lblArtistSha = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblArtist = nullptr;
    QTimer tmrFadeOut;

protected:
    QList<QLabel*> labels() const { return {lblTitleSha, lblArtistSha, lblTitle, lblArtist}; }
};
