#pragma once

#include <functional>

class QWidget;

namespace widgets {

// Calls `moved` whenever the window holding `widget` comes to be on another screen than before: moved
// there, or opened on another screen than the one the widget was made for. Lives as long as `widget`.
void WatchScreen(QWidget* widget, std::function<void()> moved);

} // namespace widgets
