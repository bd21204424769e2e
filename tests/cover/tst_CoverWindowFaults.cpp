// Faults on the way from a song to its cover that a user met: dialogs piling up, art sent twice, a song
// path that is no regular file.
#include "CoverFixture.h"
#include "TestRegistry.h"
#include "desktop/CoverSearchDialog.h"
#include "WebStandIn.h"

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "SystemTraits.h"

#include <atomic>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

int openDialogs()
{
    int open = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<CoverSearchDialog*>(widget) != nullptr && widget->isVisible())
            ++open;
    return open;
}

}  // namespace

class CoverWindowFaultsTest : public QObject {
    Q_OBJECT

private slots:
    // With "Prompt" and "Download" on, songs without a cover that come while the Cover Search dialog is open
    // wait for it: never two dialogs at once, none again for the folder just asked about, and the newest
    // song's own dialog once the first has closed.
    void oneCoverSearchDialogAtATime()
    {
        CoverFixture fx;
        fx.set(Schema::Download, QStringLiteral("1"));
        fx.set(Schema::Prompt, QStringLiteral("1"));
        CoverWindow& cover = fx.load();
        const QString first = fx.folder(QStringLiteral("first album"));
        const QString second = fx.folder(QStringLiteral("second album"));
        int mostAtOnce = 0;
        int asked = 0;
        QStringList keywords;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            mostAtOnce = std::max(mostAtOnce, openDialogs());
            auto* dialog = qobject_cast<CoverSearchDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || dialog->property("seen").toBool())
                return;
            dialog->setProperty("seen", true);
            ++asked;
            keywords << dialog->keywordsEdit()->text();
            if (asked == 1) {
                // While the first dialog waits, the album plays on, then another album without a cover.
                fx.play(first + QStringLiteral("/02.mp3"), QStringLiteral("A - Two"));
                cover.watcher().pollPlayer();
                fx.play(second + QStringLiteral("/01.mp3"), QStringLiteral("B - One"));
                cover.watcher().pollPlayer();
                QTest::qWait(300);
                mostAtOnce = std::max(mostAtOnce, openDialogs());
            }
            dialog->noButton()->click();
        });
        watch.start();
        fx.play(first + QStringLiteral("/01.mp3"), QStringLiteral("A - One"));
        fx.poll();
        QTRY_COMPARE(asked, 2);
        QTest::qWait(300);
        QCOMPARE(asked, 2);
        QCOMPARE(mostAtOnce, 1);
        QCOMPARE(keywords, (QStringList{QStringLiteral("first album"), QStringLiteral("second album")}));
    }

    // Art sent twice for one song (players send a burst): the second art is shown, no no-cover picture and
    // no web search come in between, and the first fetch's end changes nothing.
    void secondArtForTheSameSong()
    {
        WebStandIn web;
        web.route("/slow.jpg", {200, "image/jpeg", {}, true, false});
        CoverFixture fx;
        fx.set(Schema::Download, QStringLiteral("1"));
        CoverWindow& cover = fx.load();
        const QString album = fx.folder(QStringLiteral("bare"));
        cover.showPicture(QImage());
        fx.tp.player.art = (web.base() + "/slow.jpg").toStdString();
        fx.play(album + QStringLiteral("/01.mp3"), QStringLiteral("A - B"));
        cover.watcher().pollPlayer();
        QTRY_COMPARE(web.requests().size(), 1);
        QImage green(12, 12, QImage::Format_RGB32);
        green.fill(qRgb(0, 200, 0));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        green.save(&buffer, "PNG");
        fx.tp.player.art = "data:image/png;base64," + png.toBase64().toStdString();
        cover.watcher().pollPlayer();
        fx.waitForCover();
        QTRY_VERIFY(near(fx.centre(), qRgb(0, 200, 0), 40));
        fx.settle();
        QCOMPARE(fx.webSearches, 0);
        QCOMPARE(fx.shownErrors(), 0);
    }

    // A song path that is no regular file (a named pipe) is never opened for its tags: the web search starts
    // at once with the player's metadata instead of waiting for a writer that may never come.
    void aPipeIsNeverReadForTags()
    {
#ifndef Q_OS_UNIX
        QSKIP("named pipes are POSIX");
#else
        CoverFixture fx;
        fx.set(Schema::Download, QStringLiteral("1"));
        fx.set(Schema::FolderName, QStringLiteral("0"));
        fx.set(Schema::EmbeddedCover, QStringLiteral("0"));
        // The Cover Search dialog shows the keywords the search would take; it is answered No.
        fx.set(Schema::Prompt, QStringLiteral("1"));
        fx.load();
        QString keywords;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&keywords] {
            auto* dialog = qobject_cast<CoverSearchDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !keywords.isEmpty())
                return;
            keywords = dialog->keywordsEdit()->text();
            dialog->noButton()->click();
        });
        watch.start();
        const QString pipe = fx.folder(QStringLiteral("piped")) + QStringLiteral("/01.mp3");
        QVERIFY(SystemTraits::makeNamedPipe(pipe));
        std::atomic<bool> released{false};
        // Should the pipe be opened anyway, a writer comes after a while, so the test fails instead of hanging.
        std::thread writer([&] {
            std::this_thread::sleep_for(std::chrono::seconds(3));
            released = true;
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        });
        fx.tp.player.albumArtistName = "Band";
        fx.tp.player.albumName = "Record";
        fx.play(pipe, QStringLiteral("Band - Song"));
        fx.poll();
        QTRY_COMPARE(keywords, QStringLiteral("Band Record"));
        const bool waitedForTheWriter = released;
        writer.join();
        QVERIFY(!waitedForTheWriter);
        QCOMPARE(fx.webSearches, 1);
#endif
    }
};

ORVELLA_TEST(CoverWindowFaultsTest)
#include "tst_CoverWindowFaults.moc"
