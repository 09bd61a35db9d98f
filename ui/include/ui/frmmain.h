#pragma once

#include "ui/window.h"

#include <cstddef>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace core {
enum class Step;
}

namespace ui {
enum class Look;
struct Results;
struct ResultRow;
} // namespace ui

// The calculator window: the bus speed field with its step buttons, Calculate, the multiplier list,
// the processor speed and the six bus divider results.
class frmMain : public ui::Window {
    Q_OBJECT

public:
    frmMain();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void Load();
    void Recolour(ui::Look look);

    void StepClick(core::Step step);
    void cmdCalcMouseDown();
    void cmdCalcMouseUp();
    void cmdCalcClick();
    void lstMultClick();
    void l1Click();
    void CopyResults();
    // The results as the window shows them.
    ui::Results Shown() const;
    QLabel* ResultLabel(const ui::ResultRow& row) const;
    // The label of the core's divider at index `divider`.
    QLabel* DividerLabel(std::size_t divider) const;

    std::string decimal_;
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
    // The other results' labels are reached through the table of results.
    QLabel* lblSpd = nullptr;
};
