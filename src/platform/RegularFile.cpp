/*
 * Opens a path read-only and keeps the descriptor only when the opened file is a regular file,
 * noting its size at that moment. readAll reads exactly that size and gives nothing when the file
 * turns out larger, while readAt reads a slice by offset. On Unix the type check is fstat on the
 * descriptor itself; elsewhere a QFileInfo look comes before _wopen. The object owns the
 * descriptor until release hands it over, and checkPath gives the verdict for a path alone as
 * OrvError numbers.
 */
#include "platform/RegularFile.h"

#include "platform/OrvError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#endif

RegularFile::RegularFile(const QString& path)
{
    if (path.isEmpty())
        return;
#ifdef Q_OS_UNIX
    // Without O_NONBLOCK the open itself waits for a writer when the path is a pipe.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return;
    struct stat status {};
    // A folder, pipe or device is closed again and leaves the object unopened, so isOpen stays
    // false and every read gives an empty result.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return;
    }
    m_size = static_cast<qint64>(status.st_size);
#else
    // No pipes or devices by file name here: a plain check before the open does.
    const QFileInfo info(path);
    if (!info.isFile())
        return;
    const int descriptor = ::_wopen(reinterpret_cast<const wchar_t*>(path.utf16()), _O_RDONLY | _O_BINARY);
    if (descriptor < 0)
        return;
    m_size = info.size();
#endif
    m_descriptor = descriptor;
}

RegularFile::~RegularFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

int RegularFile::release()
{
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    return descriptor;
}

QByteArray RegularFile::readAll(qint64 maxBytes)
{
    // A file over the limit is refused before any allocation, and the limit is checked against the
    // size taken at the open, not the current one.
    if (m_descriptor < 0 || m_size > maxBytes)
        return {};
    QByteArray data;
    data.resize(static_cast<qsizetype>(m_size));
    qint64 done = 0;
    while (done < m_size) {
        const auto got = ::read(m_descriptor, data.data() + done, static_cast<unsigned>(m_size - done));
        if (got < 0) {
#ifdef Q_OS_UNIX
            if (errno == EINTR)
                continue;
#endif
            return {};
        }
        if (got == 0)
            break;  // shrank while being read: what is there is all there is
        done += got;
    }
    data.truncate(static_cast<qsizetype>(done));
    // A file that grew while being read is still being written: not whole yet, so nothing.
    char extra = 0;
    // One byte more after exactly m_size bytes means the file grew: with m_size 10 and a file
    // still being written, this eleventh read returns 1 and the whole result is dropped.
    if (done == m_size && ::read(m_descriptor, &extra, 1) > 0)
        return {};
    return data;
}

QByteArray RegularFile::readAt(qint64 offset, qint64 length)
{
    if (m_descriptor < 0 || offset < 0 || length <= 0)
        return {};
    QByteArray data;
    // The buffer holds at most what the opened size leaves after offset: with m_size 100, offset
    // 90 and length 50 it holds 10 bytes, and an offset at or past the end gives a zero-size
    // buffer, so no read happens.
    data.resize(static_cast<qsizetype>(std::min(length, std::max<qint64>(m_size - offset, 0))));
    qint64 done = 0;
    while (done < data.size()) {
#ifdef Q_OS_UNIX
        // pread takes the offset itself and leaves the shared file position untouched.
        const auto got = ::pread(m_descriptor, data.data() + done, static_cast<size_t>(data.size() - done),
                                 static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
#else
        if (::_lseeki64(m_descriptor, offset + done, SEEK_SET) < 0)
            return {};
        const auto got = ::_read(m_descriptor, data.data() + done, static_cast<unsigned>(data.size() - done));
#endif
        if (got < 0)
            return {};
        if (got == 0)
            break;
        done += got;
    }
    data.truncate(static_cast<qsizetype>(done));
    return data;
}

void RegularFile::checkPath(const QString& path)
{
    if (path.isEmpty())
        throw OrvError(52, QStringLiteral("Bad file name or number"));
    const QFileInfo info(path);
    if (!info.exists()) {
        // A missing parent folder gives 76; a missing file in an existing folder gives 53.
        if (!info.absoluteDir().exists())
            throw OrvError(76, QStringLiteral("Path not found"));
        throw OrvError(53, QStringLiteral("File not found"));
    }
    if (!info.isFile())
        throw OrvError(75, QStringLiteral("Path/File access error"));
}

QByteArray RegularFile::read(const QString& path, qint64 maxBytes)
{
    RegularFile file(path);
    return file.readAll(maxBytes);
}
