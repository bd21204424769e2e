/*
 * Reads an ID3v2 tag (2.2, 2.3 or 2.4) from a file or from bytes in memory, and both go through
 * one ReadAt callback so they share all parsing. Read finds the "ID3" marker, ReadFrames decodes
 * the tag header, undoes whole-tag unsynchronisation for 2.2 and 2.3 and skips an extended header,
 * and ReadFrameList walks the frame headers. FrameBody unwraps each frame's payload, FrameBodyText
 * turns it into text, and StoreFrame records it by identifier and fills the named properties.
 * Reset has to run before each read, because StoreFrame appends to the comment and to the
 * per-identifier counts.
 */
#include "tags/cMP3ID3v2.h"

#include "tags/GenreTable.h"
#include "tags/modId3Text.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace {

// Header flags.
constexpr unsigned char kTagUnsync = 0x80;
constexpr unsigned char kTagExtendedOrCompressed = 0x40;  // extended header (2.3, 2.4); compression (2.2)

// Frame format flags (second flags byte).
constexpr unsigned char kV3Compressed = 0x80;
constexpr unsigned char kV3Encrypted = 0x40;
constexpr unsigned char kV3Grouped = 0x20;
constexpr unsigned char kV4Grouped = 0x40;
constexpr unsigned char kV4Compressed = 0x08;
constexpr unsigned char kV4Encrypted = 0x04;
constexpr unsigned char kV4Unsync = 0x02;
constexpr unsigned char kV4DataLength = 0x01;

// Reads the byte as unsigned, so the shifts in BigEndian and Synchsafe never see a sign-extended
// value.
unsigned char Byte(QByteArrayView bytes, qsizetype i)
{
    return static_cast<unsigned char>(bytes[i]);
}

// Folds the bytes most significant first. For example, 00 00 01 02 gives 258; with more than four
// bytes, the leading ones are shifted out.
quint32 BigEndian(QByteArrayView bytes)
{
    quint32 value = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        value = (value << 8) | Byte(bytes, i);
    return value;
}

// Seven bits per byte; a stray high bit is ignored rather than trusted.
quint32 Synchsafe(QByteArrayView bytes)
{
    // Each byte adds seven bits. For example, 00 00 02 01 gives 2*128+1 = 257, and four bytes give
    // at most 2^28-1.
    quint32 value = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        value = (value << 7) | (Byte(bytes, i) & 0x7Fu);
    return value;
}

QString Latin1UpToNul(QByteArrayView bytes)
{
    // Without a NUL the whole view is used.
    const qsizetype nul = bytes.indexOf('\0');
    return QString::fromLatin1(nul >= 0 ? bytes.first(nul) : bytes);
}

// The frame's payload with unsynchronisation undone and the extra bytes the flags announce removed; false for a
// frame that cannot be read as it stands (compressed or encrypted) or is too short for what its flags announce.
bool FrameBody(unsigned char version, unsigned char format, bool tagUnsync, QByteArrayView raw, QByteArray& body)
{
    // skip counts the bytes the flags put before the payload. A 2.4 frame with both the group byte
    // and the data-length indicator loses 1+4 = 5 bytes.
    qsizetype skip = 0;
    if (version == 3) {
        if (format & (kV3Compressed | kV3Encrypted))
            return false;
        body = raw.toByteArray();
        if (format & kV3Grouped)
            skip = 1;
    } else if (version == 4) {
        if (format & (kV4Compressed | kV4Encrypted))
            return false;
        // In 2.4 unsynchronisation is undone per frame, because ReadFrames resyncs the whole tag
        // only for 2.2 and 2.3.
        body = (tagUnsync || (format & kV4Unsync)) ? modId3Text::Resync(raw) : raw.toByteArray();
        if (format & kV4Grouped)
            skip += 1;
        if (format & kV4DataLength)
            skip += 4;
    } else {
        // 2.2 frames carry no flags byte, and ReadFrameList passes 0 for them.
        body = raw.toByteArray();
    }
    // A 3-byte 2.4 body that announces a data-length indicator (4 bytes) is rejected here instead
    // of being cut past its end.
    if (skip > body.size())
        return false;
    body.remove(0, skip);
    return true;
}

}  // namespace

void cMP3ID3v2::Reset()
{
    // A zero position is what HasID3v2Tag reads as "no tag", and 255 for m_genre means no numbered
    // genre.
    m_tagPosition = 0;
    m_version = 0;
    for (QString* text : {&m_title, &m_artist, &m_album, &m_year, &m_comment, &m_track, &m_otherGenreName,
                          &m_encodedBy, &m_playCounter, &m_linkTo, &m_copyright, &m_originalArtist, &m_composer,
                          &m_audioUrl, &m_artistUrl, &m_buyUrl, &m_lyrics})
        text->clear();
    m_genre = 255;
    m_frameIds.clear();
    m_frameCounts.clear();
    m_frameTexts.clear();
}

void cMP3ID3v2::setMP3File(const QString& path)
{
    // m_path is set before Reset, which leaves it alone, so MP3File keeps the path even when no
    // tag is found.
    m_path = path;
    Reset();
    QFile file(path);
    modId3Text::OpenForReading(file);
    // The lambda holds the QFile by reference, which is only valid during this Read call.
    Read(file.size(), [&file](qint64 offset, qint64 len) { return modId3Text::ReadAt(file, offset, len); });
}

void cMP3ID3v2::ReadFromBytes(const QByteArray& fileBytes)
{
    Reset();
    const qint64 size = fileBytes.size();
    // Clips each request to the buffer. With size 100, offset 90 and len 20 it returns 10 bytes;
    // an out-of-range offset or a length of zero or less gives an empty array.
    Read(size, [&fileBytes, size](qint64 offset, qint64 len) {
        if (offset < 0 || offset >= size || len <= 0)
            return QByteArray();
        return fileBytes.mid(static_cast<qsizetype>(offset), static_cast<qsizetype>(std::min(len, size - offset)));
    });
}

void cMP3ID3v2::Read(qint64 length, const ReadAt& readAt)
{
    const qint64 versionOffset = FindTagStart(length, readAt);
    if (versionOffset < 0)
        return;
    // This is the 1-based position of the version byte. A marker at offset 0 gives versionOffset 3
    // and position 4, so any found marker makes HasID3v2Tag true, even if the version later proves
    // unsupported.
    m_tagPosition = versionOffset + 1;
    ReadFrames(versionOffset, length, readAt);
}

qint64 cMP3ID3v2::FindTagStart(qint64 length, const ReadAt& readAt)
{
    static constexpr QByteArrayView kMarker("ID3");
    static constexpr char kSyncBytes[] = {'\xFF', '\xFB'};
    const QByteArrayView audioSync(kSyncBytes, 2);
    // Windows overlap by two bytes so a marker across a boundary is still whole in one of them.
    for (qint64 start = 0;; start += kSearchWindow - (kMarker.size() - 1)) {
        qint64 len = kSearchWindow;
        bool last = false;
        // The final window stops one byte short of the length. For example, a 100-byte input gives
        // a single window of 99 bytes at offset 0.
        if (start + kSearchWindow + 1 >= length) {
            len = length - start - 1;
            last = true;
        }
        // An input of 0 or 1 byte leaves nothing to search.
        if (len <= 0)
            return -1;
        const QByteArray window = readAt(start, len);
        const qsizetype at = window.indexOf(kMarker);
        // The marker is checked before the audio sync, so a marker anywhere in the window where
        // the audio begins still counts.
        if (at >= 0)
            return start + at + kMarker.size();
        // Audio has begun: a tag is not looked for behind it.
        if (last || window.size() < len || window.contains(audioSync))
            return -1;
    }
}

void cMP3ID3v2::ReadFrames(qint64 versionOffset, qint64 length, const ReadAt& readAt)
{
    // Version, revision, flags, four size bytes.
    const QByteArray header = readAt(versionOffset, 7);
    if (header.isEmpty())
        return;
    m_version = Byte(header, 0);
    // m_version is stored before the check, so TagVersion still reports an unsupported version.
    if (m_version < 2 || m_version > 4 || header.size() < 7)
        return;
    const unsigned char flags = Byte(header, 2);
    const qint64 start = versionOffset + 7;
    // A size that runs past the end is cut to what remains after the 7 header bytes.
    const qint64 tagSize = std::min<qint64>(Synchsafe(QByteArrayView(header).sliced(3, 4)), length - start);
    QByteArray data = readAt(start, tagSize);
    // 2.4 is left out here because FrameBody resyncs its frames one by one.
    if (m_version < 4 && (flags & kTagUnsync))
        data = modId3Text::Resync(data);
    if (m_version == 2 && (flags & kTagExtendedOrCompressed))
        return;  // a 2.2 tag compressed by a scheme that was never defined

    QByteArrayView frames(data);
    if (m_version >= 3 && (flags & kTagExtendedOrCompressed)) {
        if (frames.size() < 4)
            return;
        // 2.3 counts the size after its own four bytes; 2.4 counts them in, synchsafe.
        const qint64 skip =
            m_version == 3 ? qint64(BigEndian(frames.first(4))) + 4 : qint64(Synchsafe(frames.first(4)));
        // In 2.3, size bytes 00 00 00 06 skip 10 bytes. In 2.4 the value includes its own four
        // bytes, so anything below 4 is malformed.
        if (skip < 4 || skip > frames.size())
            return;
        frames = frames.sliced(static_cast<qsizetype>(skip));
    }
    ReadFrameList(frames, flags);
}

void cMP3ID3v2::ReadFrameList(QByteArrayView frames, unsigned char tagFlags)
{
    const bool v22 = m_version == 2;
    const qsizetype idSize = v22 ? 3 : 4;
    // A 2.2 header is a 3-byte id and a 3-byte size; a later header is a 4-byte id, a 4-byte size
    // and two flag bytes, with the format byte at offset 9.
    const qsizetype headerSize = v22 ? 6 : 10;
    qsizetype pos = 0;
    while (frames.size() - pos >= headerSize) {
        const QByteArrayView id = frames.sliced(pos, idSize);
        if (std::all_of(id.begin(), id.end(), [](char c) { return c == '\0'; }))
            break;  // padding
        const QByteArrayView sizeBytes = frames.sliced(pos + idSize, v22 ? 3 : 4);
        // 2.3 frame sizes are plain big-endian; only 2.4 makes them synchsafe.
        const quint32 size = m_version == 4 ? Synchsafe(sizeBytes) : BigEndian(sizeBytes);
        const unsigned char format = v22 ? 0 : Byte(frames, pos + 9);
        pos += headerSize;
        // The comparison is done in quint64 so that a size near 2^32 cannot wrap against the
        // remaining length.
        if (size > static_cast<quint64>(frames.size() - pos))
            break;  // reaches beyond the tag or the file
        const QByteArrayView raw = frames.sliced(pos, static_cast<qsizetype>(size));
        // pos moves past the body before the frame is checked, so a skipped frame still leaves the
        // walk aligned on the next header.
        pos += static_cast<qsizetype>(size);

        const QString identifier = v22 ? TranslateV22Identifier(id) : QString::fromLatin1(id);
        QByteArray body;
        // Untranslated 2.2 identifiers and unreadable bodies are dropped without being counted in
        // m_frameIds or m_frameCounts.
        if (identifier.isEmpty() || !FrameBody(m_version, format, tagFlags & kTagUnsync, raw, body))
            continue;
        StoreFrame(identifier, FrameBodyText(identifier, body));
    }
}

QString cMP3ID3v2::TranslateV22Identifier(QByteArrayView identifier)
{
    static constexpr std::array<std::pair<const char*, const char*>, 8> kTable = {{
        {"TP1", "TPE1"},
        {"TT2", "TIT2"},
        {"TAL", "TALB"},
        {"COM", "COMM"},
        {"TRK", "TRCK"},
        {"TEN", "TENC"},
        {"TYE", "TYER"},
        {"TCO", "TCON"},
    }};
    for (const auto& [from, to] : kTable) {
        if (identifier == QByteArrayView(from))
            return QString::fromLatin1(to);
    }
    // ReadFrameList drops a frame whose identifier comes back empty.
    return {};
}

QString cMP3ID3v2::FrameBodyText(const QString& identifier, QByteArrayView body)
{
    if (body.isEmpty())
        return {};
    // For text-bearing frames the first byte names the text encoding.
    const auto encoding = Byte(body, 0);
    if (identifier == u"COMM" || identifier == u"USLT") {
        // Encoding, three-letter language, a description, then the text itself.
        QByteArrayView rest = body.sliced(std::min<qsizetype>(4, body.size()));
        rest = rest.sliced(modId3Text::SkipTerminated(encoding, rest));
        // value(0) gives an empty text when no string follows the description.
        return modId3Text::DecodeStrings(encoding, rest).value(0);
    }
    if (identifier == u"WXXX") {
        // WXXX is an encoding byte and a description in that encoding, followed by a Latin-1 URL.
        QByteArrayView rest = body.sliced(1);
        return Latin1UpToNul(rest.sliced(modId3Text::SkipTerminated(encoding, rest)));
    }
    // This test comes after WXXX on purpose. Other W frames hold only a Latin-1 URL, with no
    // encoding byte.
    if (identifier.startsWith(u'W'))
        return Latin1UpToNul(body);
    if (identifier == u"PCNT") {
        quint64 count = 0;
        for (qsizetype i = 0; i < body.size(); ++i) {
            // The value saturates: once count exceeds max >> 8, the next shift would lose high
            // bits, so the maximum is returned instead.
            if (count > (std::numeric_limits<quint64>::max() >> 8))
                return QString::number(std::numeric_limits<quint64>::max());
            count = (count << 8) | Byte(body, i);
        }
        return QString::number(count);
    }
    if (identifier.startsWith(u'T'))
        return modId3Text::DecodeStrings(encoding, body.sliced(1)).join(u'/');
    // Frames of other kinds keep their bytes as characters, NULs left out.
    QByteArray bytes = body.toByteArray();
    // QByteArray::replace with an empty view removes every NUL byte.
    bytes.replace('\0', QByteArrayView());
    return QString::fromLatin1(bytes);
}

void cMP3ID3v2::StoreFrame(const QString& identifier, const QString& text)
{
    // m_frameIds keeps the order in which identifiers are first seen. The second TIT2 frame is
    // stored under the key "TIT2:2".
    int& count = m_frameCounts[identifier];
    if (count == 0)
        m_frameIds.append(identifier);
    ++count;
    m_frameTexts.insert(identifier + u':' + QString::number(count), text);

    if (identifier == u"COMM") {
        if (m_comment.isEmpty())
            m_comment = text;
        else
            m_comment += QChar(u'\0') + QStringLiteral("\r\n") + text;
        return;
    }
    if (identifier == u"TCON") {
        StoreGenre(text);
        return;
    }
    // Each named property holds the last frame of its identifier, while m_frameTexts keeps every
    // frame.
    static const QHash<QString, QString cMP3ID3v2::*> kProperties = {
        {QStringLiteral("TIT2"), &cMP3ID3v2::m_title},
        {QStringLiteral("TPE1"), &cMP3ID3v2::m_artist},
        {QStringLiteral("TALB"), &cMP3ID3v2::m_album},
        {QStringLiteral("TYER"), &cMP3ID3v2::m_year},
        {QStringLiteral("TRCK"), &cMP3ID3v2::m_track},
        {QStringLiteral("TENC"), &cMP3ID3v2::m_encodedBy},
        {QStringLiteral("PCNT"), &cMP3ID3v2::m_playCounter},
        {QStringLiteral("WXXX"), &cMP3ID3v2::m_linkTo},
        {QStringLiteral("TCOP"), &cMP3ID3v2::m_copyright},
        {QStringLiteral("TOPE"), &cMP3ID3v2::m_originalArtist},
        {QStringLiteral("TCOM"), &cMP3ID3v2::m_composer},
        {QStringLiteral("WOAF"), &cMP3ID3v2::m_audioUrl},
        {QStringLiteral("WOAR"), &cMP3ID3v2::m_artistUrl},
        {QStringLiteral("WCOM"), &cMP3ID3v2::m_buyUrl},
        {QStringLiteral("USLT"), &cMP3ID3v2::m_lyrics},
    };
    const auto property = kProperties.constFind(identifier);
    if (property != kProperties.constEnd())
        this->*(property.value()) = text;
}

void cMP3ID3v2::StoreGenre(const QString& text)
{
    // "(17)" names genre 17; "(17)Rocky" refines it; anything else is a genre name of its own.
    const qsizetype open = text.indexOf(u'(');
    const qsizetype close = text.indexOf(u')');
    if (open >= 0 && close > open) {
        const QString digits = text.sliced(open + 1, close - open - 1);
        // The limit of nine digits keeps toInt from overflowing an int.
        const bool allDigits = !digits.isEmpty() && digits.size() <= 9 &&
                               std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
        const int number = allDigits ? digits.toInt() : -1;
        // "(300)" is outside 0..255 and falls through to be kept as a plain name.
        if (number >= 0 && number <= 255) {
            m_genre = static_cast<unsigned char>(number);
            const QString after = text.sliced(close + 1);
            // "(17)Rocky" stores "Rocky", while "(17)" alone stores GenreName(17). A single
            // character after ")" is not taken as a refinement.
            m_otherGenreName = after.size() > 1 ? after : GenreName(number);
            return;
        }
    }
    // m_genre is left as it was here, which is 255 unless an earlier TCON frame set it.
    m_otherGenreName = text;
}

QString cMP3ID3v2::Frame(int index) const
{
    // Frames are numbered from 1, so index 1 maps to m_frameIds[0].
    if (index < 1 || index > m_frameIds.size())
        return {};
    return m_frameIds.at(index - 1);
}

QString cMP3ID3v2::FrameText(const QString& identifier, int n) const
{
    // The key is built the same way StoreFrame builds it, for example "COMM:2".
    return m_frameTexts.value(identifier + u':' + QString::number(n));
}

QString cMP3ID3v2::GenreName(int genre)
{
    return GenreTable::GenreName(genre);
}
