#pragma once

struct Platform;
struct AppState;
class FormHolder;

// What every form is given: the platform ports, the shared state and the holder of the other forms.
struct AppContext {
    Platform& platform;
    AppState& state;
    FormHolder& forms;
};
