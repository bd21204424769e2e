/*
 * Converts between the bytes of a Qt-style INI file and a flat map from key paths to values. parse
 * walks the lines and tracks the current section. It decodes keys with unescapedKey and values
 * with valueText, but keeps "@Type(…)" values as raw bytes. write groups the map by the part of
 * each path before its first slash, encodes keys with escapedKey and texts with writtenValue, and
 * emits the sections sorted by name. valueText undoes, in reverse order, what writtenValue adds: a
 * doubled leading "@", backslash escapes and outer quotes.
 */
#include "platform/IniText.h"

#include <QMap>

namespace IniText {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

bool isBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

// Only spaces and tabs are trimmed; QByteArray::trimmed would also drop other whitespace such as a
// lone CR or form feed inside the value's ends.
QByteArray trimmedBlanks(const QByteArray& bytes)
{
    qsizetype from = 0;
    qsizetype to = bytes.size();
    while (from < to && isBlank(bytes.at(from)))
        ++from;
    while (to > from && isBlank(bytes.at(to - 1)))
        --to;
    return bytes.mid(from, to - from);
}

// Answers -1 for anything that is not a hex digit, so callers test the result against zero.
int hexValue(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// One escape after a backslash at `at`; answers how many characters it took, 0 when it is none of Qt's.
qsizetype unescapeAt(const QString& text, qsizetype at, QString& out)
{
    // A backslash as the very last character is no escape; unescaped then copies it as is.
    if (at + 1 >= text.size())
        return 0;
    const QChar next = text.at(at + 1);
    static const QMap<char16_t, char16_t> simple{{u'a', u'\a'}, {u'b', u'\b'},  {u'f', u'\f'}, {u'n', u'\n'},
                                                 {u'r', u'\r'}, {u't', u'\t'},  {u'v', u'\v'}, {u'"', u'"'},
                                                 {u'?', u'?'},  {u'\'', u'\''}, {u'\\', u'\\'}};
    if (const auto it = simple.constFind(next.unicode()); it != simple.cend()) {
        out += QChar(*it);
        return 2;
    }
    // Hex digits are taken greedily while the value stays within 0xFFFF. For example "\x12345"
    // reads 0x1234 and stops, because 0x12345 would overflow, so it yields U+1234 followed by a
    // literal '5'.
    if (next == u'x') {
        qsizetype end = at + 2;
        char32_t code = 0;
        while (end < text.size() && hexValue(text.at(end)) >= 0 &&
               code * 16 + static_cast<char32_t>(hexValue(text.at(end))) <= 0xFFFF) {
            code = code * 16 + static_cast<char32_t>(hexValue(text.at(end)));
            ++end;
        }
        // "\x" with no hex digit after it is no escape, and the backslash stays an ordinary
        // character.
        if (end == at + 2)
            return 0;
        out += QChar(static_cast<char16_t>(code));
        return end - at;
    }
    // The scan starts at the first digit itself (end = at + 1), so at least one digit is always
    // taken. For example "\101" gives 65 ('A') and takes four characters.
    if (next >= u'0' && next <= u'7') {
        qsizetype end = at + 1;
        char32_t code = 0;
        while (end < text.size() && text.at(end) >= u'0' && text.at(end) <= u'7' &&
               code * 8 + (text.at(end).unicode() - u'0') <= 0xFFFF) {
            code = code * 8 + (text.at(end).unicode() - u'0');
            ++end;
        }
        out += QChar(static_cast<char16_t>(code));
        return end - at;
    }
    // Any other letter after a backslash answers 0, so the backslash is kept as text.
    return 0;
}

QString unescaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i) == u'\\') {
            const qsizetype taken = unescapeAt(text, i, out);
            if (taken > 0) {
                i += taken;
                continue;
            }
        }
        out += text.at(i);
        ++i;
    }
    return out;
}

// A closing quote that a backslash escapes belongs to the text.
bool endsWithUnescapedQuote(const QString& text)
{
    // The quote is escaped only when an odd run of backslashes precedes it. `"a\"` (one backslash)
    // keeps its quotes; `"a\\"` (two) has them stripped.
    if (!text.endsWith(u'"'))
        return false;
    qsizetype backslashes = 0;
    for (qsizetype i = text.size() - 2; i >= 0 && text.at(i) == u'\\'; --i)
        ++backslashes;
    return backslashes % 2 == 0;
}

// "@Type(…)": read by hand, as every line of the file is asked at start and a pattern would bring in the
// regular expression engine for it.
bool isTypedValue(const QString& text)
{
    // The type name must be at least one ASCII letter, followed by '(' that is not the closing
    // ')'. "@Variant(x)" passes; "@(x)" and "@ByteArray)" do not.
    if (!text.startsWith(u'@') || !text.endsWith(u')'))
        return false;
    qsizetype i = 1;
    while (i < text.size() && text.at(i).isLetter() && text.at(i).unicode() < 0x80)
        ++i;
    return i > 1 && i < text.size() - 1 && text.at(i) == u'(';
}

// A backslash becomes '/'. "%XX" takes two hex digits and "%UXXXX" takes four, so "a%20b" reads as
// "a b". A '%' without enough valid digits stays literal, and other bytes are read as Latin-1, not
// UTF-8.
QString unescapedKey(const QByteArray& key)
{
    QString out;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char ch = key.at(i);
        if (ch == '\\') {
            out += u'/';
            continue;
        }
        if (ch == '%' && i + 1 < key.size()) {
            const bool wide = key.at(i + 1) == 'U';
            const qsizetype digits = wide ? 4 : 2;
            const qsizetype first = i + (wide ? 2 : 1);
            bool ok = false;
            const uint code = first + digits <= key.size() ? key.mid(first, digits).toUInt(&ok, 16) : 0;
            if (ok) {
                out += QChar(static_cast<char16_t>(code));
                i = first + digits - 1;
                continue;
            }
        }
        out += QLatin1Char(ch);
    }
    return out;
}

// A space becomes "%20", U+00E9 becomes "%E9" and U+20AC becomes "%U20AC", always with uppercase
// digits so unescapedKey reads them back.
QByteArray escapedKey(const QString& key)
{
    QByteArray out;
    for (const QChar qc : key) {
        const char16_t ch = qc.unicode();
        if (ch == u'/') {
            out += '\\';
        } else if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
                   ch == u'_' || ch == u'-' || ch == u'.') {
            out += static_cast<char>(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += kHexDigits[ch / 16];
            out += kHexDigits[ch % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHexDigits[(ch >> shift) & 0xF];
        }
    }
    return out;
}

// QByteArray::number gives lowercase digits without padding, so 0x01 is written "\x1". That is why
// writtenValue must escape any hex digit that follows it.
void appendHexEscape(QByteArray& out, char16_t ch)
{
    out += "\\x";
    out += QByteArray::number(ch, 16);
}

}  // namespace

// Quotes come off before unescaping, so a quoted value may itself hold escaped quotes. The "@@"
// check comes last, after escapes are decoded.
QString valueText(const QString& written)
{
    QString text = written;
    if (text.size() >= 2 && text.startsWith(u'"') && endsWithUnescapedQuote(text))
        text = text.mid(1, text.size() - 2);
    text = unescaped(text);
    if (text.startsWith(QLatin1String("@@")))
        text.remove(0, 1);
    return text;
}

QByteArray writtenValue(const QString& text)
{
    QByteArray out;
    bool needsQuotes = false;
    bool escapeNextIfHex = false;
    // A leading '@' is doubled so that parse never takes the text for a typed value; "@x" is
    // written "@@x".
    const QString source = text.startsWith(u'@') ? QLatin1Char('@') + text : text;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const char16_t ch = source.at(i).unicode();
        // The quoting decision looks at the raw characters, whatever escaping they get below.
        if (ch == u';' || ch == u',' || ch == u'=')
            needsQuotes = true;
        // "\x1" followed by "f" would read back as one character.
        if (escapeNextIfHex && hexValue(source.at(i)) >= 0) {
            appendHexEscape(out, ch);
            continue;
        }
        escapeNextIfHex = false;
        switch (ch) {
        case u'\0':
            out += "\\0";
            // The reader's octal escape would swallow a following digit 0-7, and every such digit
            // is also a hex digit, so the flag covers it.
            escapeNextIfHex = true;
            break;
        case u'\a':
            out += "\\a";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        case u'\v':
            out += "\\v";
            break;
        case u'"':
        case u'\\':
            out += '\\';
            out += static_cast<char>(ch);
            break;
        default:
            if (ch <= 0x1F || ch == 0x7F) {
                appendHexEscape(out, ch);
                escapeNextIfHex = true;
            } else if (ch < 0x80) {
                out += static_cast<char>(ch);
            } else {
                // A surrogate pair is encoded whole.
                const qsizetype length = source.at(i).isHighSurrogate() && i + 1 < source.size() ? 2 : 1;
                out += source.mid(i, length).toUtf8();
                i += length - 1;
            }
        }
    }
    // Only spaces need the quotes, since tabs are always written as "\t". An outer space would
    // otherwise be lost to trimmedBlanks on reading.
    if (needsQuotes || out.startsWith(' ') || out.endsWith(' '))
        out = '"' + out + '"';
    return out;
}

// A key repeated later in the file overwrites the earlier value. "[General]" in any case means
// keys with no section, while "[%General]" is a real section named General. A header with no ']'
// is skipped, and its keys stay in the previous section.
QVariantMap parse(const QByteArray& file)
{
    QVariantMap values;
    QString section;
    const QByteArray body = file.startsWith("\xEF\xBB\xBF") ? file.mid(3) : file;
    for (const QByteArray& rawLine : body.split('\n')) {
        const QByteArray line = trimmedBlanks(rawLine.endsWith('\r') ? rawLine.chopped(1) : rawLine);
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            const qsizetype close = line.lastIndexOf(']');
            if (close < 0)
                continue;
            const QByteArray name = line.mid(1, close - 1);
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                section.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                section = QStringLiteral("General");
            else
                section = unescapedKey(name);
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // Lines with no '=' or an empty key before it are skipped.
        if (equals <= 0)
            continue;
        const QString key = unescapedKey(trimmedBlanks(line.left(equals)));
        const QByteArray written = trimmedBlanks(line.mid(equals + 1));
        const QString path = section.isEmpty() ? key : section + u'/' + key;
        const QString text = QString::fromUtf8(written);
        // Typed values are stored as QByteArray, which is what write checks to copy them back
        // unchanged.
        if (isTypedValue(text))
            values.insert(path, written);
        else
            values.insert(path, valueText(text));
    }
    return values;
}

QByteArray write(const QVariantMap& values)
{
    // Sections in the order of their names, keys in the order of theirs.
    QMap<QString, QByteArray> sections;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Only the first slash separates the section; later slashes stay in the key, and
        // escapedKey turns them into backslashes.
        const qsizetype slash = it.key().indexOf(u'/');
        const QString section = slash < 0 ? QString() : it.key().left(slash);
        const QString key = slash < 0 ? it.key() : it.key().mid(slash + 1);
        const QByteArray value = it.value().typeId() == QMetaType::QByteArray ? it.value().toByteArray()
                                                                              : writtenValue(it.value().toString());
        sections[section] += escapedKey(key) + '=' + value + '\n';
    }
    QByteArray file;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (!file.isEmpty())
            file += '\n';
        QByteArray name = escapedKey(it.key());
        // Top-level keys go under [General]. A real section named "general" in any case is written
        // with a '%' prefix, which parse recognises.
        if (name.isEmpty())
            name = "General";
        else if (name.compare("general", Qt::CaseInsensitive) == 0)
            name.prepend('%');
        file += '[' + name + "]\n" + it.value();
    }
    return file;
}

}  // namespace IniText
