#include "ui/desktoplook.h"

namespace ui {

Look LookFor(const desktop::DesktopSettings& settings) {
    if (!settings.contrast.value_or(settings.gnomeContrast.value_or(false)))
        return Look::Written;
    return settings.dark.value_or(false) ? Look::HighContrastDark : Look::HighContrastLight;
}

void FollowDesktopLook() {
    desktop::FollowDesktopContrast(
        [](const desktop::DesktopSettings& settings) { Looks::Instance().Set(LookFor(settings)); });
}

} // namespace ui
