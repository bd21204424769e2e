#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string_view>

#include <windows.h>

// The stand-in of the classic player (standin/StandInPlayer.cpp) as the tests drive it: started in a process of
// its own, asked through its own queries, stopped.
class StandInDriver {
public:
    static HWND playerWindow();
    static QString text(std::wstring_view wide);

    // Starts the stand-in and waits for its window with its song's caption; false, with the reason in the log,
    // when it does not come.
    bool start(const QStringList& options = {});
    void stop();
    QProcess& process() { return *m_player; }

    // Asks the stand-in itself, waiting as long as it takes: the test's own way in, not the link's.
    static LRESULT tell(int id, WPARAM data);
    // The stand-in stops answering for ms from now; the questions after this one wait behind it.
    static void hang(int ms);
    // One of its own queries, answered after whatever it is busy with, without waiting for it.
    static void tellLater(int id, WPARAM data);

    bool isValid() const { return m_dir.isValid(); }
    // The stand-in's program: beside the test, or where ORVELLA_STANDIN_PLAYER says.
    static QString program();
    QString logPath() const;
    // The commands it took, in order.
    QStringList loggedCommands() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_player;
};
