#pragma once

struct AppContext;

namespace WindowReload {

// After the options are saved: unloads the desktop windows and loads the cover window afresh,
// which reads every setting again.
void reloadWindows(AppContext& context);

}  // namespace WindowReload
