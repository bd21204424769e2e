#pragma once

#include "winamp/PlayerLink.h"
#include "winamp/mpris/CaptionSettler.h"
#include "winamp/mpris/MprisRules.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The player link over MPRIS2 on a D-Bus connection. Every call is bounded by a short timeout; a
// player that let one call time out is left alone for a moment, so one poll of a hung player costs
// one timeout, not one per question.
class MprisPlayerLink final : public PlayerLink {
public:
    MprisPlayerLink(QDBusConnection bus, std::function<std::string()> playerProgram, int timeoutMs = kDefaultTimeoutMs);
    ~MprisPlayerLink() override;

    bool isPresent() override;
    long query(int id, long data) override;
    long command(int id, long data) override;
    std::string caption() override;
    std::string playingFile() override;
    void beginPoll() override;
    void endPoll() override;

    // The bus name of the player the link follows now; empty when none runs.
    QString currentPlayer();

    static constexpr int kDefaultTimeoutMs = 250;
    static constexpr int kSilenceMs = 1000;
    static constexpr double kVolumeStep = 0.05;
    static constexpr qlonglong kSeekStepUs = 5'000'000;
    // How long an answer may serve again within one poll. Answers are forgotten anyway as soon as the
    // event loop runs (a poll that lets events run or waits on a dialog asks anew afterwards).
    static constexpr qint64 kPollReuseMs = 1000;
    static constexpr qint64 kNoTrackListMs = 10000;

private:
    std::optional<QVariant> property(const QString& service, const QString& interface, const QString& name);
    std::optional<MprisRules::TrackMeta> metadata(const QString& service);
    std::optional<int> playlistPosition(const QString& service, const MprisRules::TrackMeta& meta);
    std::optional<int> playlistLength(const QString& service);
    std::optional<QVariant> tracks(const QString& service);
    void askPlayerOnce(const QString& service);
    QString programName() const;
    QString choosePlayer(const QString& program);
    bool isSilenced(const QString& service);
    void noteFailure(const QString& service, const QDBusMessage& reply);
    bool callAsync(const QString& service, const QString& interface, const QString& method,
                   const QVariantList& arguments = {});
    void adjustProperty(const QString& service, const QString& name, std::function<QVariant(const QVariant&)> change);

    QDBusConnection m_bus;
    std::function<std::string()> m_playerProgram;
    int m_timeoutMs;
    CaptionSettler m_settler;
    QString m_captionOf;  // the player whose captions the settler has seen
    QElapsedTimer m_clock;
    QHash<QString, qint64> m_silencedUntil;
    QHash<QString, qint64> m_noTrackListUntil;
    std::unique_ptr<QObject> m_context;  // owns the watchers of commands still on their way

    // Answers of the poll in progress, with the time they were given.
    struct Reused {
        std::optional<QVariant> value;
        qint64 at = 0;
    };
    bool reusable(qint64 at) const;
    void forgetPoll();
    int m_pollDepth = 0;
    QString m_pollProgram;
    QString m_pollPlayer;
    qint64 m_pollPlayerAt = -1;
    QHash<QString, Reused> m_pollAnswers;
};
