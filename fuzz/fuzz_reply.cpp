// Feeds arbitrary bytes to the web service reply parser and walk, and checks what the result promises.
#include "FuzzCheck.h"

#include "web/CoverReply.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Raw data, not a copy: a read one byte past the reply shows up instead of hitting the copy's terminator.
    const QByteArray xml = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const CoverReply reply = CoverReply::fromXml(xml);

    // Only a valid reply with results carries items, and no more of them than the reply's bytes could hold.
    if (!reply.hasResults())
        FUZZ_CHECK(reply.items().isEmpty());
    FUZZ_CHECK(static_cast<std::size_t>(reply.items().size()) <= size);
    const QString url = reply.firstImageUrl();
    if (reply.items().isEmpty()) {
        FUZZ_CHECK(url.isEmpty());
        return 0;
    }
    const CoverReply::Images& first = reply.items().first();
    FUZZ_CHECK(url == first.large || url == first.medium || url == first.small);
    if (!first.large.isEmpty())
        FUZZ_CHECK(url == first.large);
    for (const CoverReply::Images& item : reply.items())
        FUZZ_CHECK(item.large.trimmed() == item.large && item.medium.trimmed() == item.medium);
    return 0;
}
