#pragma once

// The variables that live for the whole run of the program.
namespace ui::ShareVari {

// Position in the multiplier list of the multiplier chosen last; -1 while none has been chosen.
inline int SelIndex = -1;

// Clicks on the calculation heading, counted toward turning the start-up notice back on.
inline int ClickCount = 0;

} // namespace ui::ShareVari
