#pragma once

#include "platform/IHotkey.h"

#include <memory>

// The desktop's global key backend, or null where keys cannot be grabbed system-wide (Wayland without
// XWayland, the offscreen platform). Create it after the application object.
std::unique_ptr<IHotkey> createHotkey();
