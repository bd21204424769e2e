#include "player/win32/CaptionWatch.h"

#include "player/win32/CaptionScroll.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <windows.h>

struct CaptionWatch::Looker {
    std::atomic<bool> stopped{false};
    std::atomic<int> intervalMs{kLookMs};
    std::mutex mutex;
    QObject* context = nullptr;  // none once the watch stopped
    CaptionWatch* watch = nullptr;
    std::function<void*()> find;
};

namespace {

// Which watch each hook serves. The events come to the thread that set the hook, the watch's own.
std::map<HWINEVENTHOOK, CaptionWatch*>& watches()
{
    static std::map<HWINEVENTHOOK, CaptionWatch*> byHook;
    return byHook;
}

void CALLBACK onEvent(HWINEVENTHOOK hook, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    // The window's own name, not one of its parts'.
    if (object != OBJID_WINDOW || child != CHILDID_SELF)
        return;
    const auto found = watches().find(hook);
    if (found != watches().end())
        found->second->nameChanged(window);
}

// The caption as the system keeps it: never a message to the window, so never a wait on its thread.
std::wstring captionOf(HWND window)
{
    wchar_t text[1024] = {};
    const int length = InternalGetWindowText(window, text, 1024);
    return length > 0 ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}

}  // namespace

CaptionWatch::CaptionWatch(Player player)
    : m_player(std::move(player))
    , m_fold(kFoldMs, [this] {
        // A copy: the handler may stop the watch or set another handler while it runs.
        if (const auto handler = m_handler)
            handler();
        // The new song, or the same one paused or played on, has a time of its own.
        plan();
    })
{
    m_again.setInterval(kLookMs);
    m_plan.setSingleShot(true);
    QObject::connect(&m_again, &QTimer::timeout, &m_again, [this] { look(); });
    QObject::connect(&m_plan, &QTimer::timeout, &m_plan, [this] { plan(); });
}

long long CaptionWatch::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

CaptionWatch::~CaptionWatch()
{
    stop();
}

void CaptionWatch::start(std::function<void()> handler)
{
    m_handler = std::move(handler);
    if (m_running)
        return;
    m_running = true;
    const Look now = m_player.look();
    m_window = now.window;
    m_caption = now.caption;
    follow(now.window);

    auto looker = std::make_shared<Looker>();
    looker->intervalMs = m_lookMs;
    looker->context = &m_context;
    looker->watch = this;
    looker->find = m_player.find;
    try {
        std::thread([looker] {
            HWND window = nullptr;
            CaptionScroll scroll;
            HWND seenWindow = nullptr;
            std::wstring seen;
            while (!looker->stopped) {
                Sleep(static_cast<DWORD>(looker->intervalMs.load()));
                if (looker->stopped)
                    break;
                std::wstring text = window ? captionOf(window) : std::wstring();
                if (text.empty()) {
                    window = static_cast<HWND>(looker->find());
                    if (window)
                        text = captionOf(window);
                }
                const std::wstring& read = scroll.read(text);
                if (window == seenWindow && read == seen)
                    continue;
                seenWindow = window;
                seen = read;
                const std::lock_guard lock(looker->mutex);
                if (looker->context)
                    QMetaObject::invokeMethod(
                        looker->context, [watch = looker->watch] { watch->look(); }, Qt::QueuedConnection);
            }
        }).detach();
        m_looker = std::move(looker);
    } catch (const std::system_error&) {
        // No thread to spare: this one looks, at the cost of a wake each time.
        m_again.start();
    }
    plan();
}

void CaptionWatch::stop()
{
    m_running = false;
    m_handler = {};
    m_again.stop();
    m_plan.stop();
    m_fold.stop();
    m_hurryUntil = m_endFrom = m_endUntil = 0;
    follow(nullptr);
    if (m_looker) {
        const std::lock_guard lock(m_looker->mutex);
        m_looker->context = nullptr;
        m_looker->stopped = true;
    }
    // The thread ends after its sleep, on its own.
    m_looker.reset();
}

void CaptionWatch::nameChanged(void* window)
{
    if (!m_running || window != m_followed)
        return;
    if (!m_hears) {
        m_hears = true;
        pace();
    }
    look();
}

void CaptionWatch::hurry()
{
    if (!m_running)
        return;
    const long long now = nowMs();
    m_hurryUntil = now + kHurryMs;
    pace();
    if (!m_plan.isActive() || m_plan.remainingTime() > kHurryMs)
        m_plan.start(static_cast<int>(kHurryMs));
    // The looking thread may be asleep for a while yet: this one looks until its faster pace has begun.
    m_againUntil = now + kRestLookMs + kLookMs;
    m_again.start();
}

int CaptionWatch::lookMs() const
{
    return m_lookMs;
}

void CaptionWatch::look()
{
    if (!m_running)
        return;
    const Look now = m_player.look();
    if (now.window != m_followed)
        follow(now.window);
    const bool same = now.window == m_window && now.caption == m_caption;
    // A player left alone may have changed its song before it went quiet: what it shows counts once it answers,
    // and the looking thread, which saw the change already, will not tell of it again.
    const bool waiting = !now.answering && !same;
    if (waiting)
        m_again.start();
    else if (m_looker && nowMs() >= m_againUntil)
        m_again.stop();
    if (waiting || same)
        return;
    m_window = now.window;
    m_caption = now.caption;
    // Another song comes soon after one the user skipped to.
    m_hurryUntil = nowMs() + kHurryMs;
    pace();
    changed();
}

void CaptionWatch::follow(void* window)
{
    if (m_hook) {
        UnhookWinEvent(static_cast<HWINEVENTHOOK>(m_hook));
        watches().erase(static_cast<HWINEVENTHOOK>(m_hook));
        m_hook = nullptr;
    }
    m_followed = window;
    m_hears = false;
    pace();
    if (!window || !m_running)
        return;
    DWORD processId = 0;
    GetWindowThreadProcessId(static_cast<HWND>(window), &processId);
    if (processId == 0)
        return;
    // Out of context: the events come through this thread's messages, and nothing is loaded into the player.
    // Without a hook the looking thread alone watches.
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, onEvent,
                                         processId, 0, WINEVENT_OUTOFCONTEXT);
    if (!hook)
        return;
    m_hook = hook;
    watches()[hook] = this;
}

void CaptionWatch::plan()
{
    if (!m_running)
        return;
    const std::optional<long long> left = m_player.timeLeftMs ? m_player.timeLeftMs() : std::nullopt;
    const long long now = nowMs();
    long long next = now + kFollowMs;
    m_endFrom = m_endUntil = 0;
    if (left) {
        m_endFrom = now + *left - kEndLeadMs;
        m_endUntil = now + *left + kEndTrailMs;
        next = std::min(next, now < m_endFrom ? m_endFrom : m_endUntil);
    }
    if (now < m_hurryUntil)
        next = std::min(next, m_hurryUntil);
    m_plan.start(static_cast<int>(std::max(0LL, next - now)));
    pace();
}

void CaptionWatch::pace()
{
    const long long now = nowMs();
    const bool likely = now < m_hurryUntil || (m_endFrom <= now && now < m_endUntil);
    m_lookMs = m_hears ? kSlowLookMs : likely ? kLookMs : kRestLookMs;
    if (m_looker)
        m_looker->intervalMs = m_lookMs;
}

void CaptionWatch::changed()
{
    m_fold.changed();
}
