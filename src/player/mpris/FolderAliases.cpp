/*
 * Gives Qt a path it can open for a file whose bytes Qt cannot read back as they are. pathFor
 * keeps a path whose bytes survive a UTF-8 round trip and otherwise splits it at its last slash;
 * only when the folder itself is unreadable does linkTo stand in for it. linkTo makes a symbolic
 * link to the folder, with a legible name, under a root folder, and checks it. It remembers each
 * folder's link in m_links until setRoot clears them.
 */
#include "player/mpris/FolderAliases.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

// Qt reaches a name exactly when its bytes come back from their UTF-8 reading.
bool reachable(const QByteArray& bytes)
{
    // A byte that is not part of a valid UTF-8 sequence decodes to a replacement character, which
    // encodes to other bytes, so the comparison fails for exactly such names.
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

// The link points at exactly these bytes already.
bool pointsAt(const QByteArray& link, const QByteArray& target)
{
    // One byte more than the target, so that a longer link target comes back longer than the
    // target and does not match a cut-off copy. readlink adds no terminating zero, and its -1 for
    // a missing link matches no size.
    QByteArray read(target.size() + 1, '\0');
    const ssize_t length = ::readlink(link.constData(), read.data(), static_cast<size_t>(read.size()));
    return length == target.size() && read.left(length) == target;
}

}  // namespace

FolderAliases::FolderAliases(QString root)
    : m_root(std::move(root))
{
}

void FolderAliases::setRoot(const QString& root)
{
    m_root = root;
    // Links made under the old root are not reused under the new one.
    m_links.clear();
}

QString FolderAliases::pathFor(const QByteArray& nativePath)
{
    if (reachable(nativePath))
        return QFile::decodeName(nativePath);
    const qsizetype slash = nativePath.lastIndexOf('/');
    // With no slash, lastIndexOf gives -1: the clamp makes the folder empty, and mid(0) keeps the
    // whole name.
    const QByteArray folder = nativePath.left(std::max<qsizetype>(slash, 0));
    const QByteArray name = nativePath.mid(slash + 1);
    // A bare name or one in "/" has no folder to link to. A readable folder means that only the
    // file's own name is unreadable, which a folder link cannot help.
    if (slash <= 0 || reachable(folder))
        return QFile::decodeName(nativePath);
    const QString link = linkTo(folder);
    if (link.isEmpty())
        return QFile::decodeName(nativePath);
    return link + QLatin1Char('/') + QFile::decodeName(name);
}

QString FolderAliases::linkTo(const QByteArray& folder)
{
    if (const auto it = m_links.constFind(folder); it != m_links.constEnd())
        return it.value();
    if (m_root.isEmpty()) {
        // The root is found lazily, only when the first link is needed.
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (runtime.isEmpty())
            return {};
        m_root = runtime + QStringLiteral("/Orvella/folders");
    }
    // The first 16 hex digits of the folder bytes' SHA-1 keep two folders with the same last name
    // in different homes.
    const QByteArray digest = QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16);
    const QString home = m_root + QLatin1Char('/') + QString::fromLatin1(digest);
    const QByteArray last = folder.mid(folder.lastIndexOf('/') + 1);
    // The Latin-1 reading maps each byte to one character, so any name becomes a valid QString
    // that encodes to UTF-8.
    QString name = reachable(last) ? QFile::decodeName(last) : QString::fromLatin1(last);
    // An empty, "." or ".." name would point at the home folder or its parent instead of a new
    // entry.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("folder");
    const QString link = home + QLatin1Char('/') + name;
    const QByteArray nativeLink = QFile::encodeName(link);
    if (!QDir().mkpath(home))
        return {};
    if (!pointsAt(nativeLink, folder)) {
        // Another folder's link of the same digest, or one left by an earlier run: made anew.
        ::unlink(nativeLink.constData());
        // EEXIST is let through: a link made in the meantime is accepted if the check below finds
        // that it points at this folder.
        if (::symlink(folder.constData(), nativeLink.constData()) != 0 && errno != EEXIST)
            return {};
        if (!pointsAt(nativeLink, folder))
            return {};
    }
    // Only a link that was checked is cached, so a failure is tried again at the next call.
    m_links.insert(folder, link);
    return link;
}
