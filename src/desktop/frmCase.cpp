/*
 * Shows the case skin as a frameless window around the cover window and keeps the two together.
 * Its size and the cover's offset inside it come from design sizes in twips scaled by the shared
 * state's case factor, so that factor must already be set when the load runs. The load reparents
 * the case under the cover, places it so the cover sits at the offset, and shapes it from the skin
 * picture. Pointer events on the label drive a drag that moves the case, by hand or through the
 * dock module when magnetic, and the cover follows; a double click runs the exit sequence.
 */
#include "desktop/frmCase.h"

#include "cover/frmCover.h"
#include "desktop/mdlMoveDock.h"
#include "desktop/modLayered.h"
#include "settings/Schema.h"
#include "shell/AppState.h"
#include "shell/FormHolder.h"
#include "shell/Platform.h"
#include "shell/modAPI.h"
#include "shell/modError.h"
#include "shell/modExit.h"
#include "winamp/WinampAPI.h"

#include <QApplication>
#include <QImageReader>
#include <QMouseEvent>

#include <cmath>

namespace {

const QString kForm = QStringLiteral("frmCase");

// Rounds to the nearest pixel, halves away from zero: 1884 twips at 15 twips per pixel is 125.6,
// so 126 pixels.
int pixelsOf(double twips, double twipsPerPixel)
{
    return static_cast<int>(std::lround(twips / twipsPerPixel));
}

}  // namespace

frmCase::frmCase(AppContext& context)
    : Form(context, kForm)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Orvella"));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(0, 0);
    Label1->setMouseTracking(true);
    Label1->installEventFilter(this);
}

frmCase::~frmCase() = default;

// Both axes scale by the same factor before rounding, so at factor 1 and 15 twips per pixel the
// size is the design twips divided by 15.
QSize frmCase::CaseSize(double factor, double twipsPerPixel)
{
    return {pixelsOf(kWidthTwips * factor, twipsPerPixel), pixelsOf(kHeightTwips * factor, twipsPerPixel)};
}

// The cover's top-left inside the case: runLoad subtracts it from the cover's place and placeCover
// adds it to the case's, so the two stay aligned.
QPoint frmCase::CoverOffset(double factor, double twipsPerPixel)
{
    return {pixelsOf(kCoverLeftTwips * factor, twipsPerPixel), pixelsOf(kCoverTopTwips * factor, twipsPerPixel)};
}

// Built on first use only, on the exit path, with a callback that processes pending events.
WinampAPI& frmCase::winamp()
{
    if (!m_winamp)
        m_winamp = std::make_unique<WinampAPI>(m_ctx.platform.player, [] { QApplication::processEvents(); });
    return *m_winamp;
}

void frmCase::Form_Load()
{
    try {
        runLoad();
    } catch (const std::exception& error) {
        modError::LogException(m_ctx.platform, error, kForm, QStringLiteral("Form_Load"));
    }
}

void frmCase::runLoad()
{
    const ISettingsStore& store = m_ctx.platform.settings;
    // Read once per load; a changed magnetic setting takes effect at the next load.
    m_magnetic = Schema::raw(store, Schema::Magnetic);

    becomeOwnedByCover();
    const double f = m_ctx.state.caseFactor;
    const double tpp = modAPI::TwipsPerPixel(this);
    setFixedSize(CaseSize(f, tpp));
    // Larger than the window, so every pointer event over the skin reaches it.
    Label1->resize(size() + QSize(2, 2));
    // Without a loaded cover the case keeps its current place.
    if (const frmCover* cover = m_ctx.forms.get<frmCover>(QStringLiteral("frmCover")))
        move(cover->pos() - CoverOffset(f, tpp));

    MakeTrans(Schema::text(store, Schema::CaseSkin, m_ctx.platform.programFolder));

    if (m_ctx.state.alwaysOnTop == QLatin1String("1"))
        modAPI::SetTopmost(*this);
    else
        modAPI::SetNotTopmost(*this);
    show();
    raise();
}

void frmCase::becomeOwnedByCover()
{
    // Owned by the cover, the case stays above it in the stacking order for good.
    QWidget* cover = m_ctx.forms.get<frmCover>(QStringLiteral("frmCover"));
    if (cover != nullptr && parentWidget() != cover)
        setParent(cover, windowFlags());
}

void frmCase::MakeTrans(const QString& picturePath)
{
    try {
        // A missing or unreadable skin leaves the picture null: the window then shows nothing and takes no input.
        QImageReader reader(picturePath);
        const QImage skin = reader.read();
        const double f = m_ctx.state.caseFactor;
        modLayered::MakeTrans(*this, skin, QSizeF(skin.width() * f, skin.height() * f));
    } catch (const std::exception& error) {
        modError::LogException(m_ctx.platform, error, kForm, QStringLiteral("MakeTrans"));
    }
}

bool frmCase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Label1)
        return Form::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        Label1_MouseDown(mouse->button(), mapFromGlobal(mouse->globalPosition()));
        return true;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Measured against where the window is now, not where it was when the event was queued.
        Label1_MouseMove(mouse->buttons(), mapFromGlobal(mouse->globalPosition()));
        return true;
    }
    case QEvent::MouseButtonRelease:
        Label1_MouseUp();
        return true;
    case QEvent::MouseButtonDblClick:
        Label1_DblClick();
        return true;
    default:
        return false;
    }
}

void frmCase::Label1_MouseDown(Qt::MouseButton button, const QPointF& local)
{
    // The dock module gets the press point whatever button went down; the plain drag below starts
    // on the left button only.
    if (m_magnetic == QLatin1String("1"))
        mdlMoveDock::SetDockDrag(true, local.x(), local.y());
    if (button == Qt::LeftButton) {
        m_grabX = static_cast<float>(local.x());
        m_grabY = static_cast<int16_t>(std::lround(local.y()));
        m_dragging = true;
    }
    // Any press closes the label and back windows by name.
    m_ctx.forms.unload(QStringLiteral("frmLabel"));
    m_ctx.forms.unload(QStringLiteral("frmBack"));
}

void frmCase::Label1_MouseMove(Qt::MouseButtons buttons, const QPointF& local)
{
    try {
        const bool magnetic = m_magnetic == QLatin1String("1");
        if (magnetic)
            mdlMoveDock::DockMove(*this, buttons, local.x(), local.y(), kSnapTwips);
        if (m_dragging) {
            // Without magnetism the window moves by the pointer's offset from the grab point, so
            // the grabbed spot stays under the pointer; with it the move is left to the dock
            // module's call above.
            if (!magnetic)
                move(pos() + QPoint(static_cast<int>(std::lround(local.x() - m_grabX)),
                                    static_cast<int>(std::lround(local.y())) - m_grabY));
            // The cover follows the case on every move while dragging, magnetic or not.
            placeCover();
        }
        modAPI::SetHandCursor(*Label1, true);
        // The tooltip is set only when the tooltip setting is not "1"; it is never cleared here.
        if (m_ctx.state.tooltips != QLatin1String("1"))
            Label1->setToolTip(kTooltip);
    } catch (const std::exception& error) {
        modError::LogException(m_ctx.platform, error, kForm, QStringLiteral("Label1_MouseMove"));
    }
}

void frmCase::Label1_MouseUp()
{
    // A release ends both kinds of drag, whichever button was let go.
    mdlMoveDock::SetDockDrag(false, 0, 0);
    m_dragging = false;
}

void frmCase::placeCover()
{
    if (frmCover* cover = m_ctx.forms.get<frmCover>(QStringLiteral("frmCover")))
        cover->move(pos() + CoverOffset(m_ctx.state.caseFactor, modAPI::TwipsPerPixel(this)));
}

void frmCase::Label1_DblClick()
{
    // Drag state is cleared before the exit sequence, since the double click follows a press that
    // started a drag.
    m_dragging = false;
    mdlMoveDock::SetDockDrag(false, 0, 0);
    // The exit unloads this window too; it is deleted only once control is back in the event loop.
    modExit::ExitSequence(m_ctx, winamp(), false, kForm, QStringLiteral("Label1_DblClick"));
}
