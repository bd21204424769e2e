#pragma once

// What the process sets up for Qt before the application object exists: the window system to ask for and the
// library switches this platform needs.
namespace ProcessSetup {

void prepare();

}  // namespace ProcessSetup
