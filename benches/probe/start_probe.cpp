// Measures from the outside how long Orvella takes from its launch to the playing song's cover on screen:
// it starts the program, watches two points of the cover area on the X screen every few milliseconds and
// stops the clock when both show the cover's colour. Several launches; prints each time, median and 95th
// percentile.
//
//   orvella_start_probe PROGRAM X Y W H R G B [RUNS]
//
// The area (X Y W H) is where the cover window appears; R G B the colour of the cover a quarter in from the
// top left and bottom right corners (the e2e covers: one colour with a white diagonal band).
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool near(QRgb pixel, int r, int g, int b)
{
    return std::abs(qRed(pixel) - r) <= 30 && std::abs(qGreen(pixel) - g) <= 30 && std::abs(qBlue(pixel) - b) <= 30;
}

QRgb pixelAt(QScreen* screen, int x, int y)
{
    return screen->grabWindow(0, x, y, 1, 1).toImage().pixel(0, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 9) {
        std::fprintf(stderr, "usage: orvella_start_probe PROGRAM X Y W H R G B [RUNS]\n");
        return 2;
    }
    const QString program = args[1];
    const int x = args[2].toInt(), y = args[3].toInt(), w = args[4].toInt(), h = args[5].toInt();
    const int r = args[6].toInt(), g = args[7].toInt(), b = args[8].toInt();
    const int runs = args.size() > 9 ? args[9].toInt() : 10;
    const int x1 = x + w / 4, y1 = y + h / 4, x2 = x + 3 * w / 4, y2 = y + 3 * h / 4;
    QScreen* screen = QGuiApplication::primaryScreen();
    auto shown = [&] { return near(pixelAt(screen, x1, y1), r, g, b) && near(pixelAt(screen, x2, y2), r, g, b); };

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        if (shown()) {
            std::fprintf(stderr, "the cover is on screen before the launch: is another Orvella running?\n");
            return 1;
        }
        QProcess orvella;
        orvella.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        orvella.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        orvella.start(program, {});
        bool seen = false;
        while (clock.elapsed() < 10000) {
            if (shown()) {
                seen = true;
                break;
            }
            QThread::msleep(2);
        }
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        orvella.terminate();
        if (!orvella.waitForFinished(5000)) {
            orvella.kill();
            orvella.waitForFinished(2000);
        }
        if (!seen) {
            std::fprintf(stderr, "run %d: no cover within 10 s\n", run + 1);
            return 1;
        }
        std::printf("run %2d: %7.1f ms\n", run + 1, ms);
        times.push_back(ms);
        QThread::msleep(300);  // the window is gone and the player quiet before the next launch
    }
    std::sort(times.begin(), times.end());
    const auto at = [&](double q) {
        return times[static_cast<size_t>(q * static_cast<double>(times.size() - 1) + 0.5)];
    };
    std::printf("launch to cover on screen, %zu runs: min %.1f ms, median %.1f ms, p95 %.1f ms, max %.1f ms\n",
                times.size(), times.front(), at(0.5), at(0.95), times.back());
    return 0;
}
