#include "StandInDriver.h"

#include "standin/StandInProtocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <string_view>

HWND StandInDriver::playerWindow()
{
    return FindWindowW(L"Winamp v1.x", nullptr);
}

QString StandInDriver::text(std::wstring_view wide)
{
    return QString::fromWCharArray(wide.data(), static_cast<qsizetype>(wide.size()));
}

QString StandInDriver::program()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(text(StandIn::kExecutable));
    const QString given = qEnvironmentVariable("ORVELLA_STANDIN_PLAYER");
    // A non-empty environment value wins over the program beside the test executable.
    return given.isEmpty() ? beside : given;
}

bool StandInDriver::start(const QStringList& options)
{
    if (!QFile::exists(program())) {
        qWarning("no stand-in player at %s", qPrintable(program()));
        return false;
    }
    m_player = std::make_unique<QProcess>();
    // The log option and its path go first, ahead of the caller's options.
    m_player->start(program(), QStringList{text(StandIn::kOptionLog), logPath()} + options);
    if (!m_player->waitForStarted(20000)) {
        qWarning("cannot start %s: %s", qPrintable(program()), qPrintable(m_player->errorString()));
        return false;
    }
    // Its window comes with the player's bare name as its caption; the song's caption follows a moment later.
    const auto playing = [] {
        wchar_t caption[64] = {};
        const HWND window = playerWindow();
        return window && GetWindowTextW(window, caption, 64) > 0 && std::wstring_view(caption) != L"Winamp";
    };
    QElapsedTimer waited;
    waited.start();
    while (!playing()) {
        if (waited.elapsed() > 20000) {
            qWarning("the stand-in's window did not come, or not with its song's caption");
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

void StandInDriver::stop()
{
    if (m_player) {
        if (m_player->state() != QProcess::NotRunning) {
            m_player->kill();
            m_player->waitForFinished(10000);
        }
        m_player.reset();
        QElapsedTimer waited;
        waited.start();
        // Waiting for the window to go keeps the next start, and initTestCase's check for no
        // window, from finding the dying one.
        while (playerWindow() != nullptr && waited.elapsed() < 10000)
            QTest::qWait(20);
    }
    // Removing the log means each run's loggedCommands starts empty.
    QFile::remove(logPath());
}

LRESULT StandInDriver::tell(int id, WPARAM data)
{
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(playerWindow(), WM_USER, data, id, SMTO_NORMAL, 10000, &answer);
    return static_cast<LRESULT>(answer);
}

void StandInDriver::hang(int ms)
{
    tellLater(StandIn::kHang, static_cast<WPARAM>(ms));
}

void StandInDriver::tellLater(int id, WPARAM data)
{
    // Returns without waiting when the window belongs to another thread, so a hang request does
    // not block the test.
    SendNotifyMessageW(playerWindow(), WM_USER, data, id);
}

QString StandInDriver::logPath() const
{
    return m_dir.filePath(QStringLiteral("commands.log"));
}

QStringList StandInDriver::loggedCommands() const
{
    QFile log(logPath());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // Empty parts are dropped, so a trailing newline adds no blank command.
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
