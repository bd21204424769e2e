/*
 * Checks that raising SIGTERM and then SIGHUP in the running process does not end it, but makes
 * SignalExit emit requested with that signal's number, picked up while the spy waits in the event
 * loop.
 */
#include "TestRegistry.h"

#include "platform/SignalExit.h"

#include <QSignalSpy>
#include <QtTest>

#include <csignal>

class SignalExitTest : public QObject {
    Q_OBJECT

private slots:
    void terminateSignalReachesTheEventLoop();
};

void SignalExitTest::terminateSignalReachesTheEventLoop()
{
    SignalExit signalExit;
    QVERIFY(signalExit.isActive());
    QSignalSpy requested(&signalExit, &SignalExit::requested);
    for (const int number : {SIGTERM, SIGHUP}) {
        QCOMPARE(::raise(number), 0);  // the process lives on: the handler only passes it on
        QVERIFY(requested.wait(2000));
        QCOMPARE(requested.takeFirst().constFirst().toInt(), number);
    }
}

ORVELLA_TEST(SignalExitTest)
#include "SignalExitTest.moc"
