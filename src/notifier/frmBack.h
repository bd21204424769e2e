#pragma once

#include "notifier/NotifierWindow.h"

#include <QLabel>
#include <QRect>
#include <QTimer>

// The notifier's background window: placed against the case, it shows the background picture stretched to the
// case's width and the text's height, then loads the text window frmLabel over itself. A click dismisses both.
class frmBack : public NotifierWindow {
    Q_OBJECT
public:
    explicit frmBack(AppContext& context);

    void Form_Load() override;
    void Form_Unload() override;

    // Composites the picture (none for an empty or unreadable path: the window stays transparent), places the
    // window, shows it, loads frmLabel and starts the display timer.
    void MakeTrans(const QString& picturePath);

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
