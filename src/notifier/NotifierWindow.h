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

    // The labels, for looking at what the window shows (the display timer is the child "fadeOutTimer").
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* artistLabel() const { return m_artistLabel; }
    QLabel* titleShadow() const { return m_titleShadow; }
    QLabel* artistShadow() const { return m_artistShadow; }

protected:
    QList<QLabel*> labels() const { return {m_titleShadow, m_artistShadow, m_titleLabel, m_artistLabel}; }

    // Declared beneath the text labels, so the shadows lie under them.
    QLabel* m_titleShadow = nullptr;
    QLabel* m_artistShadow = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_artistLabel = nullptr;
    QTimer m_fadeOutTimer{this};
};
