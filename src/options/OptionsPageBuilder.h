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

    // Once a page is built: widens every control to its text in the font in use and moves its neighbours on
    // the row to the right as far as that needs, inside each frame and then on the page.
    void makeRoom(QWidget* page) const;
    // The pixels that d pixels at 96 dpi are on this screen.
    int scaled(int pixels) const;

private:
    int neededWidth(const QWidget* widget) const;
    template <class W> W* place(W* widget, const QString& name, int x, int y, int width = -1, int height = -1) const;

    double m_twipsPerPixel;
    QFont m_font;
};
