#pragma once

#include <QByteArray>
#include <QString>

// Reads a file only when it is a regular file. A named pipe would block the reader forever, /dev/zero would
// never end and a folder has nothing to read; each of these is refused at the open, and the check is made on
// the opened file itself, so nothing can be swapped in between a look and the open.
class RegularFile {
public:
    explicit RegularFile(const QString& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return m_descriptor >= 0; }
    // Size when opened, in bytes.
    qint64 size() const { return m_size; }

    // The whole file, read now; empty when it is not open, is larger than `maxBytes`, grew past it while
    // being read, or a read failed.
    QByteArray readAll(qint64 maxBytes);

    // At most `length` bytes from `offset`; fewer at the end of the file, empty when it is not open or a read
    // failed.
    QByteArray readAt(qint64 offset, qint64 length);

    // Hands the open descriptor over to a new owner, which closes it; -1 when none is open.
    int release();

    // Reads a regular file of at most `maxBytes` at once; empty on any refusal or failure.
    static QByteArray read(const QString& path, qint64 maxBytes);

    // The same refusal by a look at the path alone, with the classic number and description of OrvError:
    // 52 "Bad file name or number" (empty path), 76 "Path not found", 53 "File not found", 75 "Path/File
    // access error" (a folder, a pipe, a device: anything that is no regular file).
    static void checkPath(const QString& path);

private:
    int m_descriptor = -1;
    qint64 m_size = 0;
};
