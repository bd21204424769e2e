#pragma once

#include "player/mpris/CmusStatus.h"
#include "player/mpris/MprisRules.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QProcess;
class QTimer;

// The file cmus plays, which its MPRIS does not tell: asked of cmus itself with `cmus-remote -Q`, never
// waited for. The first question about a track starts cmus-remote and answers nothing; once it has printed
// (or after the time limit, when it is ended), `answered` runs, and the next question about the same track
// gets the file. A track cmus-remote could not tell is asked about again only after a while.
class CmusPlayingFile {
public:
    struct Command {
        QString program = QStringLiteral("cmus-remote");
        QStringList arguments{QStringLiteral("-Q")};
    };

    CmusPlayingFile(std::function<qint64()> clock, std::function<void()> answered);
    ~CmusPlayingFile();
    CmusPlayingFile(const CmusPlayingFile&) = delete;
    CmusPlayingFile& operator=(const CmusPlayingFile&) = delete;

    // Tests ask another program.
    void setCommand(Command command) { m_command = std::move(command); }

    // The file system's name of the file playing `track`, when cmus has told it.
    std::optional<QByteArray> fileOf(const MprisRules::TrackMeta& track);
    // Whether cmus-remote runs for `track` now.
    bool isAsking(const MprisRules::TrackMeta& track) const;

    static constexpr int kTimeoutMs = 1500;
    static constexpr qint64 kRetryMs = 5000;
    static constexpr qint64 kMaxOutputBytes = 64 * 1024;

private:
    void ask(const MprisRules::TrackMeta& track);
    void onFinished();
    static QString keyOf(const MprisRules::TrackMeta& track);

    std::function<qint64()> m_clock;
    std::function<void()> m_answered;
    Command m_command;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QTimer> m_timeout;
    QString m_asking;  // the track cmus-remote runs for
    QString m_known;   // the track whose file is known, or that was asked about in vain
    std::optional<QByteArray> m_file;
    qint64 m_askedAt = 0;
    MprisRules::TrackMeta m_askedTrack;
};
