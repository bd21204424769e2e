#pragma once

#include "web/sources/CoverSourceSettings.h"
#include "options/IChoosers.h"
#include "settings/Schema.h"

#include <QHash>
#include <QString>

// Everything the options dialog shows and saves, without widgets: what the store gave at load, what the
// controls hold at a save. Colours are 0x00BBGGRR.
struct OptionsValues {
    // The check boxes, by the name of the setting each shows.
    QHash<QString, bool> flags;
    QString caseSkin;
    QString caseSize = QStringLiteral("1");
    bool scanPattern = false;  // else "Any"
    bool resizeRatio = false;  // else "Stretch"
    QString altCover;
    QString noCover;
    QString searchingImage;
    QString hotKey1 = QStringLiteral("Ctrl");  // "Ctrl" or "Shift"
    QString hotKey2 = QStringLiteral("F11");
    QString winampPath;      // the player's program as the user gave it; empty leaves the stored one alone
    QString proposedPlayer;  // shown in an empty box, stored only once the player is to be started
    QString background;
    QString interval = QStringLiteral("6");
    ChooserFont titleFont;
    ChooserFont artistFont;
    qint64 titleColor = 0;
    qint64 artistColor = 0;
    qint64 shadowColor = 0;
    qint64 shadowColorArt = 0;
    qint64 offset = 0;
    QList<CoverSource> webSources = CoverSourceSettings().order;  // those asked, in order

    bool flag(const Schema::Value& value) const { return flags.value(QLatin1String(value.name)); }
    void setFlag(const Schema::Value& value, bool on) { flags.insert(QLatin1String(value.name), on); }
};
