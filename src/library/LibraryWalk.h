#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// Walks a music library folder by folder and hands over each folder's song files. Symbolic links to folders are
// followed, but every folder is walked once by its real path, so a link back up the tree (a loop) ends there and is
// reported. A folder that cannot be read is reported and the walk goes on. Only one folder's names are held at a
// time, so a folder of tens of thousands of files costs its own names and no more.
class LibraryWalk {
public:
    struct Folder {
        QString path;       // absolute, without a trailing separator
        QStringList songs;  // absolute paths, by name
    };
    struct Problem {
        QString folder;
        QString reason;
    };

    // The song files the fetch looks at, by their extension, without regard to case.
    static bool isSongFile(const QString& name);

    // Walks `root` and below; `onFolder` sees every folder holding songs, in order of their paths. `stopped` is
    // asked between folders.
    void walk(const QString& root, const std::function<void(const Folder&)>& onFolder,
              const std::function<bool()>& stopped = {});

    const QList<Problem>& problems() const { return m_problems; }
    int foldersWalked() const { return m_foldersWalked; }

private:
    QSet<QString> m_seen;  // real paths of the folders walked
    QList<Problem> m_problems;
    int m_foldersWalked = 0;
};
