#pragma once

#include "FakePorts.h"
#include "NamedTimer.h"
#include "WindowTypes.h"
#include "app/WindowRegistry.h"
#include "cover/CoverFaultBox.h"
#include "desktop/CoverWindow.h"
#include "settings/Schema.h"
#include "windows/AppWindow.h"
#include "windows/WindowHolder.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <memory>

// Stand-in for a window the cover loads by name (NotifierBackdrop, NotifierLabels, CaseWindow, OptionsDialog): counts
// its loads.
class RecordingForm final : public AppWindow {
public:
    RecordingForm(AppContext& context, const QString& name, int& loads)
        : AppWindow(context, name)
        , m_loads(loads)
    {
    }
    void onLoad() override { ++m_loads; }

private:
    int& m_loads;
};

// A cover window on fakes, with a music folder and a no-cover picture in the program folder.
struct CoverFixture {
    CoverFixture()
    {
        for (const char* name : {"NotifierBackdrop", "NotifierLabels", "CaseWindow", "OptionsDialog"}) {
            const QString formName = QString::fromLatin1(name);
            int& counter = loads[formName];
            tp.windows.registerWindow(windowType(formName), [formName, &counter](AppContext& c) {
                return new RecordingForm(c, formName, counter);
            });
        }
        tp.windows.registerWindow<CoverWindow>([](AppContext& c) {
            auto* made = new CoverWindow(c);
            wireCoverWindow(*made, c);
            return made;
        });
        music = tp.dir.filePath(QStringLiteral("music"));
        QDir().mkpath(music);
        noCover = tp.dir.filePath(QStringLiteral("NoCover.gif"));
        // Qt writes no GIF; the loader goes by the content, not the name.
        writePicture(noCover, QSize(40, 40), kNoCoverColour, "PNG");
        set(Schema::Scan, QStringLiteral("Any"));
        // A web search that starts takes the folder's name (no tags to read) and asks a closed local port, so it
        // ends quietly on its own without reaching the network.
        set(Schema::ServiceUrl, QStringLiteral("http://127.0.0.1:9"));
        tp.store->setString(Schema::kSettingsKey, QStringLiteral("WebSources"), QStringLiteral("ItemSearch"));
        set(Schema::FolderName, QStringLiteral("1"));
        // Each case starts as a fresh run of the program: no fault has had its box yet.
        CoverFaultBox::forgetShown();
    }

    static constexpr QRgb kNoCoverColour = 0xff808080;

    void set(const Schema::Value& value, const QString& text) { Schema::write(*tp.store, value, text); }

    CoverWindow& load()
    {
        cover = tp.windows.get<CoverWindow>();
        if (cover == nullptr)
            cover = qobject_cast<CoverWindow*>(tp.windows.load<CoverWindow>());
        // The ticks are driven by hand.
        namedTimer(cover->watcher(), "pollTimer")->stop();
        cover->setConnectionTest([this] { return online; });
        QObject::connect(cover, &CoverWindow::webSearchRequested, [this] { ++webSearches; });
        return *cover;
    }

    // The player plays `file` with the caption the classic player would show.
    void play(const QString& file, const QString& songTitle, int status = 1)
    {
        tp.player.present = true;
        tp.player.playingPath = file.toStdString();
        tp.player.captionText = ("1. " + songTitle + " - Winamp").toStdString();
        tp.player.queries[{104, 0}] = status;
    }
    void setStatus(int status) { tp.player.queries[{104, 0}] = status; }

    QString folder(const QString& name) const
    {
        const QString path = QDir(music).filePath(name);
        QDir().mkpath(path);
        return path;
    }
    // A music folder whose cover is a folder.jpg of one colour.
    QString albumWithCover(const QString& name, QRgb colour) const
    {
        const QString path = folder(name);
        writePicture(path + QStringLiteral("/folder.jpg"), QSize(60, 60), colour, "JPEG");
        return path;
    }

    static void writePicture(const QString& path, QSize size, QRgb colour, const char* format = nullptr)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        image.save(path, format);
    }
    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }

    // The colour in the middle of the cover area.
    QRgb centre() const
    {
        const QImage& picture = cover->picture();
        return picture.isNull() ? 0 : picture.pixel(picture.width() / 2, picture.height() / 2) | 0xff000000;
    }
    // One tick of the watcher, then the moment the song's cover takes to be read off the interface thread.
    void poll()
    {
        cover->watcher().pollPlayer();
        waitForCover();
    }
    // The player tells of a change, as its signal does, then the moment the cover takes.
    void tell()
    {
        if (!tp.player.changeHandler)
            qFatal("the watcher does not listen to the player");
        tp.player.changeHandler();
        waitForCover();
    }
    void waitForCover() const
    {
        if (!QTest::qWaitFor([this] { return !cover->isResolving(); }, 5000))
            qWarning("the cover did not come within five seconds");
    }
    // Lets what the handling left for the event loop run: its message boxes and its web search.
    static void settle() { QCoreApplication::processEvents(); }
    int shownErrors() const
    {
        settle();
        return static_cast<int>(tp.messages.shown.size());
    }
    QString errorLog() const
    {
        QFile file(tp.dir.filePath(QStringLiteral("ErrorLog.txt")));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    TestPlatform tp;
    std::map<QString, int> loads;
    CoverWindow* cover = nullptr;
    QString music;
    QString noCover;
    bool online = true;
    int webSearches = 0;
};

// Colours compared with room for the resampler's rounding.
inline bool near(QRgb a, QRgb b, int tolerance = 2)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}
