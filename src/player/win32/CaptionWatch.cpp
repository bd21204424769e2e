#include "player/win32/CaptionWatch.h"

#include <map>
#include <utility>

#include <windows.h>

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

}  // namespace

CaptionWatch::CaptionWatch(std::function<Look()> reader)
    : m_look(std::move(reader))
{
    m_timer.setInterval(kLookMs);
    m_fold.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { look(); });
    QObject::connect(&m_fold, &QTimer::timeout, &m_fold, [this] { fold(); });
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
    const Look now = m_look();
    m_window = now.window;
    m_caption = now.caption;
    follow(now.window);
    m_timer.start();
}

void CaptionWatch::stop()
{
    m_running = false;
    m_handler = {};
    m_timer.stop();
    m_fold.stop();
    follow(nullptr);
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

void CaptionWatch::look()
{
    const Look now = m_look();
    if (now.window != m_followed)
        follow(now.window);
    if (!now.answering || (now.window == m_window && now.caption == m_caption))
        return;
    m_window = now.window;
    m_caption = now.caption;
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
    // Without a hook the timer alone watches.
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, onEvent,
                                         processId, 0, WINEVENT_OUTOFCONTEXT);
    if (!hook)
        return;
    m_hook = hook;
    watches()[hook] = this;
}

void CaptionWatch::pace()
{
    const int interval = m_hears ? kSlowLookMs : kLookMs;
    // Setting a running timer starts it anew: only a change of pace does.
    if (m_timer.interval() != interval)
        m_timer.setInterval(interval);
}

void CaptionWatch::changed()
{
    if (m_fold.isActive()) {
        // Before the first run the handler reads this change anyway.
        if (!m_leading)
            m_again = true;
        return;
    }
    m_leading = true;
    m_again = false;
    m_fold.start(0);
}

void CaptionWatch::fold()
{
    if (!m_leading && !std::exchange(m_again, false))
        return;  // a quiet fold: the next change is told at once again
    m_leading = false;
    // What comes while the handler runs, and in the fold after it, makes one more run.
    m_fold.start(kFoldMs);
    // A copy: the handler may stop the watch or set another handler while it runs.
    if (const auto handler = m_handler)
        handler();
}
