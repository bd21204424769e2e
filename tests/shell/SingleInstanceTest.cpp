#include "SystemTraits.h"
#include "TestRegistry.h"

#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void racingStartsMakeOnePrimary();
    void secondStartBringsTheFirstForward();
    void firstEndedLetsTheNextBePrimary();
    void lockOfACrashedRunIsTakenOver();
};

namespace {

// Starts that many guards on one settings file at the same moment; answers how many became primary.
int primariesOfARace(const QString& settingsFile, int racers)
{
    QSemaphore ready;
    QSemaphore go;
    QSemaphore decided;
    QSemaphore end;
    std::atomic<int> primaries{0};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < racers; ++i) {
        threads.emplace_back(QThread::create([&] {
            // Each start keeps its guard until every racer has decided, as a running Orvella does.
            SingleInstance instance(settingsFile);
            ready.release();
            go.acquire();
            if (instance.becomePrimary())
                ++primaries;
            decided.release();
            end.acquire();
        }));
        threads.back()->start();
    }
    ready.acquire(racers);
    go.release(racers);
    decided.acquire(racers);
    end.release(racers);
    for (const auto& thread : threads)
        thread->wait();
    return primaries.load();
}

}  // namespace

void SingleInstanceTest::racingStartsMakeOnePrimary()
{
    // A race is lost only now and then; many rounds make a lost one certain.
    for (int round = 0; round < 30; ++round) {
        QTemporaryDir dir;
        QCOMPARE(primariesOfARace(dir.filePath(QStringLiteral("Orvella/Orvella.ini")), 6), 1);
    }
}

void SingleInstanceTest::secondStartBringsTheFirstForward()
{
    QTemporaryDir dir;
    const QString settingsFile = dir.filePath(QStringLiteral("Orvella/Orvella.ini"));
    SingleInstance first(settingsFile);
    QVERIFY(first.becomePrimary());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    // The second start runs beside the first one's event loop, as another process would.
    std::atomic<int> secondPrimary{-1};
    std::unique_ptr<QThread> second(QThread::create([&] {
        SingleInstance instance(settingsFile);
        secondPrimary = instance.becomePrimary() ? 1 : 0;
    }));
    second->start();
    QTRY_VERIFY(second->isFinished());
    QCOMPARE(secondPrimary.load(), 0);
    QTRY_COMPARE(raised.size(), 1);

    // Another settings file is another Orvella.
    QTemporaryDir other;
    SingleInstance elsewhere(other.filePath(QStringLiteral("Orvella/Orvella.ini")));
    QVERIFY(elsewhere.becomePrimary());
}

void SingleInstanceTest::firstEndedLetsTheNextBePrimary()
{
    QTemporaryDir dir;
    const QString settingsFile = dir.filePath(QStringLiteral("Orvella/Orvella.ini"));
    {
        SingleInstance first(settingsFile);
        QVERIFY(first.becomePrimary());
    }
    SingleInstance next(settingsFile);
    QVERIFY(next.becomePrimary());
}

void SingleInstanceTest::lockOfACrashedRunIsTakenOver()
{
    QTemporaryDir dir;
    const QString settingsFile = dir.filePath(QStringLiteral("Orvella/Orvella.ini"));
    // A process that has ended leaves its number in the lock, as a crashed Orvella would.
    QProcess gone;
    const QStringList command = SystemTraits::quickExitCommand();
    gone.start(command.first(), command.mid(1));
    QVERIFY(gone.waitForStarted());
    const qint64 pid = gone.processId();
    QVERIFY(gone.waitForFinished());
    // The lock as this system's Qt writes it (its lines differ between platforms), with that process's number.
    QByteArray contents;
    {
        QLockFile model(dir.filePath(QStringLiteral("model.lock")));
        QVERIFY(model.tryLock(0));
        QFile written(dir.filePath(QStringLiteral("model.lock")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        contents = written.readAll();
    }
    const qsizetype firstLineEnd = contents.indexOf('\n');
    QVERIFY(firstLineEnd > 0);
    contents.replace(0, firstLineEnd, QByteArray::number(pid));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Orvella"))));
    QFile lock(SingleInstance::lockFilePath(settingsFile));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(contents);
    lock.close();

    SingleInstance next(settingsFile);
    QVERIFY(next.becomePrimary());
}

ORVELLA_TEST(SingleInstanceTest)
#include "SingleInstanceTest.moc"
