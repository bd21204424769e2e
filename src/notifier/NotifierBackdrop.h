#pragma once

#include "notifier/NotifierWindow.h"

#include <QLabel>
#include <QRect>
#include <QTimer>

// The notifier's background window: placed against the case, it shows the background picture stretched to the
// case's width and the text's height, then loads the text window NotifierLabels over itself. A click dismisses both.
class NotifierBackdrop : public NotifierWindow {
    Q_OBJECT
public:
    explicit NotifierBackdrop(AppContext& context);

    void onLoad() override;
    void onUnload() override;

    // Composites the picture (none for an empty or unreadable path: the window stays transparent), places the
    // window, shows it, loads NotifierLabels and starts the display timer.
    void makeTrans(const QString& picturePath);

    // The picture's size as drawn: the case's width by the text's height.
    QSize pictureSize() const { return {m_caseWidth, m_pictureHeight}; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void runLoad();
    void runMakeTrans(const QString& picturePath);
    void dismiss();

    QRect m_caseRect;
    int m_caseWidth = 0;
    int m_pictureHeight = 0;
};
