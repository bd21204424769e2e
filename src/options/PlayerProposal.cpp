/*
 * Proposes a player program: a recorded Winamp folder wins outright, otherwise the first name in
 * kMprisPlayers that the finder resolves. The store overload feeds this with the stored Winamp
 * folder and the platform's finder.
 */
#include "options/PlayerProposal.h"

#include "platform/PlayerPrograms.h"
#include "settings/Schema.h"
#include "settings/SettingsTree.h"

namespace PlayerProposal {

QString propose(const QString& winampFolder, const std::function<QString(const QString&)>& findProgram)
{
    if (!winampFolder.isEmpty())
        return Schema::programFile(winampFolder, QStringLiteral("winamp.exe"));
    // List order decides, so an earlier player wins even when a later one is installed too.
    for (const QString& player : kMprisPlayers) {
        const QString found = findProgram(player);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

QString propose(const ISettingsStore& store)
{
    return propose(SettingsTree::getString(store, Schema::kWinampKey, QString()), PlayerPrograms::finder());
}

}  // namespace PlayerProposal
