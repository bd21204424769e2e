/*
 * Shows the jewel case as a frameless tool window sized from twips by the case factor, owned by
 * and placed around the cover window. Load makes it a child of the cover, sizes it, and places it
 * so the cover sits at a fixed offset inside. It then paints the skin through LayeredWindow and
 * sets the stacking. A full-size label catches pointer input through an event filter: a press
 * records the grab point, moves drag the case and re-place the cover, release ends the drag, and a
 * double click asks to exit. The "Magnetic" setting decides whether docking rules take part in the
 * drag.
 */
#include "desktop/CaseWindow.h"
#include "picture/PictureFormat.h"

#include "desktop/CoverWindow.h"
#include "windows/DockRules.h"
#include "windows/LayeredWindow.h"
#include "settings/Schema.h"
#include "platform/AppState.h"
#include "windows/WindowHolder.h"
#include "platform/Platform.h"
#include "platform/WindowPlacement.h"
#include "platform/ErrorLog.h"
#include "player/PlayerControl.h"

#include <QApplication>
#include <QImageReader>
#include <QMouseEvent>

#include <cmath>

namespace {

const QString kForm = QStringLiteral("frmCase");

int pixelsOf(double twips, double twipsPerPixel)
{
    // Rounds to the nearest pixel; at 15 twips per pixel, 2985 twips at factor 1 gives 199 pixels.
    return static_cast<int>(std::lround(twips / twipsPerPixel));
}

}  // namespace

CaseWindow::CaseWindow(AppContext& context)
    : AppWindow(context, kForm)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Orvella"));

    m_caseLabel = new QLabel(this);
    m_caseLabel->setObjectName(QStringLiteral("Label1"));
    m_caseLabel->move(0, 0);
    m_caseLabel->setMouseTracking(true);
    m_caseLabel->installEventFilter(this);
}

CaseWindow::~CaseWindow() = default;

QSize CaseWindow::caseSize(double factor, double twipsPerPixel)
{
    return {pixelsOf(kWidthTwips * factor, twipsPerPixel), pixelsOf(kHeightTwips * factor, twipsPerPixel)};
}

QPoint CaseWindow::coverOffset(double factor, double twipsPerPixel)
{
    // At factor 1 and 15 twips per pixel, the cover sits 30 pixels in and 9 down (130 / 15 = 8.67,
    // rounded).
    return {pixelsOf(kCoverLeftTwips * factor, twipsPerPixel), pixelsOf(kCoverTopTwips * factor, twipsPerPixel)};
}

PlayerControl& CaseWindow::playerControl()
{
    // Created on first use; the callback it is given runs QApplication::processEvents().
    if (!m_playerControl)
        m_playerControl = std::make_unique<PlayerControl>(m_ctx.platform.player, [] { QApplication::processEvents(); });
    return *m_playerControl;
}

void CaseWindow::onLoad()
{
    try {
        // Any std::exception from loading is logged under "Form_Load" rather than leaving
        // onLoad().
        runLoad();
    } catch (const std::exception& error) {
        ErrorLog::logException(m_ctx.platform, error, kForm, QStringLiteral("Form_Load"));
    }
}

void CaseWindow::runLoad()
{
    const ISettingsStore& store = m_ctx.platform.settings;
    m_magnetic = Schema::raw(store, Schema::Magnetic);

    // Reparented before sizing and placing, so the later geometry applies to the owned window.
    becomeOwnedByCover();
    const double f = m_ctx.state.caseFactor;
    const double twipsPerPixel = WindowPlacement::twipsPerPixel(this);
    setFixedSize(caseSize(f, twipsPerPixel));
    // Larger than the window, so every pointer event over the skin reaches it.
    m_caseLabel->resize(size() + QSize(2, 2));
    if (const CoverWindow* cover = m_ctx.windows.get<CoverWindow>())
        move(cover->pos() - coverOffset(f, twipsPerPixel));

    makeTrans(Schema::text(store, Schema::CaseSkin, m_ctx.platform.programFolder));

    if (m_ctx.state.alwaysOnTop)
        WindowPlacement::setTopmost(*this);
    else
        WindowPlacement::setNotTopmost(*this);
    show();
    raise();
}

void CaseWindow::becomeOwnedByCover()
{
    // Owned by the cover, the case stays above it in the stacking order for good.
    QWidget* cover = m_ctx.windows.windowFor<CoverWindow>();
    if (cover != nullptr && parentWidget() != cover)
        setParent(cover, windowFlags());
}

void CaseWindow::makeTrans(const QString& picturePath)
{
    try {
        // A missing or unreadable skin leaves the picture null: the window then shows nothing and takes no input.
        QImageReader reader(picturePath);
        PictureFormat::tell(reader);
        const QImage skin = reader.read();
        const double f = m_ctx.state.caseFactor;
        // The drawn size follows the skin picture times the factor, not the case size computed in
        // runLoad().
        LayeredWindow::makeTrans(*this, skin, QSizeF(skin.width() * f, skin.height() * f));
    } catch (const std::exception& error) {
        ErrorLog::logException(m_ctx.platform, error, kForm, QStringLiteral("MakeTrans"));
    }
}

bool CaseWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_caseLabel)
        return AppWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        onCaseMousePress(mouse->button(), mapFromGlobal(mouse->globalPosition()));
        return true;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Measured against where the window is now, not where it was when the event was queued.
        onCaseMouseMove(mouse->buttons(), mapFromGlobal(mouse->globalPosition()));
        return true;
    }
    case QEvent::MouseButtonRelease:
        onCaseMouseRelease();
        return true;
    case QEvent::MouseButtonDblClick:
        onCaseDoubleClick();
        return true;
    default:
        return false;
    }
}

void CaseWindow::onCaseMousePress(Qt::MouseButton button, const QPointF& local)
{
    // Magnetic behaviour is on only when the setting reads exactly "1".
    if (m_magnetic == QLatin1String("1"))
        DockRules::setDockDrag(true, local.x(), local.y());
    if (button == Qt::LeftButton) {
        // The grab point is kept in window coordinates, to be compared with later pointer
        // positions.
        m_grabX = static_cast<float>(local.x());
        m_grabY = static_cast<int16_t>(std::lround(local.y()));
        m_dragging = true;
    }
    emit notifierDismissed();
}

void CaseWindow::onCaseMouseMove(Qt::MouseButtons buttons, const QPointF& local)
{
    try {
        const bool magnetic = m_magnetic == QLatin1String("1");
        if (magnetic)
            DockRules::dockMove(*this, buttons, local.x(), local.y(), kSnapTwips);
        if (m_dragging) {
            // Without docking, the window moves by the pointer's distance from the grab point:
            // grabbed at (10, 5) and now at (13, 5), it moves 3 pixels right.
            if (!magnetic)
                move(pos() + QPoint(static_cast<int>(std::lround(local.x() - m_grabX)),
                                    static_cast<int>(std::lround(local.y())) - m_grabY));
            // This runs on every drag step in either mode, so the cover follows the case's current
            // position.
            placeCover();
        }
        WindowPlacement::setHandCursor(*m_caseLabel, true);
        // The tooltip is set only while tooltips are not hidden, and it is never cleared here.
        if (!m_ctx.state.hideTooltips)
            m_caseLabel->setToolTip(kTooltip);
    } catch (const std::exception& error) {
        ErrorLog::logException(m_ctx.platform, error, kForm, QStringLiteral("Label1_MouseMove"));
    }
}

void CaseWindow::onCaseMouseRelease()
{
    // Releasing any button ends both the docking drag and the ordinary drag.
    DockRules::setDockDrag(false, 0, 0);
    m_dragging = false;
}

void CaseWindow::placeCover()
{
    if (CoverWindow* cover = m_ctx.windows.get<CoverWindow>())
        cover->move(pos() + coverOffset(m_ctx.state.caseFactor, WindowPlacement::twipsPerPixel(this)));
}

void CaseWindow::onCaseDoubleClick()
{
    // Drag state is cleared first, so no drag carries on while the exit is handled.
    m_dragging = false;
    DockRules::setDockDrag(false, 0, 0);
    // The exit unloads this window too; it is deleted only once control is back in the event loop.
    emit exitRequested();
}
