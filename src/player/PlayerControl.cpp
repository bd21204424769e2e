#include "player/PlayerControl.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace {

std::string trimSpaces(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The caption as the classic player's 1024-byte buffer holds it: at most 1023 bytes (never half a UTF-8
// character), up to the first NUL, without the backspaces the buffer was prefilled with.
std::string cleanCaption(std::string caption)
{
    const auto nul = caption.find('\0');
    if (nul != std::string::npos)
        caption.resize(nul);
    if (caption.size() > 1023) {
        std::size_t cut = 1023;
        while (cut > 0 && (static_cast<unsigned char>(caption[cut]) & 0xC0) == 0x80)
            --cut;
        caption.resize(cut);
    }
    caption.erase(std::remove(caption.begin(), caption.end(), '\b'), caption.end());
    return caption;
}

// Minutes as "#0" and seconds as "00", both from a truncating division, so a negative value keeps its sign
// in each part as the classic formatting did.
std::string minutesAndSeconds(long value)
{
    const long minutes = value / 60;
    const long seconds = value % 60;
    char buffer[48];
    if (seconds < 0)
        std::snprintf(buffer, sizeof buffer, "%ld:-%02ld", minutes, -seconds);
    else
        std::snprintf(buffer, sizeof buffer, "%ld:%02ld", minutes, seconds);
    return buffer;
}

}  // namespace

PlayerControl::PlayerControl(PlayerLink& link, std::function<void()> pumpEvents)
    : m_link(link)
    , m_pumpEvents(std::move(pumpEvents))
{
    findPlayer();
}

bool PlayerControl::findPlayer()
{
    m_found = m_link.isPresent();
    return m_found;
}

long PlayerControl::sendUserMessage(int id, long data)
{
    if (!findPlayer())
        return 0;
    return m_link.query(id, data);
}

long PlayerControl::postCommand(int id, long data)
{
    // With no player the command goes nowhere, which counts as sent.
    if (!findPlayer())
        return 1;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long result = m_link.command(id, data);
    while (result == 0 && Clock::now() - start < std::chrono::seconds(10)) {
        if (m_pumpEvents)
            m_pumpEvents();
        // A short pause keeps the retries from spinning a core for the whole ten seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        result = m_link.command(id, data);
    }
    return result;
}

bool PlayerControl::isRunning()
{
    return findPlayer();
}

int32_t PlayerControl::status()
{
    return static_cast<int32_t>(sendUserMessage(kQueryStatus, 0));
}

std::string PlayerControl::songTitleOf(const std::string& rawCaption)
{
    std::string text = cleanCaption(rawCaption);
    const auto suffix = text.find(" - Winamp");
    if (suffix != std::string::npos)
        text.resize(suffix + 1);  // keeps the space that begins " - Winamp"
    const auto number = text.find(". ");
    if (number != std::string::npos)
        text = trimSpaces(text.substr(number + 1));
    return text;
}

int16_t PlayerControl::trackNumberOf(const std::string& rawCaption)
{
    const std::string text = cleanCaption(rawCaption);
    const auto number = text.find(". ");
    if (number == std::string::npos)
        return 0;
    const std::string head = trimSpaces(text.substr(0, number + 1));
    // "12." converts as 12; anything else that is not a whole number gives 0.
    std::string digits = head;
    if (!digits.empty() && digits.back() == '.')
        digits.pop_back();
    if (digits.size() > 1 && digits.front() == '+')
        digits.erase(0, 1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() || value < INT16_MIN ||
        value > INT16_MAX)
        return 0;
    return static_cast<int16_t>(value);
}

std::string PlayerControl::trackTimeOf(long positionMs, long lengthSeconds)
{
    const long a = std::lrint(static_cast<double>(positionMs) / 1000.0);  // halves to even
    return minutesAndSeconds(a) + " / " + minutesAndSeconds(lengthSeconds);
}

std::string PlayerControl::songTitle()
{
    try {
        if (!findPlayer())
            return {};
        return songTitleOf(m_link.caption());
    } catch (...) {
        return {};
    }
}

int16_t PlayerControl::trackNumber()
{
    try {
        if (!findPlayer())
            return 0;
        return trackNumberOf(m_link.caption());
    } catch (...) {
        return 0;
    }
}

void PlayerControl::previous()
{
    postCommand(kCmdPrevious, 0);
}
void PlayerControl::play()
{
    postCommand(kCmdPlay, 0);
}
void PlayerControl::pause()
{
    postCommand(kCmdPause, 0);
}
void PlayerControl::stop()
{
    postCommand(kCmdStop, 0);
}
void PlayerControl::next()
{
    postCommand(kCmdNext, 0);
}
void PlayerControl::volumeUp()
{
    postCommand(kCmdVolumeUp, 0);
}
void PlayerControl::volumeDown()
{
    postCommand(kCmdVolumeDown, 0);
}
void PlayerControl::closePlayer()
{
    postCommand(kCmdClose, 0);
}
void PlayerControl::rewind()
{
    postCommand(kCmdRewind, 0);
}
void PlayerControl::fastForward()
{
    postCommand(kCmdFastForward, 0);
}
void PlayerControl::toggleShuffle()
{
    postCommand(kCmdToggleShuffle, 0);
}
// The player's own jump-to-file dialog; the link brings the player forward where it can.
void PlayerControl::jumpToFile()
{
    postCommand(kCmdJumpToFile, 0);
}

long PlayerControl::otherCommand(int id, long data)
{
    return postCommand(id, data);
}

long PlayerControl::otherUser(int id, long data)
{
    return sendUserMessage(id, data);
}

std::string PlayerControl::playerVersion()
{
    return std::to_string(sendUserMessage(kQueryVersion, 0));
}

int16_t PlayerControl::tracksInPlaylist()
{
    const long count = sendUserMessage(kQueryPlaylistLength, 0);
    return static_cast<int16_t>(std::clamp<long>(count, INT16_MIN, INT16_MAX));
}

std::string PlayerControl::trackTime()
{
    const long position = sendUserMessage(kQueryTime, 0);
    const long length = sendUserMessage(kQueryTime, 1);
    return trackTimeOf(position, length);
}

int32_t PlayerControl::trackTimePercent()
{
    const long length = sendUserMessage(kQueryTime, 1);
    const long position = sendUserMessage(kQueryTime, 0);
    // A length of 0 (nothing loaded) has no percentage; 0 rather than a division by zero.
    if (length <= 0)
        return 0;
    return static_cast<int32_t>(
        std::lrint(static_cast<double>(position) / 1000.0 / static_cast<double>(length) * 100.0));
}
