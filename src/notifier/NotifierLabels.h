#pragma once

#include "notifier/NotifierWindow.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QTimer>

class QPainter;

// The notifier's text window: the song's title and artist, with optional shadows, over the background window.
// Its background is the offset colour, which is keyed out, so only the text shows on the desktop.
class NotifierLabels : public NotifierWindow {
    Q_OBJECT
public:
    // background: the window the text lies over, which places it and keeps it below (none: placed at the
    // screen's corner).
    NotifierLabels(AppContext& context, QWidget* background);

    void onLoad() override;

    // Shortens the label's one-line text with "..." to fit its width; numbers and dates are left whole.
    void autoSizeCaption(QLabel& label);

    // Paints the window as it shows before its colour key: the offset colour with the labels over it.
    void paint(QPainter& painter);

    QColor offsetColor() const { return m_offset; }

signals:
    // The song is to show at the tray icon (balloon or tooltip).
    void balloonDue(const QString& title, const QString& artist);

protected:
    // Raises the tray's song balloon; a seam for tests.
    virtual void showBalloon(const QString& title, const QString& artist);

private:
    void runLoad();
    void layOutTexts(bool wrap);
    void placeAndShow(bool hasArtist);

    QColor m_offset = Qt::black;
    QPointer<QWidget> m_background;
};
