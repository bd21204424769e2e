#include "player/win32/Win32PlayerLink.h"

#include "player/PlayerControl.h"
#include "player/win32/CaptionWatch.h"
#include "player/win32/ProcessMemory.h"
#include "player/win32/WinText.h"

#include <algorithm>
#include <chrono>

#include <windows.h>

namespace {

constexpr wchar_t kPlayerClass[] = L"Winamp v1.x";
// The classic caption buffer: 1024 characters, NUL included.
constexpr int kCaptionChars = 1024;

HWND asWindow(void* window)
{
    return static_cast<HWND>(window);
}

}  // namespace

Win32PlayerLink::Win32PlayerLink(int timeoutMs)
    : m_timeoutMs(timeoutMs)
{
}

Win32PlayerLink::~Win32PlayerLink() = default;

long long Win32PlayerLink::now() const
{
    if (m_clock)
        return m_clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void* Win32PlayerLink::findPlayer()
{
    // A lookup by class alone asks no window anything, so it returns at once even while the player hangs.
    return FindWindowW(kPlayerClass, nullptr);
}

std::optional<std::intptr_t> Win32PlayerLink::ask(void* window, int id, std::intptr_t data, bool& leftAlone)
{
    if (!window)
        return std::nullopt;
    if (m_silence.isSilenced(window, now())) {
        leftAlone = true;
        return std::nullopt;
    }
    DWORD_PTR answer = 0;
    SetLastError(ERROR_SUCCESS);
    if (SendMessageTimeoutW(asWindow(window), WM_USER, static_cast<WPARAM>(data), static_cast<LPARAM>(id),
                            SMTO_ABORTIFHUNG, static_cast<UINT>(m_timeoutMs), &answer))
        return static_cast<std::intptr_t>(answer);
    // A window that went away is a player that quit, not one that hangs.
    if (GetLastError() == ERROR_TIMEOUT) {
        ++m_timeoutsWaited;
        m_silence.silence(window, now());
        leftAlone = true;
    }
    return std::nullopt;
}

Win32PlayerLink::Kept& Win32PlayerLink::keptOf(void* window)
{
    if (m_kept.window != window) {
        m_kept = Kept();
        m_kept.window = window;
    }
    return m_kept;
}

bool Win32PlayerLink::isPresent()
{
    return findPlayer() != nullptr;
}

long Win32PlayerLink::query(int id, long data)
{
    void* window = findPlayer();
    bool leftAlone = false;
    const auto answer = ask(window, id, data, leftAlone);
    if (id != PlayerControl::kQueryStatus || !window)
        return static_cast<long>(answer.value_or(0));
    Kept& kept = keptOf(window);
    if (answer)
        kept.status = static_cast<long>(*answer);
    else if (leftAlone)
        return kept.status;
    return static_cast<long>(answer.value_or(0));
}

long Win32PlayerLink::command(int id, long data)
{
    HWND window = asWindow(findPlayer());
    if (!window)
        return 1;  // goes nowhere, as a command to no window does
    if (id == PlayerControl::kCmdJumpToFile) {
        // The player brings its own dialog forward once it may take the foreground. Only asynchronous calls
        // reach into its window, so a hung player cannot hold Orvella here.
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        if (processId != 0)
            AllowSetForegroundWindow(processId);
        ShowWindowAsync(window, SW_RESTORE);
        SetForegroundWindow(window);
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_ASYNCWINDOWPOS);
    }
    if (PostMessageW(window, WM_COMMAND, static_cast<WPARAM>(id), static_cast<LPARAM>(data))) {
        if (m_watch)
            m_watch->hurry();
        return 1;
    }
    // A player that quit since the lookup takes the command as no player would; a full queue is worth a retry.
    return GetLastError() == ERROR_INVALID_WINDOW_HANDLE ? 1 : 0;
}

std::wstring Win32PlayerLink::readCaption(void* window)
{
    // For another process's window the caption comes from the system's copy without asking the player, so
    // this never waits on a hung one.
    wchar_t text[kCaptionChars] = {};
    const int length = GetWindowTextW(asWindow(window), text, kCaptionChars);
    return length > 0 ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}

std::string Win32PlayerLink::caption()
{
    void* window = findPlayer();
    if (!window)
        return {};
    Kept& kept = keptOf(window);
    if (m_silence.isSilenced(window, now()))
        return kept.caption;
    kept.caption = WinText::utf8FromWide(m_scroll.read(readCaption(window)));
    return kept.caption;
}

std::string Win32PlayerLink::playingFile()
{
    void* window = findPlayer();
    if (!window)
        return {};
    bool leftAlone = false;
    std::string file = readPlayingFile(window, leftAlone);
    Kept& kept = keptOf(window);
    if (leftAlone)
        return kept.file;
    kept.file = file;
    return file;
}

std::string Win32PlayerLink::readPlayingFile(void* window, bool& leftAlone)
{
    const auto position = ask(window, PlayerControl::kQueryPlaylistPosition, 0, leftAlone);
    if (!position || *position < 0)
        return {};
    // The wide name first: the ANSI one has lost every character outside the code page. Older players do not
    // answer the wide query (0).
    bool wide = true;
    auto address = ask(window, PlayerControl::kQueryPlaylistFileWide, *position, leftAlone);
    if (!address)
        return {};
    if (*address == 0) {
        wide = false;
        address = ask(window, PlayerControl::kQueryPlaylistFile, *position, leftAlone);
        if (!address || *address == 0)
            return {};
    }
    DWORD processId = 0;
    if (!GetWindowThreadProcessId(asWindow(window), &processId) || processId == 0)
        return {};
    const ProcessMemory memory(processId);
    if (!memory.isOpen())
        return {};
    auto at = static_cast<std::uintptr_t>(*address);
    // A 32-bit player's answer reaches a 64-bit caller sign-extended.
    if (memory.is32Bit())
        at &= 0xFFFFFFFFu;
    if (wide) {
        const auto name = memory.readWideText(at, kMaxNameUnits);
        return name ? WinText::utf8FromWide(*name) : std::string();
    }
    const auto name = memory.readAnsiText(at, kMaxNameUnits);
    return name ? WinText::utf8FromWide(WinText::wideFromAnsi(*name)) : std::string();
}

void Win32PlayerLink::setChangeHandler(std::function<void()> handler)
{
    if (!handler) {
        if (m_watch)
            m_watch->stop();
        return;
    }
    if (!m_watch) {
        CaptionWatch::Player player;
        player.find = &Win32PlayerLink::findPlayer;
        player.look = [this] {
            // The window found last, while it has a caption: a lookup by class walks every window.
            std::wstring text = m_watched ? readCaption(m_watched) : std::wstring();
            if (text.empty()) {
                m_watched = findPlayer();
                if (m_watched)
                    text = readCaption(m_watched);
            }
            CaptionWatch::Look look;
            look.window = m_watched;
            look.answering = !m_watched || !m_silence.isSilenced(m_watched, now());
            look.caption = m_scroll.read(text);
            return look;
        };
        player.timeLeftMs = [this] { return timeLeftMs(); };
        m_watch = std::make_unique<CaptionWatch>(std::move(player));
    }
    m_watch->start(std::move(handler));
}

bool Win32PlayerLink::tellsChanges()
{
    return m_watch && m_watch->isRunning();
}

bool Win32PlayerLink::hearsCaptionChanges() const
{
    return m_watch && m_watch->hearsChanges();
}

int Win32PlayerLink::captionLookMs() const
{
    return m_watch && m_watch->isRunning() ? m_watch->lookMs() : 0;
}

std::optional<long long> Win32PlayerLink::timeLeftMs()
{
    if (query(PlayerControl::kQueryStatus, 0) != 1)
        return std::nullopt;
    const long position = query(PlayerControl::kQueryTime, 0);
    const long lengthSeconds = query(PlayerControl::kQueryTime, 1);
    if (position < 0 || lengthSeconds <= 0)
        return std::nullopt;
    return std::max(0LL, static_cast<long long>(lengthSeconds) * 1000 - position);
}
