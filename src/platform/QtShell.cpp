/*
 * Carries out the IShell port's requests with Qt: it opens files or links with the desktop's
 * handler, starts programs detached, and plays a question sound.
 */
#include "platform/QtShell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

bool QtShell::open(const QString& fileOrUrl)
{
    // A path that exists is opened as a local file URL; anything else is parsed as a URL.
    const QUrl url = QFileInfo::exists(fileOrUrl) ? QUrl::fromLocalFile(fileOrUrl) : QUrl(fileOrUrl);
    return QDesktopServices::openUrl(url);
}

bool QtShell::startProgram(const QString& program, const QString& workingFolder)
{
    // A bare name is looked up in the working folder first, then on PATH, as the shell would.
    QString executable = program;
    const QString inFolder = QDir(workingFolder).filePath(program);
    if (!workingFolder.isEmpty() && QFileInfo(inFolder).isExecutable())
        executable = inFolder;
    return QProcess::startDetached(executable, {}, workingFolder);
}

void QtShell::playQuestionSound()
{
    const QString player = QStandardPaths::findExecutable(QStringLiteral("canberra-gtk-play"));
    // Falls back to the application's beep when the sound player is missing or fails to start.
    if (player.isEmpty() || !QProcess::startDetached(player, {QStringLiteral("-i"), QStringLiteral("dialog-question")}))
        QApplication::beep();
}
