#pragma once

#include <QFont>
#include <QString>

class CaptionFrame;
class ColorSwatch;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// Places the options dialog's controls at their designed places, given in twips, in the dialog's font.
class OptionsPageBuilder {
public:
    OptionsPageBuilder(double twipsPerPixel, const QFont& font);

    int px(int twips) const;
    const QFont& font() const { return m_font; }

    QWidget* panel(QWidget* parent, const QString& name, int x, int y, int width, int height) const;
    // The frames' bar is light grey, as every frame of the dialog has it.
    CaptionFrame* frame(QWidget* parent, const QString& caption, int x, int y, int width, int height) const;
    QCheckBox* check(QWidget* parent, const QString& name, const QString& text, int x, int y) const;
    QRadioButton* option(QWidget* parent, const QString& name, const QString& text, int x, int y) const;
    QLineEdit* textBox(QWidget* parent, const QString& name, int x, int y, int width) const;
    QPushButton* button(QWidget* parent, const QString& name, const QString& text, int x, int y, int width = 975) const;
    QLabel* label(QWidget* parent, const QString& text, int x, int y) const;
    ColorSwatch* swatch(QWidget* parent, const QString& name, int x, int y) const;

private:
    template <class W> W* place(W* widget, const QString& name, int x, int y, int width = -1, int height = -1) const;

    double m_twipsPerPixel;
    QFont m_font;
};
