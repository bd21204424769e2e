/*
 * Feeds stateFolder with XDG_STATE_HOME, empty when unset, and the home folder.
 */
#include "platform/AppPaths.h"

#include <QDir>

namespace AppPaths {

QString stateFolder()
{
    return stateFolder(qEnvironmentVariable("XDG_STATE_HOME"), QDir::homePath());
}

}  // namespace AppPaths
