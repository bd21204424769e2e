#pragma once

#include <QString>

#include <cstdint>

// Keeps a player's passing states from reaching the song watcher as songs of their own. mpv names the
// file as the title for a moment before the tags arrive, and VLC shows nothing loaded between two
// tracks; such a caption is provisional and is reported only once it has stayed the same for the
// settle time. Any other change is reported at once; before the first report the caption is empty. The
// clock is given by the caller.
class CaptionSettler {
public:
    explicit CaptionSettler(int64_t settleMs = kDefaultSettleMs);

    QString settle(const QString& caption, bool provisional, int64_t nowMs);
    void reset();
    // A provisional caption waits for the settle time: it needs another look before then.
    bool isWaiting() const { return m_hasPending; }

    static constexpr int64_t kDefaultSettleMs = 1000;

private:
    int64_t m_settleMs;
    bool m_hasReported = false;
    QString m_reported;
    bool m_hasPending = false;
    QString m_pending;
    int64_t m_pendingSince = 0;
};
