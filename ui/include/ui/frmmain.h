#pragma once

#include "cli/results.h"
#include "ui/window.h"

#include <QList>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace core {
enum class Step;
}

// Where a new element or result goes: docs/architecture.md.

namespace ui {

// The calculator window: the bus speed field with its step buttons, Calculate, the multiplier list,
// the processor speed and the bus divider results.
class frmMain : public Window {
    Q_OBJECT

public:
    // A framed window with a title, a system menu and buttons to minimise and close it.
    static constexpr Qt::WindowFlags Flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                             Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                             Qt::WindowCloseButtonHint;

    frmMain();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The elements Build makes that no handler touches again, by part.
    struct Drawn {
        QWidget *shape1, *shape2, *shape3, *shape4, *shape5, *shape6, *shape7, *shape8, *shape10, *line1;
    };
    struct Texts {
        QLabel *label1, *label2, *label3, *label4, *label7;
    };

    void Build();
    Drawn BuildDrawing();
    Texts BuildTexts();
    void BuildResults();
    void BuildInputs(const Texts& texts);
    void StackElements();
    void SetKeysAndReading(const Texts& texts);
    void SetColours(const Drawn& drawn, const Texts& texts);
    void Load();

    void StepClick(core::Step step);
    void cmdCalcMouseDown();
    void cmdCalcMouseUp();
    void cmdCalcClick();
    void lstMultClick();
    void l1Click();
    void CopyResults();

    std::string decimal_;
    bool l1Pressed_ = false;
    // What the result labels show; nothing before the first calculation.
    std::optional<cli::Results> results_;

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
    // The label of each of the core's dividers, in the core's order.
    QList<QLabel*> dividers_;
};

} // namespace ui
