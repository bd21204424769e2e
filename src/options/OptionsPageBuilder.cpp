/*
 * Creates the options dialog's controls from designed positions in twips, converts them to pixels
 * with the screen's twips per pixel, and gives each control its object name and the dialog font. A
 * width or height left at -1 takes the widget's size hint in that font. Once a page is filled,
 * makeRoom widens controls to their text and lets RowFit settle each row, fitting the inside of
 * every CaptionFrame before the page's own row.
 */
#include "options/OptionsPageBuilder.h"

#include "options/CaptionFrame.h"
#include "options/ColorSwatch.h"
#include "options/RowFit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include <cmath>

namespace {

constexpr int kControlHeight = 315;
constexpr int kSwatchSize = 315;
constexpr qint64 kFrameBarColor = 0xE0E0E0;
// Room between a button's caption and its edges, and between a control and the next on its row, at 96 dpi.
constexpr int kButtonPadding = 6;
constexpr int kRowGap = 6;

bool stretches(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget);
}

}  // namespace

OptionsPageBuilder::OptionsPageBuilder(double twipsPerPixel, const QFont& font)
    : m_twipsPerPixel(twipsPerPixel > 0 ? twipsPerPixel : 15.0)
    , m_font(font)
{
}

int OptionsPageBuilder::px(int twips) const
{
    // At 15 twips per pixel, kControlHeight of 315 twips gives 21 pixels and the default button
    // width of 975 twips gives 65.
    return static_cast<int>(std::lround(twips / m_twipsPerPixel));
}

template <class W>
W* OptionsPageBuilder::place(W* widget, const QString& name, int x, int y, int width, int height) const
{
    widget->setObjectName(name);
    // The font is set before the size hint is read, so a hint-sized control fits its text in the
    // dialog font and not the default one.
    widget->setFont(m_font);
    const QSize hint = widget->sizeHint();
    widget->setGeometry(px(x), px(y), width < 0 ? hint.width() : px(width), height < 0 ? hint.height() : px(height));
    return widget;
}

QWidget* OptionsPageBuilder::panel(QWidget* parent, const QString& name, int x, int y, int width, int height) const
{
    return place(new QWidget(parent), name, x, y, width, height);
}

CaptionFrame* OptionsPageBuilder::frame(QWidget* parent, const QString& caption, int x, int y, int width,
                                        int height) const
{
    auto* frame = place(new CaptionFrame(caption, parent), QString(), x, y, width, height);
    frame->setBarColor(kFrameBarColor);
    return frame;
}

QCheckBox* OptionsPageBuilder::check(QWidget* parent, const QString& name, const QString& text, int x, int y) const
{
    return place(new QCheckBox(text, parent), name, x, y);
}

QRadioButton* OptionsPageBuilder::option(QWidget* parent, const QString& name, const QString& text, int x, int y) const
{
    return place(new QRadioButton(text, parent), name, x, y);
}

QLineEdit* OptionsPageBuilder::textBox(QWidget* parent, const QString& name, int x, int y, int width) const
{
    return place(new QLineEdit(parent), name, x, y, width, kControlHeight);
}

QPushButton* OptionsPageBuilder::button(QWidget* parent, const QString& name, const QString& text, int x, int y,
                                        int width) const
{
    return place(new QPushButton(text, parent), name, x, y, width, kControlHeight);
}

QLabel* OptionsPageBuilder::label(QWidget* parent, const QString& text, int x, int y) const
{
    return place(new QLabel(text, parent), QString(), x, y);
}

ColorSwatch* OptionsPageBuilder::swatch(QWidget* parent, const QString& name, int x, int y) const
{
    return place(new ColorSwatch(parent), name, x, y, kSwatchSize, kSwatchSize);
}

int OptionsPageBuilder::scaled(int pixels) const
{
    // At 120 dpi (12 twips per pixel) kButtonPadding of 6 gives 7.5, which lround makes 8.
    return static_cast<int>(std::lround(pixels * 15.0 / m_twipsPerPixel));
}

int OptionsPageBuilder::neededWidth(const QWidget* widget) const
{
    // Button captions are written with spaces around them; trimming drops those and the scaled
    // padding on each side replaces them. A control is never narrowed below its set width.
    if (const auto* push = qobject_cast<const QPushButton*>(widget))
        return std::max(widget->width(),
                        widget->fontMetrics().horizontalAdvance(push->text().trimmed()) + 2 * scaled(kButtonPadding));
    if (qobject_cast<const QAbstractButton*>(widget))
        return std::max(widget->width(), widget->sizeHint().width());
    // A word-wrapped label keeps the width it was given, since its size hint does not follow from
    // one line of text.
    if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->wordWrap())
        return std::max(widget->width(), widget->sizeHint().width());
    return widget->width();
}

void OptionsPageBuilder::makeRoom(QWidget* page) const
{
    QList<QWidget*> children;
    // Only direct children are fitted here; each CaptionFrame is fitted first, so its inner rows
    // are settled before the frame is placed in the page's row.
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow()) {
            children << child;
            if (qobject_cast<CaptionFrame*>(child))
                makeRoom(child);
        }
    std::vector<RowFit::Item> items;
    for (const QWidget* child : children)
        items.push_back({child->x(), child->y(), neededWidth(child), child->height(), stretches(child)});
    // The places are read back by index, one for each item in the same order; only the left edge
    // and width are taken, so y and height stay as designed.
    const std::vector<RowFit::Place> places = RowFit::fit(items, scaled(kRowGap), page->width());
    for (qsizetype i = 0; i < children.size(); ++i) {
        const RowFit::Place& place = places[static_cast<size_t>(i)];
        QWidget* child = children.at(i);
        child->setGeometry(place.left, child->y(), place.width, child->height());
    }
}
