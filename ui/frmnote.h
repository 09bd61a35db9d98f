#pragma once

#include "ui/window.h"

class QCheckBox;
class QPushButton;

namespace ui {

// The borderless start-up notice that warns about the results, with "Don't show at startup".
class frmNote : public Window {
    Q_OBJECT

public:
    frmNote();

    // Runs before the notice is ever drawn. When the stored choice says so, hands over at once and answers
    // true; the notice must not be touched after that. Otherwise builds the notice's elements, ready to be
    // shown, and answers false.
    bool Load();

signals:
    // The notice has been read, or the stored choice skips it: the next window is to open. The notice
    // closes right after, so that a window is open at every moment.
    void passed();

private:
    void Build();
    void Command1Click();
    void HandOver();

    QCheckBox* chk = nullptr;
    QPushButton* Command1 = nullptr;
};

} // namespace ui
