/*
 * A final caption, or the one already reported, is reported at once; a provisional caption
 * replaces the report only after it has stayed unchanged for settleMs, so the first provisional
 * caption reads as empty.
 */
#include "player/mpris/CaptionSettler.h"

CaptionSettler::CaptionSettler(int64_t settleMs)
    : m_settleMs(settleMs)
{
}

void CaptionSettler::reset()
{
    m_hasReported = false;
    m_reported.clear();
    m_hasPending = false;
    m_pending.clear();
}

QString CaptionSettler::settle(const QString& caption, bool provisional, int64_t nowMs)
{
    // A player just met has shown nothing yet: its first caption may be the passing one too.
    if (!m_hasReported) {
        m_hasReported = true;
        m_reported.clear();
    }
    if (caption == m_reported || !provisional) {
        m_hasReported = true;
        m_reported = caption;
        m_hasPending = false;
        return m_reported;
    }
    // A different provisional caption restarts the wait, and the same one keeps its start time:
    // with 1000 ms, first seen at 0, it is reported from the call at 1000.
    if (!m_hasPending || m_pending != caption) {
        m_hasPending = true;
        m_pending = caption;
        m_pendingSince = nowMs;
    }
    if (nowMs - m_pendingSince >= m_settleMs) {
        m_reported = caption;
        m_hasPending = false;
    }
    return m_reported;
}
