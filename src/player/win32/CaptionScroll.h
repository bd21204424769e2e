#pragma once

#include <string>
#include <string_view>

// The classic player can scroll its title through the task bar by rotating its caption a character at a time,
// with a separator between the end and the start ("1. Artist - Title - Winamp *** "). Every step is still the
// same song: read through this, each step reads as the caption the player writes when it does not scroll.
class CaptionScroll {
public:
    // The caption of this read: a rotation of the last caption read reads as that one did; any other caption
    // reads as unscrolled() makes it.
    const std::wstring& read(std::wstring_view caption);

    // The caption as the player writes it unscrolled, "N. Artist - Title - Winamp" with its note (" [Paused]"),
    // from a step of its scroll; a caption that is not scrolled comes back as it is, less a scroll's separator
    // before it. A step that starts at the note or inside a title naming the player may read otherwise;
    // read() keeps what the song's first step read as.
    static std::wstring unscrolled(std::wstring_view caption);

private:
    std::wstring m_caption;  // the last caption read
    std::wstring m_read;     // what it read as
};
