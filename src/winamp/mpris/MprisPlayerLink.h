#pragma once

#include "winamp/PlayerLink.h"
#include "winamp/mpris/CaptionSettler.h"
#include "winamp/mpris/modMpris.h"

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
    MprisPlayerLink(QDBusConnection bus, std::function<std::string()> playerProgram,
                    int timeoutMs = kDefaultTimeoutMs);
    ~MprisPlayerLink() override;

    bool IsPresent() override;
    long Query(int id, long data) override;
    long Command(int id, long data) override;
    std::string Caption() override;
    std::string PlayingFile() override;

    // The bus name of the player the link follows now; empty when none runs.
    QString CurrentPlayer();

    static constexpr int kDefaultTimeoutMs = 250;
    static constexpr int kSilenceMs = 1000;
    static constexpr double kVolumeStep = 0.05;
    static constexpr qlonglong kSeekStepUs = 5'000'000;

private:
    std::optional<QVariant> property(const QString& service, const QString& interface, const QString& name);
    std::optional<modMpris::TrackMeta> metadata(const QString& service);
    std::optional<int> playlistPosition(const QString& service, const modMpris::TrackMeta& meta);
    std::optional<int> playlistLength(const QString& service);
    QString programName() const;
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
    std::unique_ptr<QObject> m_context;  // owns the watchers of commands still on their way
};
