#include "winamp/WinampAPI.h"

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

WinampAPI::WinampAPI(PlayerLink& link, std::function<void()> pumpEvents)
    : m_link(link)
    , m_pumpEvents(std::move(pumpEvents))
{
    FindWinamp();
}

bool WinampAPI::FindWinamp()
{
    m_found = m_link.IsPresent();
    return m_found;
}

long WinampAPI::SendUserMessage(int id, long data)
{
    if (!FindWinamp())
        return 0;
    return m_link.Query(id, data);
}

long WinampAPI::PostCommand(int id, long data)
{
    // With no player the command goes nowhere, which counts as sent.
    if (!FindWinamp())
        return 1;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long result = m_link.Command(id, data);
    while (result == 0 && Clock::now() - start < std::chrono::seconds(10)) {
        if (m_pumpEvents)
            m_pumpEvents();
        // A short pause keeps the retries from spinning a core for the whole ten seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        result = m_link.Command(id, data);
    }
    return result;
}

bool WinampAPI::IsRunning()
{
    return FindWinamp();
}

int32_t WinampAPI::Status()
{
    return static_cast<int32_t>(SendUserMessage(kQueryStatus, 0));
}

std::string WinampAPI::SongTitleOf(const std::string& rawCaption)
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

int16_t WinampAPI::TrackNumberOf(const std::string& rawCaption)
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

std::string WinampAPI::TrackTimeOf(long positionMs, long lengthSeconds)
{
    const long a = std::lrint(static_cast<double>(positionMs) / 1000.0);  // halves to even
    return minutesAndSeconds(a) + " / " + minutesAndSeconds(lengthSeconds);
}

std::string WinampAPI::SongTitle()
{
    try {
        if (!FindWinamp())
            return {};
        return SongTitleOf(m_link.Caption());
    } catch (...) {
        return {};
    }
}

int16_t WinampAPI::TrackNumber()
{
    try {
        if (!FindWinamp())
            return 0;
        return TrackNumberOf(m_link.Caption());
    } catch (...) {
        return 0;
    }
}

void WinampAPI::Previous() { PostCommand(kCmdPrevious, 0); }
void WinampAPI::Play() { PostCommand(kCmdPlay, 0); }
void WinampAPI::Pause() { PostCommand(kCmdPause, 0); }
void WinampAPI::Stop_() { PostCommand(kCmdStop, 0); }
void WinampAPI::Next_() { PostCommand(kCmdNext, 0); }
void WinampAPI::VolumeUp() { PostCommand(kCmdVolumeUp, 0); }
void WinampAPI::VolumeDown() { PostCommand(kCmdVolumeDown, 0); }
void WinampAPI::EndWinamp() { PostCommand(kCmdClose, 0); }
void WinampAPI::Rewind() { PostCommand(kCmdRewind, 0); }
void WinampAPI::FastForward() { PostCommand(kCmdFastForward, 0); }
void WinampAPI::ToggleShuffle() { PostCommand(kCmdToggleShuffle, 0); }
// The player's own jump-to-file dialog; the link brings the player forward where it can.
void WinampAPI::JumpToFile() { PostCommand(kCmdJumpToFile, 0); }

long WinampAPI::OtherCommand(int id, long data)
{
    return PostCommand(id, data);
}

long WinampAPI::OtherUser(int id, long data)
{
    return SendUserMessage(id, data);
}

std::string WinampAPI::WinampVersion()
{
    return std::to_string(SendUserMessage(kQueryVersion, 0));
}

int16_t WinampAPI::TracksInPlaylist()
{
    const long count = SendUserMessage(kQueryPlaylistLength, 0);
    return static_cast<int16_t>(std::clamp<long>(count, INT16_MIN, INT16_MAX));
}

std::string WinampAPI::TrackTime()
{
    const long position = SendUserMessage(kQueryTime, 0);
    const long length = SendUserMessage(kQueryTime, 1);
    return TrackTimeOf(position, length);
}

int32_t WinampAPI::TrackTimePercent()
{
    const long length = SendUserMessage(kQueryTime, 1);
    const long position = SendUserMessage(kQueryTime, 0);
    // A length of 0 (nothing loaded) has no percentage; 0 rather than a division by zero.
    if (length <= 0)
        return 0;
    return static_cast<int32_t>(std::lrint(static_cast<double>(position) / 1000.0 / static_cast<double>(length) * 100.0));
}
