#include "options/OptionsPageBuilder.h"

#include "options/CaptionFrame.h"
#include "options/ColorSwatch.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {

constexpr int kControlHeight = 315;
constexpr int kSwatchSize = 315;
constexpr qint64 kFrameBarColor = 0xE0E0E0;

}  // namespace

OptionsPageBuilder::OptionsPageBuilder(double twipsPerPixel, const QFont& font)
    : m_twipsPerPixel(twipsPerPixel > 0 ? twipsPerPixel : 15.0)
    , m_font(font)
{
}

int OptionsPageBuilder::px(int twips) const
{
    return static_cast<int>(std::lround(twips / m_twipsPerPixel));
}

template <class W>
W* OptionsPageBuilder::place(W* widget, const QString& name, int x, int y, int width, int height) const
{
    widget->setObjectName(name);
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
