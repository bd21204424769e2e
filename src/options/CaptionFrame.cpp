/*
 * Draws a captioned frame and turns raw mouse events into separate bar and non-bar signals. Each
 * setter stores its value and calls update, so the next paintEvent redraws. paint fills the
 * background, then the bar as one-pixel rows from CaptionFrameGeometry::barRows, then the caption
 * text, then the outline. mousePressEvent records whether the press fell on the bar, and the
 * release and double-click handlers read that flag to choose which signal to emit.
 */
#include "options/CaptionFrame.h"

#include "options/CaptionFrameGeometry.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// Maps the stored outline style number to a Qt pen; 0, 6 and any unknown number all draw a solid
// line.
Qt::PenStyle penStyle(int style)
{
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

}  // namespace

CaptionFrame::CaptionFrame(QWidget* parent)
    : QWidget(parent)
    , m_outLineColor(palette().color(QPalette::Dark))
{
}

CaptionFrame::CaptionFrame(const QString& caption, QWidget* parent)
    : CaptionFrame(parent)
{
    m_caption = caption;
}

int CaptionFrame::barHeight() const
{
    return CaptionFrameGeometry::barHeight(QFontMetricsF(font()).height());
}

void CaptionFrame::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void CaptionFrame::setAlignment(int alignment)
{
    m_alignment = alignment;
    update();
}

void CaptionFrame::setBarColor(qint64 bgr)
{
    m_barColor = bgr;
    update();
}

void CaptionFrame::setUseGradient(bool use)
{
    m_useGradient = use;
    update();
}

void CaptionFrame::setOutLineColor(const QColor& color)
{
    m_outLineColor = color;
    update();
}

void CaptionFrame::setOutLineStyle(int style)
{
    m_outLineStyle = style;
    update();
}

void CaptionFrame::paint(QPainter& painter) const
{
    const int w = width();
    const int h = barHeight();
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // barRows answers barHeight + 1 rows, so the bar covers rows 0..h. For example, a text height
    // of 13.4 gives h = lround(14.4) = 14, which is 15 rows.
    const std::vector<QRgb> rows = CaptionFrameGeometry::barRows(m_barColor, h, m_useGradient);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        painter.fillRect(0, i, w, 1, QColor(rows[static_cast<size_t>(i)]));
    const QFontMetricsF metrics(font());
    const double captionWidth = metrics.horizontalAdvance(m_caption);
    // The caption width is rounded up, so centred and right placement leave room for the whole
    // text.
    const int left = CaptionFrameGeometry::captionLeft(m_alignment, w, static_cast<int>(std::ceil(captionWidth)));
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    // Not shortened: a caption wider than the frame runs past its right edge.
    painter.drawText(QPointF(left, CaptionFrameGeometry::kCaptionTop + metrics.ascent()), m_caption);
    painter.setPen(QPen(m_outLineColor, 1, penStyle(m_outLineStyle)));
    painter.setBrush(Qt::NoBrush);
    // The outline is drawn last, over the bar. The rectangle is one pixel short on each side
    // because a one-pixel pen draws one pixel past the given size.
    painter.drawRect(0, 0, w - 1, height() - 1);
}

void CaptionFrame::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    paint(painter);
}

void CaptionFrame::mousePressEvent(QMouseEvent* event)
{
    // Cleared at each press, so the flag set by a double click swallows only the release that ends
    // that double click.
    m_afterDoubleClick = false;
    emit mouseDown(event->button(), event->modifiers(), event->position());
    // Bar or not is decided at the press. A press on the bar that is released elsewhere in the
    // frame still emits barClick.
    m_barPressed = CaptionFrameGeometry::isOnBar(static_cast<int>(event->position().y()), barHeight());
    if (m_barPressed)
        emit barMouseDown(event->button(), event->modifiers(), event->position());
}

void CaptionFrame::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouseUp(event->button(), event->modifiers(), event->position());
    // A release outside the frame still reports mouseUp, but it emits no click.
    if (m_afterDoubleClick || !rect().contains(event->position().toPoint()))
        return;
    if (m_barPressed)
        emit barClick();
    else
        emit clicked();
}

void CaptionFrame::mouseDoubleClickEvent(QMouseEvent* event)
{
    Q_UNUSED(event);
    // Qt delivers the second press of a double click here instead of to mousePressEvent. So the
    // first press's bar state chooses the signal, and the release that follows sees this flag and
    // emits no click.
    m_afterDoubleClick = true;
    if (m_barPressed)
        emit barDoubleClicked();
    else
        emit doubleClicked();
}
