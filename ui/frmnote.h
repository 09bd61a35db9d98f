#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;

// The borderless start-up notice that warns about the results, with "Don't show at startup".
class frmNote : public QWidget {
    Q_OBJECT

public:
    explicit frmNote(QWidget* parent = nullptr);

    // Runs before the notice is ever drawn: when the stored choice says so, opens the calculator and
    // closes the notice at once.
    void Load();

    // True once the notice has opened the calculator and closed itself.
    bool HandedOver() const { return handedOver_; }

private:
    void Command1Click();
    // Shows the calculator, then closes the notice, so that a window is open at every moment.
    void HandOver();

    bool handedOver_ = false;
    QCheckBox* chk = nullptr;
    QPushButton* Command1 = nullptr;
};
