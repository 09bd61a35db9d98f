#pragma once

#include "ui/results.h"

#include <QWidget>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace core {
enum class Step;
}

// The calculator window: the bus speed field with its step buttons, Calculate, the multiplier list,
// the processor speed and the six bus divider results.
class frmMain : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("AccessibleRole", "Window")

public:
    explicit frmMain(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void Load();

    void StepClick(core::Step step);
    void cmdCalcMouseDown();
    void cmdCalcMouseUp();
    void cmdCalcClick();
    void lstMultClick();
    void l1Click();
    void CopyResults();

    std::string decimal_;
    // What the last calculation and choice wrote; nothing before the first calculation.
    std::optional<ui::Results> results_;
    bool l1Pressed_ = false;

    QLineEdit* txtBus = nullptr;
    QListWidget* lstMult = nullptr;
    QPushButton* cmdCalc = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* Up = nullptr;
    QPushButton* DN = nullptr;
    QLabel* l1 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* lblSpd = nullptr;
    QLabel* lblPCI = nullptr;
    QLabel* lblpci2 = nullptr;
    QLabel* lblpci3 = nullptr;
    QLabel* AGP = nullptr;
    QLabel* AGP2 = nullptr;
    QLabel* AGP3 = nullptr;
};
