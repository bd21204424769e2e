#pragma once

#include <memory>
#include <string>

// A text handed from one poll to the next without copying it: a player's art may be a data: URI of a
// quarter of a megabyte that stays the same for the whole song. Copies share one string, so telling that
// it is unchanged takes no time; two texts are equal when they hold the same bytes.
class SharedText {
public:
    SharedText() = default;
    SharedText(std::string text);  // NOLINT(google-explicit-constructor): stands for the text it holds
    SharedText(const char* text);  // NOLINT(google-explicit-constructor)

    const std::string& str() const;
    bool empty() const { return !m_text || m_text->empty(); }
    bool operator==(const SharedText& other) const;

private:
    std::shared_ptr<const std::string> m_text;  // null for the empty text
};
