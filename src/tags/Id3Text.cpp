/*
 * Helpers for both tag readers: a checked open, a positioned read, and byte-to-text decoding.
 * decodeLegacy serves ID3v1 fields that have no encoding byte, trying UTF-8 before ISO-8859-1.
 * decodeStrings and skipTerminated serve ID3v2 fields, splitting on one NUL or an aligned NUL pair
 * through FindTerminator. decodeStrings passes the UTF-16 byte order from piece to piece through
 * DecodeUtf16, so a mark on the first piece also governs later pieces that lack one.
 */
#include "tags/Id3Text.h"

#include "platform/OrvError.h"
#include "platform/RegularFile.h"

#include <QStringDecoder>

#include <algorithm>

namespace Id3Text {

void openForReading(QFile& file)
{
    RegularFile::checkPath(file.fileName());
    if (!file.open(QIODevice::ReadOnly))
        throw OrvError(75, QStringLiteral("Path/File access error"));
}

QByteArray readAt(QFile& file, qint64 offset, qint64 len)
{
    // Negative offsets, empty lengths and a failed seek all give an empty array rather than an
    // error; only a failed read raises.
    if (len <= 0 || offset < 0)
        return {};
    if (!file.seek(offset))
        return {};
    QByteArray bytes(static_cast<qsizetype>(len), Qt::Uninitialized);
    const qint64 got = file.read(bytes.data(), len);
    if (got < 0)
        throw OrvError(57, QStringLiteral("Device I/O error"));
    // A short read at the end of the file shrinks the buffer to the bytes actually read, so
    // callers compare its size with what they asked for.
    bytes.truncate(static_cast<qsizetype>(got));
    return bytes;
}

namespace {

bool DecodeUtf8(QByteArrayView bytes, QString& text)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = utf8(bytes);
    return !utf8.hasError();
}

}  // namespace

QString decodeLegacy(QByteArrayView bytes)
{
    QString text;
    if (DecodeUtf8(bytes, text))
        return text;
    // A fixed-size field often cuts a UTF-8 letter in two: drop the incomplete letter, keep the rest, when the
    // rest shows other UTF-8 letters (a lone Latin-1 letter at the end looks the same).
    for (qsizetype cut = 1; cut <= 3 && cut < bytes.size(); ++cut) {
        if ((static_cast<unsigned char>(bytes[bytes.size() - cut]) & 0xC0) != 0xC0)
            continue;
        const bool hasUtf8Letters =
            std::any_of(bytes.begin(), bytes.end() - cut, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        if (hasUtf8Letters && DecodeUtf8(bytes.chopped(cut), text))
            return text;
        break;
    }
    return QString::fromLatin1(bytes);
}

namespace {

bool IsUtf16(unsigned char encoding)
{
    return encoding == Utf16Bom || encoding == Utf16BE;
}

// Offset of the first terminator at or after from, or -1.
qsizetype FindTerminator(unsigned char encoding, QByteArrayView bytes, qsizetype from)
{
    if (!IsUtf16(encoding))
        return bytes.indexOf('\0', from);
    // Pairs are tested only at even distances from `from`, so the 00 00 inside 41 00 00 01 (A,
    // then U+0100 little-endian) is not taken for a terminator.
    for (qsizetype i = from; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] == '\0' && bytes[i + 1] == '\0')
            return i;
    }
    return -1;
}

QString DecodeUtf16(QByteArrayView piece, bool& bigEndian, bool& orderKnown)
{
    if (piece.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(piece[0]);
        const auto b1 = static_cast<unsigned char>(piece[1]);
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
            bigEndian = b0 == 0xFE;
            orderKnown = true;
            piece = piece.sliced(2);
        } else if (!orderKnown) {
            // No mark at all: a zero high byte on one side tells the order of mostly-Latin text.
            bigEndian = b0 == 0 && b1 != 0;
            orderKnown = true;
        }
    }
    // An odd trailing byte cannot form a letter and is dropped.
    if (piece.size() % 2 != 0)
        piece = piece.first(piece.size() - 1);
    QStringDecoder decoder(bigEndian ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE,
                           QStringDecoder::Flag::Stateless);
    return decoder(piece);
}

}  // namespace

QStringList decodeStrings(unsigned char encoding, QByteArrayView bytes)
{
    QStringList strings;
    // Utf16BE fixes big-endian from the start; with Utf16Bom the order stays unknown until a mark
    // or the first piece's guess sets it.
    bool bigEndian = encoding == Utf16BE;
    bool orderKnown = encoding == Utf16BE;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = FindTerminator(encoding, bytes, from);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView piece = bytes.sliced(from, end - from);
        QString text;
        if (encoding == Utf8)
            text = QString::fromUtf8(piece);
        else if (IsUtf16(encoding))
            text = DecodeUtf16(piece, bigEndian, orderKnown);
        else
            text = QString::fromLatin1(piece);
        if (!text.isEmpty())
            strings.append(text);
        // The step matches the terminator's width; a trailing terminator puts `from` on the end
        // and stops the loop without an empty piece.
        from = end + (IsUtf16(encoding) ? 2 : 1);
    }
    return strings;
}

qsizetype skipTerminated(unsigned char encoding, QByteArrayView bytes)
{
    const qsizetype end = FindTerminator(encoding, bytes, 0);
    if (end < 0)
        return bytes.size();
    return end + (IsUtf16(encoding) ? 2 : 1);
}

QByteArray resync(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out.append(bytes[i]);
        // Only the zero right after FF is skipped: FF 00 00 becomes FF 00.
        if (static_cast<unsigned char>(bytes[i]) == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == '\0')
            ++i;
    }
    return out;
}

}  // namespace Id3Text
