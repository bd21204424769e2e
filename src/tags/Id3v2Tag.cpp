/*
 * Finds and parses an ID3v2 tag in a file or an in-memory copy, both wrapped as the same ReadAt
 * callback. findTagStart scans the front of the data for "ID3"; readFrames reads the seven header
 * bytes after it, clamps and reads the tag body, undoes whole-tag unsynchronisation and skips an
 * extended header. readFrameList walks the frame headers, FrameBody strips per-frame extras and
 * frameBodyText turns each body into text. storeFrame files every text under its identifier and
 * copies known ones into properties, so each read starts from reset() or counts and comments would
 * pile up.
 */
#include "tags/Id3v2Tag.h"

#include "tags/GenreTable.h"
#include "tags/Id3Text.h"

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

unsigned char Byte(QByteArrayView bytes, qsizetype i)
{
    return static_cast<unsigned char>(bytes[i]);
}

// Big-endian over any length: 00 00 01 0A gives 266; callers pass three or four bytes, so nothing
// is shifted out.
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
    // 00 00 02 01 gives 2 × 128 + 1 = 257; four bytes hold 28 bits at most.
    quint32 value = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        value = (value << 7) | (Byte(bytes, i) & 0x7Fu);
    return value;
}

QString Latin1UpToNul(QByteArrayView bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return QString::fromLatin1(nul >= 0 ? bytes.first(nul) : bytes);
}

// The frame's payload with unsynchronisation undone and the extra bytes the flags announce removed; false for a
// frame that cannot be read as it stands (compressed or encrypted) or is too short for what its flags announce.
bool FrameBody(unsigned char version, unsigned char format, bool tagUnsync, QByteArrayView raw, QByteArray& body)
{
    // Version 2.2 has no frame flags and takes the last branch. Whole-tag unsynchronisation for
    // 2.2 and 2.3 is undone earlier in readFrames, so only 2.4 resyncs here, before the extra
    // bytes are counted off: format 0x41 (grouped and data length) removes 5 bytes.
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
        body = (tagUnsync || (format & kV4Unsync)) ? Id3Text::resync(raw) : raw.toByteArray();
        if (format & kV4Grouped)
            skip += 1;
        if (format & kV4DataLength)
            skip += 4;
    } else {
        body = raw.toByteArray();
    }
    if (skip > body.size())
        return false;
    body.remove(0, skip);
    return true;
}

}  // namespace

void Id3v2Tag::reset()
{
    m_tagPosition = 0;
    m_version = 0;
    for (QString* text :
         {&m_title, &m_artist, &m_album, &m_year, &m_comment, &m_track, &m_otherGenreName, &m_encodedBy, &m_playCounter,
          &m_linkTo, &m_copyright, &m_originalArtist, &m_composer, &m_audioUrl, &m_artistUrl, &m_buyUrl, &m_lyrics})
        text->clear();
    m_genre = 255;
    m_frameIds.clear();
    m_frameCounts.clear();
    m_frameTexts.clear();
}

void Id3v2Tag::setMP3File(const QString& path)
{
    m_path = path;
    reset();
    QFile file(path);
    Id3Text::openForReading(file);
    read(file.size(), [&file](qint64 offset, qint64 len) { return Id3Text::readAt(file, offset, len); });
}

void Id3v2Tag::readFromBytes(const QByteArray& fileBytes)
{
    reset();
    const qint64 size = fileBytes.size();
    read(size, [&fileBytes, size](qint64 offset, qint64 len) {
        // Behaves like a file read: out-of-range requests give empty data and a read running past
        // the end is clipped.
        if (offset < 0 || offset >= size || len <= 0)
            return QByteArray();
        return fileBytes.mid(static_cast<qsizetype>(offset), static_cast<qsizetype>(std::min(len, size - offset)));
    });
}

void Id3v2Tag::read(qint64 length, const ReadAt& readAt)
{
    const qint64 versionOffset = findTagStart(length, readAt);
    if (versionOffset < 0)
        return;
    // Example: "ID3" at offset 0 gives versionOffset 3 and position 4. The position is set before
    // the version is checked, so an unsupported version still counts as a tag.
    m_tagPosition = versionOffset + 1;
    readFrames(versionOffset, length, readAt);
}

qint64 Id3v2Tag::findTagStart(qint64 length, const ReadAt& readAt)
{
    static constexpr QByteArrayView kMarker("ID3");
    static constexpr char kSyncBytes[] = {'\xFF', '\xFB'};
    const QByteArrayView audioSync(kSyncBytes, 2);
    // Windows overlap by two bytes so a marker across a boundary is still whole in one of them.
    for (qint64 start = 0;; start += kSearchWindow - (kMarker.size() - 1)) {
        // Each window starts 4094 bytes after the last: a marker at 4094–4096 is split by the
        // first window but sits at 0 in the second, giving 4094 + 0 + 3 = 4097.
        qint64 len = kSearchWindow;
        bool last = false;
        if (start + kSearchWindow + 1 >= length) {
            len = length - start - 1;
            last = true;
        }
        if (len <= 0)
            return -1;
        const QByteArray window = readAt(start, len);
        const qsizetype at = window.indexOf(kMarker);
        // The offset just past the marker is the 0-based position of the version byte.
        if (at >= 0)
            return start + at + kMarker.size();
        // Audio has begun: a tag is not looked for behind it.
        if (last || window.size() < len || window.contains(audioSync))
            return -1;
    }
}

void Id3v2Tag::readFrames(qint64 versionOffset, qint64 length, const ReadAt& readAt)
{
    // Version, revision, flags, four size bytes.
    const QByteArray header = readAt(versionOffset, 7);
    if (header.isEmpty())
        return;
    m_version = Byte(header, 0);
    if (m_version < 2 || m_version > 4 || header.size() < 7)
        return;
    const unsigned char flags = Byte(header, 2);
    const qint64 start = versionOffset + 7;
    // The declared size is clamped to the bytes after the header: a declared 257 with only 100
    // left reads 100.
    const qint64 tagSize = std::min<qint64>(Synchsafe(QByteArrayView(header).sliced(3, 4)), length - start);
    QByteArray data = readAt(start, tagSize);
    // In 2.2 and 2.3 unsynchronisation covers the whole tag and is undone before frames are split;
    // 2.4 passes the flag on to FrameBody for each frame.
    if (m_version < 4 && (flags & kTagUnsync))
        data = Id3Text::resync(data);
    if (m_version == 2 && (flags & kTagExtendedOrCompressed))
        return;  // a 2.2 tag compressed by a scheme that was never defined

    QByteArrayView frames(data);
    if (m_version >= 3 && (flags & kTagExtendedOrCompressed)) {
        if (frames.size() < 4)
            return;
        // 2.3 counts the size after its own four bytes; 2.4 counts them in, synchsafe.
        const qint64 skip =
            m_version == 3 ? qint64(BigEndian(frames.first(4))) + 4 : qint64(Synchsafe(frames.first(4)));
        // Example for 2.3: size bytes 00 00 00 06 skip 10 bytes. The test for less than 4 catches
        // a 2.4 size too small to cover its own bytes; any skip past the data ends reading.
        if (skip < 4 || skip > frames.size())
            return;
        frames = frames.sliced(static_cast<qsizetype>(skip));
    }
    readFrameList(frames, flags);
}

void Id3v2Tag::readFrameList(QByteArrayView frames, unsigned char tagFlags)
{
    const bool v22 = m_version == 2;
    const qsizetype idSize = v22 ? 3 : 4;
    const qsizetype headerSize = v22 ? 6 : 10;
    qsizetype pos = 0;
    while (frames.size() - pos >= headerSize) {
        const QByteArrayView id = frames.sliced(pos, idSize);
        if (std::all_of(id.begin(), id.end(), [](char c) { return c == '\0'; }))
            break;  // padding
        const QByteArrayView sizeBytes = frames.sliced(pos + idSize, v22 ? 3 : 4);
        // 2.2 sizes are three plain bytes, 2.3 four plain bytes, 2.4 four synchsafe bytes.
        const quint32 size = m_version == 4 ? Synchsafe(sizeBytes) : BigEndian(sizeBytes);
        const unsigned char format = v22 ? 0 : Byte(frames, pos + 9);
        pos += headerSize;
        // A frame reaching past the data ends the whole list, since the place of the next header
        // would not be known.
        if (size > static_cast<quint64>(frames.size() - pos))
            break;  // reaches beyond the tag or the file
        const QByteArrayView raw = frames.sliced(pos, static_cast<qsizetype>(size));
        pos += static_cast<qsizetype>(size);

        const QString identifier = v22 ? translateV22Identifier(id) : QString::fromLatin1(id);
        QByteArray body;
        // pos has already moved past this frame, so a 2.2 identifier outside the table or an
        // unreadable body is skipped and the next frame is still read.
        if (identifier.isEmpty() || !FrameBody(m_version, format, tagFlags & kTagUnsync, raw, body))
            continue;
        storeFrame(identifier, frameBodyText(identifier, body));
    }
}

QString Id3v2Tag::translateV22Identifier(QByteArrayView identifier)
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
    return {};
}

QString Id3v2Tag::frameBodyText(const QString& identifier, QByteArrayView body)
{
    if (body.isEmpty())
        return {};
    const auto encoding = Byte(body, 0);
    if (identifier == u"COMM" || identifier == u"USLT") {
        // Encoding, three-letter language, a description, then the text itself.
        QByteArrayView rest = body.sliced(std::min<qsizetype>(4, body.size()));
        rest = rest.sliced(Id3Text::skipTerminated(encoding, rest));
        return Id3Text::decodeStrings(encoding, rest).value(0);
    }
    if (identifier == u"WXXX") {
        // The description follows the frame's encoding, but the URL after it is always read as
        // Latin-1.
        QByteArrayView rest = body.sliced(1);
        return Latin1UpToNul(rest.sliced(Id3Text::skipTerminated(encoding, rest)));
    }
    if (identifier.startsWith(u'W'))
        return Latin1UpToNul(body);
    if (identifier == u"PCNT") {
        quint64 count = 0;
        for (qsizetype i = 0; i < body.size(); ++i) {
            // The test comes before the shift, so a counter too large for 64 bits comes out as the
            // largest quint64 instead of wrapping; 00 00 01 00 gives 256.
            if (count > (std::numeric_limits<quint64>::max() >> 8))
                return QString::number(std::numeric_limits<quint64>::max());
            count = (count << 8) | Byte(body, i);
        }
        return QString::number(count);
    }
    if (identifier.startsWith(u'T'))
        return Id3Text::decodeStrings(encoding, body.sliced(1)).join(u'/');
    // Frames of other kinds keep their bytes as characters, NULs left out.
    QByteArray bytes = body.toByteArray();
    bytes.replace('\0', QByteArrayView());
    return QString::fromLatin1(bytes);
}

void Id3v2Tag::storeFrame(const QString& identifier, const QString& text)
{
    // operator[] inserts 0 for a new identifier, so m_frameIds keeps first-seen order; the second
    // TIT2 frame is stored under `TIT2:2`, the key frameText rebuilds.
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
        storeGenre(text);
        return;
    }
    static const QHash<QString, QString Id3v2Tag::*> kProperties = {
        {QStringLiteral("TIT2"), &Id3v2Tag::m_title},       {QStringLiteral("TPE1"), &Id3v2Tag::m_artist},
        {QStringLiteral("TALB"), &Id3v2Tag::m_album},       {QStringLiteral("TYER"), &Id3v2Tag::m_year},
        {QStringLiteral("TRCK"), &Id3v2Tag::m_track},       {QStringLiteral("TENC"), &Id3v2Tag::m_encodedBy},
        {QStringLiteral("PCNT"), &Id3v2Tag::m_playCounter}, {QStringLiteral("WXXX"), &Id3v2Tag::m_linkTo},
        {QStringLiteral("TCOP"), &Id3v2Tag::m_copyright},   {QStringLiteral("TOPE"), &Id3v2Tag::m_originalArtist},
        {QStringLiteral("TCOM"), &Id3v2Tag::m_composer},    {QStringLiteral("WOAF"), &Id3v2Tag::m_audioUrl},
        {QStringLiteral("WOAR"), &Id3v2Tag::m_artistUrl},   {QStringLiteral("WCOM"), &Id3v2Tag::m_buyUrl},
        {QStringLiteral("USLT"), &Id3v2Tag::m_lyrics},
    };
    const auto property = kProperties.constFind(identifier);
    // A repeated frame overwrites the property, so the last one read wins; identifiers missing
    // from the table are kept only in m_frameTexts.
    if (property != kProperties.constEnd())
        this->*(property.value()) = text;
}

void Id3v2Tag::storeGenre(const QString& text)
{
    // "(17)" names genre 17; "(17)Rocky" refines it; anything else is a genre name of its own.
    const qsizetype open = text.indexOf(u'(');
    const qsizetype close = text.indexOf(u')');
    if (open >= 0 && close > open) {
        const QString digits = text.sliced(open + 1, close - open - 1);
        // Only the first `(` and the first `)` are used; the limit of nine digits keeps toInt
        // within int.
        const bool allDigits = !digits.isEmpty() && digits.size() <= 9 &&
                               std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
        const int number = allDigits ? digits.toInt() : -1;
        // A number above 255, such as `(300)`, or brackets without digits fall through, and the
        // whole text becomes the name with m_genre unchanged.
        if (number >= 0 && number <= 255) {
            m_genre = static_cast<unsigned char>(number);
            const QString after = text.sliced(close + 1);
            // A refinement needs at least two characters: `(17)Rocky` keeps `Rocky`, while `(17)`
            // or `(17)X` takes the table name, which is empty for codes without one.
            m_otherGenreName = after.size() > 1 ? after : genreName(number);
            return;
        }
    }
    m_otherGenreName = text;
}

QString Id3v2Tag::frame(int index) const
{
    if (index < 1 || index > m_frameIds.size())
        return {};
    return m_frameIds.at(index - 1);
}

QString Id3v2Tag::frameText(const QString& identifier, int n) const
{
    return m_frameTexts.value(identifier + u':' + QString::number(n));
}

QString Id3v2Tag::genreName(int genre)
{
    return GenreTable::genreName(genre);
}
