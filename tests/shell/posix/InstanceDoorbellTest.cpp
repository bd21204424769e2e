#include "TestRegistry.h"

#include "platform/InstanceDoorbell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

class InstanceDoorbellTest : public QObject {
    Q_OBJECT

private slots:
    void stuckOrGarbledCallersDoNotKeepARingOut_data();
    void stuckOrGarbledCallersDoNotKeepARingOut();
    void theSocketIsTheUsersAloneWhereQtPutsOne();
};

namespace {

// A name of this run's own, so that test runs at the same time never share a socket.
QString freshName()
{
    static int count = 0;
    return QStringLiteral("orvella-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count);
}

// Where Qt's local server puts a bare name: an older Orvella calls there.
QString socketPath(const QString& name)
{
    return QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + name;
}

// A plain socket, connected to the name (or only bound there, as a run that crashed leaves one); -1 on failure.
int socketAt(const QString& name, bool bindOnly = false)
{
    const QByteArray path = QFile::encodeName(socketPath(name));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(path.size()) >= sizeof(address.sun_path))
        return -1;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto* raw = reinterpret_cast<const sockaddr*>(&address);
    if (fd < 0 || (bindOnly ? ::bind(fd, raw, sizeof(address)) : ::connect(fd, raw, sizeof(address))) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the listener has hung up on this caller.
bool hungUp(int fd)
{
    char byte = 0;
    const ssize_t got = ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

}  // namespace

void InstanceDoorbellTest::stuckOrGarbledCallersDoNotKeepARingOut_data()
{
    // What each earlier caller says, its pieces sent apart at '|'; one that says nothing keeps the line open.
    QTest::addColumn<QByteArrayList>("callers");
    QTest::addColumn<int>("rings");
    QTest::newRow("silent, more than are heard at once") << QByteArrayList(6, QByteArray()) << 0;
    QTest::newRow("garbled") << QByteArrayList{"hello\n", "rais", "RAISE\n", " raise\n", "\n"} << 0;
    QTest::newRow("the word in pieces, or without its line end") << QByteArrayList{"ra|ise\n", "raise"} << 2;
}

void InstanceDoorbellTest::stuckOrGarbledCallersDoNotKeepARingOut()
{
    QFETCH(QByteArrayList, callers);
    QFETCH(int, rings);
    const QString name = freshName();
    InstanceDoorbell doorbell(name);
    QVERIFY(doorbell.listen());
    QSignalSpy rung(&doorbell, &InstanceDoorbell::rung);

    std::vector<int> silent;
    const auto closeSilent = qScopeGuard([&] {
        for (const int fd : silent)
            ::close(fd);
    });
    for (const QByteArray& says : callers) {
        const int fd = socketAt(name);
        QVERIFY(fd >= 0);
        if (says.isEmpty()) {
            silent.push_back(fd);
            continue;
        }
        for (const QByteArray& piece : says.split('|')) {
            ::send(fd, piece.constData(), static_cast<std::size_t>(piece.size()), MSG_NOSIGNAL);
            QTest::qWait(30);  // each piece reaches the listener on its own
        }
        ::close(fd);
    }

    QVERIFY(InstanceDoorbell::ring(name, 100));
    QTRY_COMPARE(rung.size(), rings + 1);
    QTest::qWait(50);
    QCOMPARE(rung.size(), rings + 1);
    // Nobody stays on the line for long.
    for (const int fd : silent)
        QTRY_VERIFY_WITH_TIMEOUT(hungUp(fd), 3000);
}

void InstanceDoorbellTest::theSocketIsTheUsersAloneWhereQtPutsOne()
{
    const QString name = freshName();
    const QByteArray path = QFile::encodeName(socketPath(name));
    const int crashed = socketAt(name, true);
    QVERIFY(crashed >= 0);
    ::close(crashed);
    {
        // The socket a crashed run left gives way.
        InstanceDoorbell doorbell(name);
        QVERIFY(doorbell.listen());
        struct stat status = {};
        QCOMPARE(::lstat(path.constData(), &status), 0);
        QVERIFY(S_ISSOCK(status.st_mode));
        QCOMPARE(status.st_mode & 0777u, 0600u);
        QVERIFY(InstanceDoorbell::ring(name, 100));
    }
    QVERIFY(!QFileInfo::exists(socketPath(name)));
    QVERIFY(!InstanceDoorbell::ring(name, 100));

    // A name too long for a socket's address is refused, as Qt's local server refuses it.
    const QString tooLong = name + QString(200, QLatin1Char('x'));
    InstanceDoorbell overlong(tooLong);
    QVERIFY(!overlong.listen());
    QVERIFY(!InstanceDoorbell::ring(tooLong, 100));
}

ORVELLA_TEST(InstanceDoorbellTest)
#include "InstanceDoorbellTest.moc"
