/*
 * Paints a 0x00BBGGRR colour as a filled rectangle with a black outline. It emits clicked on a
 * left-button release inside it, and setColor repaints through update.
 */
#include "options/ColorSwatch.h"

#include "options/BgrColor.h"

#include <QMouseEvent>
#include <QPainter>

ColorSwatch::ColorSwatch(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void ColorSwatch::setColor(qint64 bgr)
{
    m_color = bgr;
    update();
}

void ColorSwatch::paint(QPainter& painter) const
{
    painter.fillRect(rect(), BgrColor::toColor(m_color));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

void ColorSwatch::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    paint(painter);
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* event)
{
    // The release is tested, not the press, so a press that is dragged off the swatch and released
    // outside does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
