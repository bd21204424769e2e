// The least a Qt program does to put a coloured window on the X screen: the floor under Orvella's launch
// figure and its memory, measured the same way (scripts/measure). The window's place, size and colour come
// from ORVELLA_BARE_WINDOW="X Y W H R G B", so the launch probe can start it as it starts Orvella. With
// ORVELLA_BARE_TEXT set, a second window shows that text for a second, as a notifier would: the floor under
// Orvella's memory once it has drawn a song's title.
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList v = qEnvironmentVariable("ORVELLA_BARE_WINDOW").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (v.size() != 7)
        return 2;
    QWidget window(nullptr, Qt::FramelessWindowHint | Qt::Tool);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(v[4].toInt(), v[5].toInt(), v[6].toInt()));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.setGeometry(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt());
    window.show();
    QLabel text(qEnvironmentVariable("ORVELLA_BARE_TEXT"), nullptr, Qt::FramelessWindowHint | Qt::Tool);
    if (!text.text().isEmpty()) {
        text.move(v[0].toInt(), v[1].toInt() + v[3].toInt());
        text.show();
        QTimer::singleShot(1000, &text, &QWidget::hide);
    }
    return QApplication::exec();
}
