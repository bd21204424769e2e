#pragma once

#include "SystemTraits.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// The user's cache folder, where Orvella keeps what it remembers across runs, moved aside for a test's lifetime:
// to a folder of its own through XDG_CACHE_HOME where the folders follow it, else into Qt's test folders
// (emptied of Orvella's files at both ends). What a test teaches the cover window never reaches the user's
// cache, nor another run of the test.
class PrivateCache {
public:
    PrivateCache()
    {
        if (SystemTraits::hasXdgFolders()) {
            m_saved = qgetenv("XDG_CACHE_HOME");
            m_wasSet = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
            qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.path()));
        } else {
            QStandardPaths::setTestModeEnabled(true);
            clear();
        }
    }
    ~PrivateCache()
    {
        if (!SystemTraits::hasXdgFolders()) {
            clear();
            QStandardPaths::setTestModeEnabled(false);
        } else if (m_wasSet) {
            qputenv("XDG_CACHE_HOME", m_saved);
        } else {
            qunsetenv("XDG_CACHE_HOME");
        }
    }
    PrivateCache(const PrivateCache&) = delete;
    PrivateCache& operator=(const PrivateCache&) = delete;

    // Orvella's folder in it.
    static QString orvellaFolder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Orvella");
    }

private:
    // A test may leave a file where Orvella's folder goes; Qt's test folders outlive the test's process.
    static void clear()
    {
        QFile::remove(orvellaFolder());
        QDir(orvellaFolder()).removeRecursively();
    }

    QTemporaryDir m_dir;
    QByteArray m_saved;
    bool m_wasSet = false;
};
