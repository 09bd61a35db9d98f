#pragma once

#include <functional>

class QLineEdit;
class QWidget;

namespace ui {

// The Copy keys (Ctrl+C and the platform's others) anywhere in `window` run `copy`, guarded: also in
// its lists, which would otherwise copy their current item. Only `field`, while text is selected in it,
// copies its selection as usual.
void AddCopyKeys(QWidget* window, QLineEdit* field, std::function<void()> copy);

// The Quit keys (Ctrl+Q) close `window`, as closing it by its frame does.
void AddQuitKeys(QWidget* window);

} // namespace ui
