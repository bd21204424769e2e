#pragma once

struct Platform;
struct AppState;
class WindowHolder;

// What every form is given: the platform ports, the shared state and the holder of the other windows.
struct AppContext {
    Platform& platform;
    AppState& state;
    WindowHolder& windows;
};
