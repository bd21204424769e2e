#pragma once

#include <QByteArray>
#include <QString>

// A file opened for reading only when it is a regular file. A named pipe would block the reader forever,
// /dev/zero would never end and a folder has nothing to read; each of these is refused at the open, and the
// check is made on the opened file itself, so nothing can be swapped in between a look and the open.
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

private:
    int m_descriptor = -1;
    qint64 m_size = 0;
};
