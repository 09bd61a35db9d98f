#include "ui/frmmain.h"

#include "accessible.h"
#include "cli/decimal.h"
#include "cli/programname.h"
#include "cli/results.h"
#include "cli/stdtext.h"
#include "core/buscalc.h"
#include "desktop/endprocess.h"
#include "desktop/placement.h"
#include "form.h"
#include "guard.h"
#include "prefs/noticepref.h"
#include "shortcuts.h"
#include "ui/desktopname.h"
#include "ui/looks.h"
#include "ui/sharevari.h"
#include "ui/spoken.h"
#include "widgets/anchoredbutton.h"
#include "widgets/busfield.h"
#include "widgets/line.h"
#include "widgets/listbox.h"
#include "widgets/pictures.h"
#include "widgets/shape.h"
#include "widgets/wholetext.h"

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
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace ui {

namespace {

constexpr int busTypingLimit = 3;

// The label of each of the core's dividers, in the core's order: its name and the top left corner of its
// place in twips. The build stops at a divider without its label.
struct DividerLabel {
    const char* name;
    int left;
    int top;
};
constexpr std::array<DividerLabel, core::dividerCount> dividerLabels{{
    {"lblPCI", 1920, 2400},
    {"lblpci2", 1920, 2640},
    {"lblpci3", 1920, 2880},
    {"AGP", 3240, 2400},
    {"AGP2", 3240, 2640},
    {"AGP3", 3240, 2880},
}};
static_assert(std::ranges::none_of(dividerLabels,
                                   [](const DividerLabel& label) { return label.name == nullptr; }),
              "a label for every divider of the core");

// Every element of the window by name, from the bottom of its stack to the top: the drawn elements, and
// above all of them the elements that take input. The divider labels lie between the column rule and the
// bus caption, where they have always been.
constexpr auto stack = std::to_array<std::string_view>({
    "Shape8",  "Shape7", "Shape6", "Shape4",  "Shape3",  "l1",      "Label1",  "Label2",
    "Line1",   "lblPCI", "lblSpd", "Label3",  "lblpci3", "lblpci2", "AGP2",    "AGP3",
    "AGP",     "Label4", "Shape1", "Shape2",  "Shape5",  "Label5",  "Label6",  "Label7",
    "Shape10", "DN",     "Up",     "lstMult", "txtBus",  "cmdExit", "cmdCalc",
});
static_assert(std::ranges::all_of(dividerLabels,
                                  [](const DividerLabel& label) {
                                      return std::ranges::count(stack, std::string_view(label.name)) == 1;
                                  }),
              "every divider label in the stack, once");

// Where Calculate rests, and where it sits while pressed: on its shadow.
const QPoint calcRest(120, 1080);
const QPoint calcPressed(180, 1150);

enum class Shows { Heading, Divider, Speed };

LabelStyle ResultStyle(Shows shows) {
    switch (shows) {
    case Shows::Heading:
        return {.filled = true};
    case Shows::Divider:
        return {.align = Qt::AlignHCenter};
    case Shows::Speed:
        return {.align = Qt::AlignRight, .font = SansSerif(18)};
    }
    return {};
}

} // namespace

frmMain::frmMain() : Window(QAccessible::Window, Flags), decimal_(cli::DecimalSeparator()) {
    Build();
    Load();
}

void frmMain::Build() {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(ProgramName());
    setWindowIcon(
        widgets::WindowIcon(widgets::Picture::CalculatorIcon, widgets::Picture::CalculatorIconSmall));
    setFixedSize(Twips(0, 0, 4845, 3750).size());
    setAutoFillBackground(true);

    const Drawn drawn = BuildDrawing();
    const Texts texts = BuildTexts();
    BuildResults();
    BuildInputs(texts);
    StackElements();
    SetKeysAndReading(texts);
    SetColours(drawn, texts);
    desktop::CentreOnScreen(this);
}

// The panels, their shadows and the rule between the result columns.
frmMain::Drawn frmMain::BuildDrawing() {
    using widgets::Shape;
    const auto filled = [this](const char* name, QRect place, int width = 1) {
        return new Shape(this, name, place, Shape::Fill::Filled, width);
    };
    return {
        .shape1 = filled("Shape1", Twips(180, 420, 990, 600), 3),
        .shape2 = filled("Shape2", Twips(1920, 1080, 735, 975)),
        .shape3 = filled("Shape3", Twips(1920, 240, 2655, 615)),
        .shape4 = filled("Shape4", Twips(1800, 2160, 2670, 975)),
        .shape5 = filled("Shape5", Twips(180, 1150, 975, 375)),
        .shape6 = filled("Shape6", Twips(1920, 2280, 2655, 975)),
        .shape7 = filled("Shape7", Twips(2880, 960, 1575, 975)),
        .shape8 = filled("Shape8", Twips(3000, 1080, 1575, 975)),
        .shape10 = filled("Shape10", Twips(1310, 350, 280, 610)),
        .line1 = new widgets::Line(this, "Line1", TwipsPoint({3120, 2160}), TwipsPoint({3120, 3120})),
    };
}

// The fixed words, and the two lines Load and the handlers write.
frmMain::Texts frmMain::BuildTexts() {
    const LabelStyle underlined{.font = SansSerif(8.25, false, true)};
    Label5 = MakeLabel(this, "Label5", Twips(3000, 1320, 1335, 495), {}, {.font = SansSerif(6.75)});
    Label6 = MakeLabel(this, "Label6", Twips(600, 3555, 4215, 255), {},
                       {.align = Qt::AlignHCenter, .font = SansSerif(6.75), .filled = true});
    return {
        .label1 = MakeLabel(this, "Label1", Twips(1920, 2160, 1095, 255), QStringLiteral("PCI BUS DIVS"),
                            underlined),
        .label2 = MakeLabel(this, "Label2", Twips(3240, 2160, 1215, 255), QStringLiteral("AGP BUS DIVS"),
                            underlined),
        .label3 = MakeLabel(this, "Label3", Twips(3960, 1125, 375, 255), QStringLiteral(" Mhz"), {}),
        .label4 = MakeLabel(this, "Label4", Twips(120, 75, 1455, 255), QStringLiteral("Bus Speed (Mhz):"),
                            underlined),
        .label7 = MakeLabel(
            this, "Label7", Twips(120, 1680, 1455, 1575),
            QStringLiteral(
                "Note: For better success rates if your overclocking, choose a reasonable CPU speed "
                "and keep the AGP as close to 66Mhz and PCI to 33Mhz as possible."),
            {.font = SansSerif(6.75)}),
    };
}

// The heading, the CPU speed and a label for each of the core's dividers. A figure the program worked out
// is never shown cut.
void frmMain::BuildResults() {
    const auto result = [this](const char* name, QRect place, Shows shows) {
        QLabel* label = MakeLabel(this, name, place, shows == Shows::Speed ? QStringLiteral("0") : QString(),
                                  ResultStyle(shows));
        new widgets::WholeText(label);
        return label;
    };
    l1 = result("l1", Twips(1800, 120, 2655, 615), Shows::Heading);
    l1->installEventFilter(this);
    lblSpd = result("lblSpd", Twips(2880, 960, 1095, 495), Shows::Speed);
    lblSpd->setAccessibleDescription(SpeedDescription());
    for (std::size_t i = 0; i < core::dividerCount; ++i) {
        const DividerLabel& label = dividerLabels[i];
        QLabel* shown = result(label.name, Twips(label.left, label.top, 975, 255), Shows::Divider);
        shown->setAccessibleDescription(
            DividerDescription(cli::Latin1(core::dividers[i].bus), cli::Latin1(core::dividers[i].ratio)));
        dividers_.append(shown);
    }
}

// The bus field with its step buttons, the multiplier list, Calculate and EXIT.
void frmMain::BuildInputs(const Texts& texts) {
    DN = MakeButton(this, "DN", Twips(1320, 690, 255, 255), {});
    Up = MakeButton(this, "Up", Twips(1320, 360, 255, 255), {});
    for (auto [button, picture, name] : {std::tuple{DN, widgets::Picture::DownArrow, "Bus speed down"},
                                         std::tuple{Up, widgets::Picture::UpArrow, "Bus speed up"}}) {
        button->setIcon(widgets::ButtonFace(picture));
        button->setIconSize(QSize(16, 16));
        widgets::SetPictureCursor(button, picture);
        button->setAccessibleName(QString::fromLatin1(name));
    }
    connect(Up, &QPushButton::clicked, this, Guard(this, [this] { StepClick(core::Step::Up); }));
    connect(DN, &QPushButton::clicked, this, Guard(this, [this] { StepClick(core::Step::Down); }));

    lstMult = new widgets::ListBox(this);
    lstMult->setObjectName(QStringLiteral("lstMult"));
    lstMult->setGeometry(Twips(1800, 960, 735, 1005));
    lstMult->setSelectionMode(QAbstractItemView::SingleSelection);
    lstMult->setAccessibleName(QStringLiteral("Multipliers"));
    // Every change of the chosen item counts, whoever makes it: mouse, keys, the program or an
    // assistive tool.
    connect(lstMult, &QListWidget::itemSelectionChanged, this, Guard(this, [this] { lstMultClick(); }));

    txtBus = new widgets::BusField(QStringLiteral("66"), this, busTypingLimit);
    txtBus->setObjectName(QStringLiteral("txtBus"));
    txtBus->setGeometry(Twips(120, 360, 975, 585));
    txtBus->setFont(SansSerif(24));
    txtBus->setAlignment(Qt::AlignCenter);
    txtBus->setFrame(false);
    texts.label4->setBuddy(txtBus);

    cmdExit = MakeButton(this, "cmdExit", Twips(0, 3490, 615, 255), QStringLiteral("EXIT"));
    cmdExit->setCursor(widgets::HandCursor());
    connect(cmdExit, &QPushButton::clicked, this, Guard(this, [this] { close(); }));

    auto* calc = new widgets::AnchoredButton(QStringLiteral("&Calculate"), this, TwipsPoint(calcRest));
    calc->setObjectName(QStringLiteral("cmdCalc"));
    calc->setGeometry(Twips(calcRest.x(), calcRest.y(), 975, 375));
    calc->setCursor(widgets::HandCursor());
    connect(calc, &widgets::AnchoredButton::mouseDown, this, Guard(this, [this] { cmdCalcMouseDown(); }));
    connect(calc, &widgets::AnchoredButton::mouseUp, this, Guard(this, [this] { cmdCalcMouseUp(); }));
    connect(calc, &QPushButton::clicked, this, Guard(this, [this] { cmdCalcClick(); }));
    cmdCalc = calc;
}

// Later children cover earlier ones: each element is raised in the order of `stack`.
void frmMain::StackElements() {
    for (const std::string_view name : stack) {
        const QString named = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        for (QWidget* element : findChildren<QWidget*>(named, Qt::FindDirectChildrenOnly))
            element->raise();
    }
}

void frmMain::SetKeysAndReading(const Texts& texts) {
    setTabOrder(cmdCalc, cmdExit);
    setTabOrder(cmdExit, txtBus);
    setTabOrder(txtBus, lstMult);
    setTabOrder(lstMult, Up);
    setTabOrder(Up, DN);
    cmdCalc->setFocus();
    AddCopyKeys(this, txtBus, [this] { CopyResults(); });
    AddQuitKeys(this);

    // The bus input with its step buttons and Calculate, the heading, the list, the CPU speed, the two
    // result columns top to bottom, the note, the version and EXIT.
    QList<QWidget*> reading{texts.label4, txtBus, Up, DN, cmdCalc, l1, lstMult, lblSpd, texts.label3, Label5};
    for (auto [heading, bus] : {std::pair{texts.label1, "PCI"}, {texts.label2, "AGP"}}) {
        reading.append(heading);
        for (std::size_t i = 0; i < core::dividers.size(); ++i) {
            if (core::dividers[i].bus == bus)
                reading.append(dividers_[i]);
        }
    }
    reading << texts.label7 << Label6 << cmdExit;
    SetReadingOrder(this, reading);
}

// Every colour of the window, the window's own first.
void frmMain::SetColours(const Drawn& drawn, const Texts& texts) {
    using P = Paint;
    using R = QPalette::ColorRole;
    std::vector<Painted> colours{
        {this, R::Window, P::CalculatorBack},
        {drawn.shape8, R::Window, P::Shadow},
        {drawn.shape8, R::WindowText, P::Shadow},
        {drawn.shape6, R::Window, P::Shadow},
        {drawn.shape6, R::WindowText, P::Shadow},
        {drawn.shape3, R::Window, P::Shadow},
        {drawn.shape3, R::WindowText, P::Shadow},
        {drawn.shape1, R::Window, P::Shadow},
        {drawn.shape1, R::WindowText, P::Shadow},
        {drawn.shape2, R::Window, P::Shadow},
        {drawn.shape2, R::WindowText, P::Shadow},
        {drawn.shape5, R::Window, P::Shadow},
        {drawn.shape5, R::WindowText, P::Shadow},
        {drawn.shape7, R::Window, P::Panel},
        {drawn.shape7, R::WindowText, P::PanelEdge},
        {drawn.shape4, R::Window, P::Panel},
        {drawn.shape4, R::WindowText, P::PanelEdge},
        {drawn.shape10, R::Window, P::Panel},
        {drawn.shape10, R::WindowText, P::PanelEdge},
        {drawn.line1, R::WindowText, P::ColumnRule},
        {texts.label1, R::WindowText, P::ColumnHeading},
        {texts.label2, R::WindowText, P::ColumnHeading},
        {texts.label3, R::WindowText, P::Speed},
        {texts.label4, R::WindowText, P::BusCaption},
        {Label5, R::WindowText, P::Rounding},
        {Label6, R::WindowText, P::Version},
        {Label6, R::Window, P::VersionBack},
        {texts.label7, R::WindowText, P::Note},
        {lstMult, R::Base, P::ListBack},
        {lstMult, R::Text, P::List},
        {lstMult, R::Window, P::ListEdge},
        {lstMult, R::Highlight, P::ListChosenBack},
        {lstMult, R::HighlightedText, P::ListChosen},
        {lstMult, R::BrightText, P::ListRing},
        {lstMult, R::Button, P::ListBar},
        {lstMult, R::WindowText, P::ListBarArrow},
        {txtBus, R::Base, P::FieldBack},
        {txtBus, R::Text, P::Field},
        {txtBus, R::Highlight, P::FieldChosenBack},
        {txtBus, R::HighlightedText, P::FieldChosen},
        {Up, R::Button, P::ButtonFace},
        {DN, R::Button, P::ButtonFace},
        {cmdExit, R::Button, P::ExitFace},
        {cmdCalc, R::Button, P::CalculateFace},
        {Up, R::ButtonText, P::ButtonCaption},
        {DN, R::ButtonText, P::ButtonCaption},
        {cmdExit, R::ButtonText, P::ButtonCaption},
        {cmdCalc, R::ButtonText, P::ButtonCaption},
        {Up, R::Window, P::CalculatorButtonEdge},
        {DN, R::Window, P::CalculatorButtonEdge},
        {cmdExit, R::Window, P::CalculatorButtonEdge},
        {cmdCalc, R::Window, P::CalculatorButtonEdge},
        {l1, R::WindowText, P::ResultHeading},
        {l1, R::Window, P::ResultHeadingBack},
        {lblSpd, R::WindowText, P::Speed},
    };
    for (QLabel* label : dividers_)
        colours.push_back({label, R::WindowText, P::Divider});
    Recolour(colours, Looks::Current());
    connect(&Looks::Instance(), &Looks::changed, this,
            [colours = std::move(colours)](Look look) { Recolour(colours, look); });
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
            Guarded(this, [this] { l1Click(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmMain::StepClick(core::Step step) {
    if (const auto text = core::StepBus(cli::Std(txtBus->text()), step, decimal_)) {
        txtBus->setText(cli::Q(*text));
        // The focus stays on the step button, so a screen reader would not read the field by itself.
        Announce(this, StepSpoken(txtBus->text()));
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
    results_ = cli::CalculateResults(txtBus->text(), {}, decimal_);
    // The CPU speed stays as it is until a multiplier is chosen again. A caption past an overflow is
    // cleared: a figure left from the previous bus speed next to the new heading would be wrong.
    l1->setText(results_->heading);
    for (std::size_t i = 0; i < core::dividerCount; ++i) {
        dividers_[i]->setText(
            std::cmp_less(i, results_->dividers.size()) ? cli::Caption(results_->dividers[i]) : QString());
    }
    Label5->setText(QStringLiteral("This result may round up/down on boot."));
    for (const std::string& item : core::MultiplierItems(decimal_))
        lstMult->addItem(cli::Q(item));
    if (cli::Overflowed(*results_))
        QMessageBox::warning(this, windowTitle(), cli::OverflowWarning());
    // The remembered multiplier is chosen again in either case, so that the speed shown is always the
    // one for the bus speed in the heading.
    if (ShareVari::SelIndex >= 0)
        lstMult->setCurrentRow(ShareVari::SelIndex);

    // The results appear away from the focus; a screen reader says them all, each with its bus.
    Announce(this, CalculationSpoken(*results_));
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
    lblSpd->setText(
        cli::Q(core::CpuSpeedText(cli::Std(txtBus->text()), cli::Std(selected.front()->text()), decimal_)));
    // The list is filled only by a calculation.
    results_->multiplier = selected.front()->text();
    results_->speed = lblSpd->text();
    ShareVari::SelIndex = lstMult->row(selected.front());
    // Screen readers read the item as the focus reaches it: it names the speed it gives.
    DescribeChoice(lstMult, selected.front(), ChoiceSpoken(selected.front()->text(), lblSpd->text()));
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
    desktop::EndProcess();
}

void frmMain::CopyResults() {
    // Before the first calculation there is nothing to copy, and whatever the clipboard holds stays.
    if (!results_)
        return;
    QGuiApplication::clipboard()->setText(cli::ResultLines(*results_));
    Announce(this, CopiedSpoken());
}

} // namespace ui
