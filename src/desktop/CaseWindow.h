#pragma once

#include "windows/AppWindow.h"

#include <QLabel>

#include <cstdint>
#include <memory>

class PlayerControl;

// The jewel case: a skin laid over the cover window, the handle by which both are dragged, and a double click
// to leave the program.
class CaseWindow : public AppWindow {
    Q_OBJECT
public:
    explicit CaseWindow(AppContext& context);
    ~CaseWindow() override;

    void onLoad() override;
    // Draws the skin at its own size times the case factor onto the window; a missing skin shows nothing.
    void makeTrans(const QString& picturePath);
    PlayerControl& playerControl();

    // Size at factor 1 and the cover window's place inside the case, in twips.
    static constexpr double kWidthTwips = 2985;
    static constexpr double kHeightTwips = 2640;
    static constexpr double kCoverLeftTwips = 450;
    static constexpr double kCoverTopTwips = 130;
    // The case's size and the cover's offset from the case's corner, in pixels.
    static QSize caseSize(double factor, double twipsPerPixel);
    static QPoint coverOffset(double factor, double twipsPerPixel);

    static inline const QString kTooltip = QStringLiteral("Click and hold to move / Double click to exit");
    // Docking snaps within this many twips (10 pixels at 96 dpi).
    static constexpr int kSnapTwips = 150;

    // The hit area over the whole window; only the skin's visible pixels let the pointer reach it.
    QLabel* caseLabel() const { return m_caseLabel; }

signals:
    // The notifier windows are to go (the case was pressed).
    void notifierDismissed();
    // A double click on the case ends Orvella.
    void exitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runLoad();
    void becomeOwnedByCover();
    void onCaseMousePress(Qt::MouseButton button, const QPointF& local);
    void onCaseMouseMove(Qt::MouseButtons buttons, const QPointF& local);
    void onCaseMouseRelease();
    void onCaseDoubleClick();
    void placeCover();

    QLabel* m_caseLabel = nullptr;
    QString m_magnetic;
    float m_grabX = 0;
    int16_t m_grabY = 0;
    bool m_dragging = false;
    std::unique_ptr<PlayerControl> m_playerControl;
};
