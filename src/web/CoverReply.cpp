#include "web/CoverReply.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QXmlStreamReader>

#include <algorithm>

const QString CoverReply::kNamespace = QStringLiteral("http://webservices.amazon.com/AWSECommerceService/2005-03-23");

namespace {

bool isNamed(const QDomNode& node, const char* localName)
{
    return node.isElement() && node.namespaceURI() == CoverReply::kNamespace &&
           node.localName() == QLatin1String(localName);
}

// The first child element with this name in the reply's namespace (the query "x:name").
QDomElement child(const QDomNode& parent, const char* localName)
{
    for (QDomNode node = parent.firstChild(); !node.isNull(); node = node.nextSibling())
        if (isNamed(node, localName))
            return node.toElement();
    return {};
}

// "x:<size>/x:URL": the text of the URL, or empty when either step is missing.
QString imageUrl(const QDomNode& item, const char* size)
{
    const QDomElement image = child(item, size);
    if (image.isNull())
        return {};
    const QDomElement url = child(image, "URL");
    return url.isNull() ? QString() : url.text().trimmed();
}

// The text of "x:<a>/x:<b>"; empty when either step is missing.
QString childText(const QDomNode& item, const char* a, const char* b)
{
    const QDomElement outer = child(item, a);
    const QDomElement inner = outer.isNull() ? QDomElement() : child(outer, b);
    return inner.isNull() ? QString() : inner.text().trimmed();
}

// The service's replies nest a handful of levels. The DOM parser slows down with the square of the depth (a 2 MB
// reply of nested elements would hold the interface for many minutes, and its recursion can exhaust the stack), so a
// deeper reply is refused by a quick streaming pass before the document is built.
constexpr int kMaxDepth = 64;

bool NestsTooDeep(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxDepth)
            return true;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return false;
}

}  // namespace

CoverReply CoverReply::walk(const QDomDocument& document)
{
    const CoverReply empty;
    CoverReply reply;
    // The results element follows the echo of the request: the document element's second child.
    const QDomNodeList top = document.documentElement().childNodes();
    if (top.length() < 2)
        return empty;
    const QDomNode results = top.item(1);

    bool counted = false;
    qsizetype total = 0;
    for (QDomNode node = results.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (isNamed(node, "Request")) {
            const QDomElement valid = child(node, "IsValid");
            if (valid.isNull() || valid.text().trimmed() == QLatin1String("False"))
                return empty;
        } else if (isNamed(node, "TotalResults")) {
            bool ok = false;
            const qlonglong n = node.toElement().text().trimmed().toLongLong(&ok);
            if (!ok || n < 0)
                return empty;
            if (n == 0) {
                CoverReply none;
                none.m_answered = true;
                return none;
            }
            // Only as many entries as items arrive; a huge count costs nothing.
            counted = true;
            total = static_cast<qsizetype>(std::min<qlonglong>(n, 1'000'000));
            reply.m_items.clear();
        } else if (isNamed(node, "Item")) {
            // Items before the count, or more items than counted: not the reply's normal shape.
            if (!counted)
                return empty;
            if (reply.m_items.size() >= total)
                continue;
            QString artist = childText(node, "ItemAttributes", "Artist");
            if (artist.isEmpty())
                artist = childText(node, "ItemAttributes", "Creator");
            reply.m_items.append({imageUrl(node, "LargeImage"), imageUrl(node, "MediumImage"),
                                  imageUrl(node, "SmallImage"), artist, childText(node, "ItemAttributes", "Title")});
        }
    }
    if (!counted)
        return empty;
    reply.m_hasResults = true;
    reply.m_answered = true;
    return reply;
}

CoverReply CoverReply::fromXml(const QByteArray& xml)
{
    if (NestsTooDeep(xml))
        return {};
    QDomDocument document;
    // The parser resolves no external entities and bounds entity expansion, so a hostile reply only fails.
    if (!document.setContent(xml, true))
        return {};
    return walk(document);
}

QString CoverReply::firstImageUrl() const
{
    if (m_items.isEmpty())
        return {};
    const Images& first = m_items.first();
    if (!first.large.isEmpty())
        return first.large;
    if (!first.medium.isEmpty())
        return first.medium;
    return first.small;
}
