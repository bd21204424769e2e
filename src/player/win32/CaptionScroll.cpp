#include "player/win32/CaptionScroll.h"

namespace {

constexpr std::wstring_view kName = L" - Winamp";

bool isSeparator(wchar_t c)
{
    return c == L' ' || c == L'*';
}

// Where the player's own end of the caption stops, its name starting at at: after the name and a note in
// brackets (" [Paused]") when one follows before limit.
std::size_t endOfName(std::wstring_view text, std::size_t at, std::size_t limit)
{
    std::size_t end = at + kName.size();
    if (end + 1 < limit && text[end] == L' ' && text[end + 1] == L'[') {
        const std::size_t close = text.find(L']', end + 2);
        if (close != std::wstring_view::npos && close < limit)
            end = close + 1;
    }
    return end;
}

// Without the separator a scroll put before the song ("*** "): a run of spaces and stars that ends in a space.
// A name that starts with a star ("*NSYNC") keeps it.
std::wstring_view withoutLead(std::wstring_view text)
{
    std::size_t run = 0;
    while (run < text.size() && isSeparator(text[run]))
        ++run;
    while (run > 0 && text[run - 1] != L' ')
        --run;
    return text.substr(run);
}

}  // namespace

const std::wstring& CaptionScroll::read(std::wstring_view caption)
{
    if (caption == m_caption)
        return m_read;
    const bool rotated =
        caption.size() == m_caption.size() && (m_caption + m_caption).find(caption) != std::wstring::npos;
    m_caption = caption;
    if (!rotated)
        m_read = unscrolled(caption);
    return m_read;
}

std::wstring CaptionScroll::unscrolled(std::wstring_view caption)
{
    const std::size_t size = caption.size();
    if (size < kName.size())
        return std::wstring(caption);
    const std::size_t last = caption.rfind(kName);
    if (last != std::wstring_view::npos && endOfName(caption, last, size) == size)
        return std::wstring(withoutLead(caption));

    // A rotation: the player's name lies in it, perhaps across its end. Read twice over, every rotation is a
    // piece of it; the unscrolled one ends with the name and starts after the separator that follows it.
    const std::wstring twice = std::wstring(caption) + std::wstring(caption);
    std::wstring best;
    std::size_t bestRun = 0;
    bool found = false;
    for (std::size_t at = twice.find(kName); at != std::wstring::npos && at < size; at = twice.find(kName, at + 1)) {
        const std::size_t end = endOfName(twice, at, at + size);
        std::size_t run = 0;
        while (end - at + run < size && isSeparator(twice[end + run]))
            ++run;
        while (run > 0 && twice[end + run - 1] != L' ')
            --run;
        std::wstring candidate = twice.substr((end + run) % size, size - run);
        // A title that holds the name too gives more than one: the scroll's separator is the longest run, and
        // the same text comes out at every step.
        if (!found || run > bestRun || (run == bestRun && candidate < best)) {
            best = std::move(candidate);
            bestRun = run;
            found = true;
        }
    }
    return found ? best : std::wstring(caption);
}
