#pragma once

#include <exception>
#include <utility>

class QWidget;

namespace ui {

// Tells the user in a warning box over `window` that an action failed, with the reason when one is known.
// Never throws.
void ReportFailure(QWidget* window, const char* reason) noexcept;

// Runs an event handler so that no exception leaves it: Qt cannot unwind through its event delivery. A
// failure the handler did not deal with itself is reported to the user, and the window goes on working.
template <class Handler> void Guarded(QWidget* window, Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        ReportFailure(window, error.what());
    } catch (...) {
        ReportFailure(window, nullptr);
    }
}

// The same as a slot for connect(): the handler, run guarded, whenever the signal fires.
template <class Handler> auto Guard(QWidget* window, Handler handler) {
    return [window, handler = std::move(handler)]() mutable noexcept {
        Guarded(window, handler);
    };
}

} // namespace ui
