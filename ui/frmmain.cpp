#include "ui/frmmain.h"

#include "accessible.h"
#include "anchoredbutton.h"
#include "busfield.h"
#include "core/buscalc.h"
#include "decimal.h"
#include "form.h"
#include "guard.h"
#include "line.h"
#include "listbox.h"
#include "looks.h"
#include "prefs/noticepref.h"
#include "shape.h"
#include "shortcuts.h"
#include "stdtext.h"
#include "ui/endprocess.h"
#include "ui/pictures.h"
#include "ui/placement.h"
#include "ui/results.h"
#include "ui/sharevari.h"
#include "wholetext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

namespace {

constexpr int busTypingLimit = 3;

using P = ui::Paint;
using R = QPalette::ColorRole;

// Every colour of the window.
constexpr ui::Painted colours[] = {
    {"frmMain", R::Window, P::CalculatorBack},
    {"Shape8", R::Window, P::Shadow},
    {"Shape8", R::WindowText, P::Shadow},
    {"Shape6", R::Window, P::Shadow},
    {"Shape6", R::WindowText, P::Shadow},
    {"Shape3", R::Window, P::Shadow},
    {"Shape3", R::WindowText, P::Shadow},
    {"Shape1", R::Window, P::Shadow},
    {"Shape1", R::WindowText, P::Shadow},
    {"Shape2", R::Window, P::Shadow},
    {"Shape2", R::WindowText, P::Shadow},
    {"Shape5", R::Window, P::Shadow},
    {"Shape5", R::WindowText, P::Shadow},
    {"Shape7", R::Window, P::Panel},
    {"Shape7", R::WindowText, P::PanelEdge},
    {"Shape4", R::Window, P::Panel},
    {"Shape4", R::WindowText, P::PanelEdge},
    {"Shape10", R::Window, P::Panel},
    {"Shape10", R::WindowText, P::PanelEdge},
    {"Line1", R::WindowText, P::ColumnRule},
    {"Label1", R::WindowText, P::ColumnHeading},
    {"Label2", R::WindowText, P::ColumnHeading},
    {"Label3", R::WindowText, P::Speed},
    {"Label4", R::WindowText, P::BusCaption},
    {"Label5", R::WindowText, P::Rounding},
    {"Label6", R::WindowText, P::Version},
    {"Label6", R::Window, P::VersionBack},
    {"Label7", R::WindowText, P::Note},
    {"lstMult", R::Base, P::ListBack},
    {"lstMult", R::Text, P::List},
    {"lstMult", R::Window, P::ListEdge},
    {"lstMult", R::Highlight, P::ListChosenBack},
    {"lstMult", R::HighlightedText, P::ListChosen},
    {"lstMult", R::WindowText, P::ListRing},
    {"txtBus", R::Base, P::FieldBack},
    {"txtBus", R::Text, P::Field},
    {"txtBus", R::Highlight, P::FieldChosenBack},
    {"txtBus", R::HighlightedText, P::FieldChosen},
    {"Up", R::Button, P::ButtonFace},
    {"DN", R::Button, P::ButtonFace},
    {"cmdExit", R::Button, P::ExitFace},
    {"cmdCalc", R::Button, P::CalculateFace},
    {"Up", R::ButtonText, P::Button},
    {"DN", R::ButtonText, P::Button},
    {"cmdExit", R::ButtonText, P::Button},
    {"cmdCalc", R::ButtonText, P::Button},
    {"Up", R::Window, P::CalculatorButtonEdge},
    {"DN", R::Window, P::CalculatorButtonEdge},
    {"cmdExit", R::Window, P::CalculatorButtonEdge},
    {"cmdCalc", R::Window, P::CalculatorButtonEdge},
    {"l1", R::WindowText, P::ResultHeading},
    {"l1", R::Window, P::ResultHeadingBack},
    {"lblSpd", R::WindowText, P::Speed},
    {"lblPCI", R::WindowText, P::Divider},
    {"lblpci2", R::WindowText, P::Divider},
    {"lblpci3", R::WindowText, P::Divider},
    {"AGP", R::WindowText, P::Divider},
    {"AGP2", R::WindowText, P::Divider},
    {"AGP3", R::WindowText, P::Divider},
};

// Where Calculate rests, and where it sits while pressed: on its shadow.
const QPoint calcRest(120, 1080);
const QPoint calcPressed(180, 1150);

enum class Shows { Heading, Divider, Speed };

ui::LabelStyle ResultStyle(Shows shows) {
    switch (shows) {
    case Shows::Heading:
        return {.filled = true};
    case Shows::Divider:
        return {.align = Qt::AlignHCenter};
    case Shows::Speed:
        return {.align = Qt::AlignRight, .font = ui::SansSerif(18)};
    }
    return {};
}

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

using ui::Q;
using ui::Std;
using ui::TwipsPoint;

} // namespace

frmMain::frmMain() : Window(QAccessible::Window, Flags), decimal_(ui::DecimalSeparator()) {
    Build();
    Recolour(ui::Looks::Current());
    connect(&ui::Looks::Instance(), &ui::Looks::changed, this, [this](ui::Look look) { Recolour(look); });
    Load();
}

void frmMain::Recolour(ui::Look look) {
    ui::Recolour(this, colours, look);
}

void frmMain::Build() {
    using ui::MakeLabel;
    using ui::Shape;
    using ui::Twips;

    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Ostrel"));
    setWindowIcon(ui::WindowIcon(ui::Picture::CalculatorIcon, ui::Picture::CalculatorIconSmall));
    setFixedSize(Twips(0, 0, 4845, 3750).size());
    setAutoFillBackground(true);

    // Later children cover earlier ones: the drawn elements go from the bottom of the stack up, and the
    // elements that take input lie above all of them.
    new Shape(this, "Shape8", Twips(3000, 1080, 1575, 975), Shape::Fill::Filled);
    new Shape(this, "Shape7", Twips(2880, 960, 1575, 975), Shape::Fill::Filled);
    new Shape(this, "Shape6", Twips(1920, 2280, 2655, 975), Shape::Fill::Filled);
    new Shape(this, "Shape4", Twips(1800, 2160, 2670, 975), Shape::Fill::Filled);
    new Shape(this, "Shape3", Twips(1920, 240, 2655, 615), Shape::Fill::Filled);
    // A figure the program worked out is never shown cut.
    const auto result = [this](const char* name, QRect place, Shows shows) {
        QLabel* label = ui::MakeLabel(
            this, name, place, shows == Shows::Speed ? QStringLiteral("0") : QString(), ResultStyle(shows));
        new ui::WholeText(label);
        return label;
    };
    l1 = result("l1", Twips(1800, 120, 2655, 615), Shows::Heading);
    auto* label1 = MakeLabel(this, "Label1", Twips(1920, 2160, 1095, 255), QStringLiteral("PCI BUS DIVS"),
                             {.font = ui::SansSerif(8.25, false, true)});
    auto* label2 = MakeLabel(this, "Label2", Twips(3240, 2160, 1215, 255), QStringLiteral("AGP BUS DIVS"),
                             {.font = ui::SansSerif(8.25, false, true)});
    new ui::Line(this, "Line1", TwipsPoint({3120, 2160}), TwipsPoint({3120, 3120}));
    lblPCI = result("lblPCI", Twips(1920, 2400, 975, 255), Shows::Divider);
    lblSpd = result("lblSpd", Twips(2880, 960, 1095, 495), Shows::Speed);
    auto* label3 = MakeLabel(this, "Label3", Twips(3960, 1125, 375, 255), QStringLiteral(" Mhz"), {});
    lblpci3 = result("lblpci3", Twips(1920, 2880, 975, 255), Shows::Divider);
    lblpci2 = result("lblpci2", Twips(1920, 2640, 975, 255), Shows::Divider);
    AGP2 = result("AGP2", Twips(3240, 2640, 975, 255), Shows::Divider);
    AGP3 = result("AGP3", Twips(3240, 2880, 975, 255), Shows::Divider);
    AGP = result("AGP", Twips(3240, 2400, 975, 255), Shows::Divider);
    for (std::size_t i = 0; i < core::dividerCount; ++i) {
        DividerLabel(i)->setAccessibleDescription(
            ui::DividerDescription(Latin1(core::dividers[i].bus), Latin1(core::dividers[i].ratio)));
    }
    lblSpd->setAccessibleDescription(ui::SpeedDescription());
    auto* label4 = MakeLabel(this, "Label4", Twips(120, 75, 1455, 255), QStringLiteral("Bus Speed (Mhz):"),
                             {.font = ui::SansSerif(8.25, false, true)});
    new Shape(this, "Shape1", Twips(180, 420, 990, 600), Shape::Fill::Filled, 3);
    new Shape(this, "Shape2", Twips(1920, 1080, 735, 975), Shape::Fill::Filled);
    new Shape(this, "Shape5", Twips(180, 1150, 975, 375), Shape::Fill::Filled);
    Label5 = MakeLabel(this, "Label5", Twips(3000, 1320, 1335, 495), {}, {.font = ui::SansSerif(6.75)});
    Label6 = MakeLabel(this, "Label6", Twips(600, 3555, 4215, 255), {},
                       {.align = Qt::AlignHCenter, .font = ui::SansSerif(6.75), .filled = true});
    auto* label7 = MakeLabel(
        this, "Label7", Twips(120, 1680, 1455, 1575),
        QStringLiteral("Note: For better success rates if your overclocking, choose a reasonable CPU speed "
                       "and keep the AGP as close to 66Mhz and PCI to 33Mhz as possible."),
        {.font = ui::SansSerif(6.75)});
    new Shape(this, "Shape10", Twips(1310, 350, 280, 610), Shape::Fill::Filled);

    DN = ui::MakeButton(this, "DN", Twips(1320, 690, 255, 255), {});
    Up = ui::MakeButton(this, "Up", Twips(1320, 360, 255, 255), {});
    for (auto [button, picture, name] : {std::tuple{DN, ui::Picture::DownArrow, "Bus speed down"},
                                         std::tuple{Up, ui::Picture::UpArrow, "Bus speed up"}}) {
        button->setIcon(ui::ButtonFace(picture));
        button->setIconSize(QSize(16, 16));
        ui::SetPictureCursor(button, picture);
        button->setAccessibleName(QString::fromLatin1(name));
    }
    connect(Up, &QPushButton::clicked, this, ui::Guard(this, [this] { StepClick(core::Step::Up); }));
    connect(DN, &QPushButton::clicked, this, ui::Guard(this, [this] { StepClick(core::Step::Down); }));

    lstMult = new ui::ListBox(this);
    lstMult->setObjectName(QStringLiteral("lstMult"));
    lstMult->setGeometry(Twips(1800, 960, 735, 1005));
    lstMult->setSelectionMode(QAbstractItemView::SingleSelection);
    lstMult->setAccessibleName(QStringLiteral("Multipliers"));
    // Every change of the chosen item counts, whoever makes it: mouse, keys, the program or an
    // assistive tool.
    connect(lstMult, &QListWidget::itemSelectionChanged, this, ui::Guard(this, [this] { lstMultClick(); }));

    txtBus = new ui::BusField(QStringLiteral("66"), this, busTypingLimit);
    txtBus->setObjectName(QStringLiteral("txtBus"));
    txtBus->setGeometry(Twips(120, 360, 975, 585));
    txtBus->setFont(ui::SansSerif(24));
    txtBus->setAlignment(Qt::AlignCenter);
    txtBus->setFrame(false);
    label4->setBuddy(txtBus);

    cmdExit = ui::MakeButton(this, "cmdExit", Twips(0, 3490, 615, 255), QStringLiteral("EXIT"));
    cmdExit->setCursor(ui::HandCursor());
    connect(cmdExit, &QPushButton::clicked, this, ui::Guard(this, [this] { close(); }));

    auto* calc = new ui::AnchoredButton(QStringLiteral("&Calculate"), this, TwipsPoint(calcRest));
    calc->setObjectName(QStringLiteral("cmdCalc"));
    calc->setGeometry(Twips(calcRest.x(), calcRest.y(), 975, 375));
    calc->setCursor(ui::HandCursor());
    connect(calc, &ui::AnchoredButton::mouseDown, this, ui::Guard(this, [this] { cmdCalcMouseDown(); }));
    connect(calc, &ui::AnchoredButton::mouseUp, this, ui::Guard(this, [this] { cmdCalcMouseUp(); }));
    connect(calc, &QPushButton::clicked, this, ui::Guard(this, [this] { cmdCalcClick(); }));
    cmdCalc = calc;

    l1->installEventFilter(this);

    setTabOrder(cmdCalc, cmdExit);
    setTabOrder(cmdExit, txtBus);
    setTabOrder(txtBus, lstMult);
    setTabOrder(lstMult, Up);
    setTabOrder(Up, DN);
    cmdCalc->setFocus();
    // The bus input with its step buttons and Calculate, the heading, the list, the CPU speed, the two
    // result columns top to bottom, the note, the version and EXIT.
    QList<QWidget*> reading{label4, txtBus, Up, DN, cmdCalc, l1, lstMult, lblSpd, label3, Label5};
    for (auto [heading, bus] : {std::pair{label1, "PCI"}, {label2, "AGP"}}) {
        reading.append(heading);
        for (std::size_t i = 0; i < core::dividers.size(); ++i) {
            if (core::dividers[i].bus == bus)
                reading.append(DividerLabel(i));
        }
    }
    reading << label7 << Label6 << cmdExit;
    ui::SetReadingOrder(this, reading);

    ui::AddCopyKeys(this, txtBus, [this] { CopyResults(); });
    ui::AddQuitKeys(this);

    ui::CentreOnScreen(this);
}

void frmMain::Load() {
    ShareVari::SelIndex = -1;
    Label6->setText(QStringLiteral("Version " OSTREL_VERSION " \u00A9 2026 Ostrel"));
}

// The heading takes a click as a button does: pressed and released over it with the left button.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (watched == l1 && (press || type == QEvent::MouseButtonRelease)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (press) {
            l1Pressed_ = true;
        } else if (std::exchange(l1Pressed_, false) && l1->rect().contains(mouse->position().toPoint())) {
            ui::Guarded(this, [this] { l1Click(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmMain::StepClick(core::Step step) {
    if (const auto text = core::StepBus(Std(txtBus->text()), step, decimal_)) {
        txtBus->setText(Q(*text));
        // The focus stays on the step button, so a screen reader would not read the field by itself.
        ui::Announce(this, ui::StepSpoken(txtBus->text()));
    }
}

void frmMain::cmdCalcMouseDown() {
    cmdCalc->move(TwipsPoint(calcPressed));
}

void frmMain::cmdCalcMouseUp() {
    cmdCalc->move(TwipsPoint(calcRest));
}

void frmMain::cmdCalcClick() {
    lstMult->clear();
    results_ = ui::CalculateResults(txtBus->text(), {}, decimal_);
    // The CPU speed stays as it is until a multiplier is chosen again. A caption past an overflow is
    // cleared: a figure left from the previous bus speed next to the new heading would be wrong.
    l1->setText(results_->heading);
    for (std::size_t i = 0; i < core::dividerCount; ++i) {
        DividerLabel(i)->setText(
            std::cmp_less(i, results_->dividers.size()) ? ui::Caption(results_->dividers[i]) : QString());
    }
    Label5->setText(QStringLiteral("This result may round up/down on boot."));
    for (const std::string& item : core::MultiplierItems(decimal_))
        lstMult->addItem(Q(item));
    if (ui::Overflowed(*results_))
        QMessageBox::warning(this, windowTitle(), ui::OverflowWarning());
    // The remembered multiplier is chosen again in either case, so that the speed shown is always the
    // one for the bus speed in the heading.
    if (ShareVari::SelIndex >= 0)
        lstMult->setCurrentRow(ShareVari::SelIndex);

    // The results appear away from the focus; a screen reader says them all, each with its bus.
    ui::Announce(this, ui::CalculationSpoken(*results_));
}

void frmMain::lstMultClick() {
    const QList<QListWidgetItem*> selected = lstMult->selectedItems();
    if (selected.isEmpty()) {
        // The CPU speed's label keeps its figure, but with no multiplier chosen there is no CPU line to copy
        // or say.
        if (results_)
            results_->multiplier.clear();
        return;
    }
    lblSpd->setText(Q(core::CpuSpeedText(Std(txtBus->text()), Std(selected.front()->text()), decimal_)));
    // The list is filled only by a calculation.
    results_->multiplier = selected.front()->text();
    results_->speed = lblSpd->text();
    ShareVari::SelIndex = lstMult->row(selected.front());
    // Screen readers read the item as the focus reaches it: it names the speed it gives.
    ui::DescribeChoice(lstMult, selected.front(), ui::ChoiceSpoken(selected.front()->text(), lblSpd->text()));
}

void frmMain::l1Click() {
    ++ShareVari::ClickCount;
    if (ShareVari::ClickCount != 10)
        return;
    try {
        prefs::WriteNoticePref(0);
    } catch (const std::exception&) {
        return;
    }
    ShareVari::ClickCount = 0;
    QMessageBox box(QMessageBox::Information, QStringLiteral("DATA Changed"),
                    QStringLiteral("Program startup message enabled!"), QMessageBox::Ok, this);
    box.exec();
    ui::EndProcess();
}

void frmMain::CopyResults() {
    // Before the first calculation there is nothing to copy, and whatever the clipboard holds stays.
    if (!results_)
        return;
    QGuiApplication::clipboard()->setText(ui::ResultLines(*results_));
    ui::Announce(this, ui::CopiedSpoken());
}

QLabel* frmMain::DividerLabel(std::size_t divider) const {
    // In the order of the core's dividers; a divider without its label stops the build.
    static constexpr std::array<QLabel * frmMain::*, core::dividerCount> labels{
        &frmMain::lblPCI, &frmMain::lblpci2, &frmMain::lblpci3,
        &frmMain::AGP,    &frmMain::AGP2,    &frmMain::AGP3};
    static_assert(std::ranges::none_of(labels, [](QLabel* frmMain::*label) { return label == nullptr; }),
                  "a label for every divider of the core");
    return this->*labels.at(divider);
}
