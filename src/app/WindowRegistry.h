#pragma once

struct AppContext;
class AppStartup;
class CaseWindow;
class CoverWindow;
class NotifierLabels;
class WindowHolder;

// Tells the holder how to create each of the program's windows.
void registerWindows(WindowHolder& windows);

// What the desktop windows ask for and the layers above them answer: the notifier's coming and going, the
// options dialog, the global key, the exit, the tray balloon. The factories wire every window they make.
void wireCoverWindow(CoverWindow& cover, AppContext& context);
void wireCaseWindow(CaseWindow& caseWindow, AppContext& context);
void wireNotifierLabels(NotifierLabels& labels, AppContext& context);
void wireAppStartup(AppStartup& startup, AppContext& context);
