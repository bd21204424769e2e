#pragma once

struct AppContext;

namespace modReload {

// After the options are saved: unloads the desktop windows and loads the cover window afresh,
// which reads every setting again.
void ReloadWindows(AppContext& context);

}  // namespace modReload
