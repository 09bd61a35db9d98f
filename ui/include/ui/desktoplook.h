#pragma once

#include "desktop/contrastportal.h"
#include "ui/looks.h"

namespace ui {

// The look the desktop's settings ask for. The standard key, where the portal has it, is the desktop's own
// answer: GNOME's key then counts for nothing, as on a desktop that is not GNOME it is only what GNOME's
// settings were left at. Where the portal has neither key, the desktop has not asked for more contrast.
Look LookFor(const desktop::DesktopSettings& settings);

// Shows the look the desktop asks for from the portal's first answer on, and follows it while the program
// runs; returns at once (see FollowDesktopContrast).
void FollowDesktopLook();

} // namespace ui
