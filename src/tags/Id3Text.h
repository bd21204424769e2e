#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>

// Byte-level helpers shared by the two tag readers: opening a tag file, and turning tag bytes into text.
namespace Id3Text {

// Opens the file read-only, or raises OrvError with the classic number and description:
// 52 "Bad file name or number" (empty path), 53 "File not found", 76 "Path not found",
// 75 "Path/File access error" (no regular file, or no permission); the look at the path is RegularFile's.
void openForReading(QFile& file);

// Reads len bytes at offset; a read error raises OrvError 57 "Device I/O error". Fewer bytes come back at
// the end of the file.
QByteArray readAt(QFile& file, qint64 offset, qint64 len);

// Text of a field without an encoding byte (ID3v1): UTF-8 when the bytes are valid UTF-8, else ISO-8859-1,
// so that old Latin-1 tags and newer UTF-8 writers both read correctly.
QString decodeLegacy(QByteArrayView bytes);

// Text encodings of ID3v2 ("encoding byte").
enum Encoding : unsigned char { Latin1 = 0, Utf16Bom = 1, Utf16BE = 2, Utf8 = 3 };

// Splits bytes at the encoding's terminators (one NUL, or an aligned pair of NULs for UTF-16) and decodes
// each piece without its byte-order mark; empty pieces are left out. An unknown encoding reads as ISO-8859-1.
QStringList decodeStrings(unsigned char encoding, QByteArrayView bytes);

// The offset just after the first terminator (the size of bytes when there is none).
qsizetype skipTerminated(unsigned char encoding, QByteArrayView bytes);

// Undoes ID3v2 unsynchronisation: every FF 00 pair becomes FF.
QByteArray resync(QByteArrayView bytes);

}  // namespace Id3Text
