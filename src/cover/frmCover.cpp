#include "cover/frmCover.h"

#include "settings/Schema.h"
#include "shell/AppState.h"
#include "shell/FormHolder.h"
#include "shell/Platform.h"
#include "shell/modAPI.h"
#include "shell/modError.h"
#include "winamp/WinampAPI.h"

#include <QApplication>
#include <QScreen>

#include <cmath>

namespace {

const QString kForm = QStringLiteral("frmCover");

}  // namespace

frmCover::frmCover(AppContext& context)
    : Form(context, kForm)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Orvella"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    picCover = new QLabel(this);
    picCover->setObjectName(QStringLiteral("picCover"));
    picCover->setAutoFillBackground(true);
    picCover->setPalette(black);
    picCover->move(0, 0);

    Timer1.setInterval(1500);
    tmrShow.setInterval(500);
    tmrPlay.setInterval(1500);
    tmrPaused.setInterval(1500);
    tmrEnd.setInterval(2000);
}

frmCover::~frmCover() = default;

WinampAPI& frmCover::winamp()
{
    if (!m_winamp)
        m_winamp = std::make_unique<WinampAPI>(m_ctx.platform.player, [] { QApplication::processEvents(); });
    return *m_winamp;
}

double frmCover::CaseFactorOf(const QString& caseSize)
{
    for (const char* factor : {"0.9", "0.8", "0.7", "0.6"})
        if (caseSize == QLatin1String(factor))
            return caseSize.toDouble();
    return 1.0;
}

void frmCover::Form_Load()
{
    try {
        runLoad();
    } catch (const std::exception& error) {
        modError::LogError(m_ctx.platform, true, 5, QString::fromLocal8Bit(error.what()), kForm,
                           QStringLiteral("Form_Load"));
    }
}

void frmCover::runLoad()
{
    const ISettingsStore& store = m_ctx.platform.settings;
    AppState& state = m_ctx.state;
    state.tooltips = Schema::raw(store, Schema::Tooltips);
    state.runningBalloon = Schema::raw(store, Schema::Balloon);
    state.alwaysOnTop = Schema::raw(store, Schema::AlwaysOnTop);
    state.hide = Schema::raw(store, Schema::Hide);
    state.exiting = false;
    state.coverLoaded = true;

    layoutWindow();

    if (state.alwaysOnTop == QLatin1String("1"))
        modAPI::SetTopmost(*this);
    else
        modAPI::SetNotTopmost(*this);
    show();
    raise();
    if (Form* caseWindow = m_ctx.forms.load(QStringLiteral("frmCase"))) {
        caseWindow->show();
        caseWindow->raise();
    }
}

void frmCover::layoutWindow()
{
    const ISettingsStore& store = m_ctx.platform.settings;
    const double f = CaseFactorOf(Schema::raw(store, Schema::CaseSize));
    m_ctx.state.caseFactor = f;
    const double tpp = modAPI::TwipsPerPixel(this);
    const QSize size(static_cast<int>(std::lround(kDesignWidthTwips * f / tpp)),
                     static_cast<int>(std::lround(kDesignHeightTwips * f / tpp)));
    picCover->resize(size);
    setFixedSize(size);

    const QString top = Schema::raw(store, Schema::Top);
    const QString left = Schema::raw(store, Schema::Left);
    QPoint place = pos();
    if (top.isEmpty() && left.isEmpty()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
        place = QPoint(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    } else {
        // Text that is not a number places nothing, as an empty value would.
        bool ok = false;
        const float leftTwips = left.toFloat(&ok);
        if (ok)
            place.setX(static_cast<int>(std::lround(leftTwips / tpp)));
        const float topTwips = top.toFloat(&ok);
        if (ok)
            place.setY(static_cast<int>(std::lround(topTwips / tpp)));
    }
    move(place);
}

void frmCover::Form_Unload()
{
    Timer1.stop();
    tmrShow.stop();
    tmrPlay.stop();
    tmrPaused.stop();
    tmrEnd.stop();
    m_ctx.state.coverLoaded = false;
}
