/*
 * Drives the main window of a bus speed calculator with simulated mouse and key events, then
 * checks what its widgets show, what ui::ShareVari remembers, which message boxes appeared and
 * what the preference file holds. A window test calls Open() before it touches a widget; whatever
 * shapes the start, such as the locale or the preference file, is set up before that. A
 * calculation fills the heading, the multiplier list and the divider captions from the bus text,
 * and choosing a list item shows the speed. ui::ShareVari::SelIndex carries that choice over to
 * the next calculation. One test asks the command line for the same figures instead of a window.
 */
#include "calculatortest.h"
#include "cli/commandline.h"
#include "ui/frmmain.h"
#include "ui/sharevari.h"
#include "uitest.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <optional>
#include <sstream>

namespace {

// Calls `seen` with every event that reaches `watched` while it lives.
class EventCounter : public QObject {
public:
    // The filter is installed on a plain QObject, and Qt drops it when either object is destroyed.
    // The callback may capture locals by reference, so these must be declared before the counter
    // and outlive it.
    EventCounter(QObject* watched, std::function<void(QEvent*)> seen) : seen_(std::move(seen)) {
        watched->installEventFilter(this);
    }

protected:
    // Returning false passes the event on to the watched object, so counting does not change how
    // it behaves.
    bool eventFilter(QObject*, QEvent* event) override {
        seen_(event);
        return false;
    }

private:
    std::function<void(QEvent*)> seen_;
};

// The window puts the bus text directly in front of this with no space, so 133 gives "133Mhz bus
// will run...".
const QString heading = QStringLiteral(
    "Mhz bus will run at the following speeds with the corresponding multipliers (select multiplier):");

struct LocaleCase {
    const char* name;
    QLocale locale;
    QString (*number)(const char*); // a number text as this locale writes it
};

QString Dot(const char* text) {
    return QString::fromLatin1(text);
}
// Whole numbers pass through unchanged, while "598.5" becomes "598,5".
QString Comma(const char* text) {
    return QString::fromLatin1(text).replace(QLatin1Char('.'), QLatin1Char(','));
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LocaleCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LocaleCase& c, std::ostream* out) {
    *out << c.name;
}

// Joins the window fixture to a locale parameter, so each TEST_P below runs once per LocaleCase.
class TypicalRequest : public MainWindowTest, public testing::WithParamInterface<LocaleCase> {};

} // namespace

TEST_P(TypicalRequest, CalculateChooseStepRecalculate) {
    // The locale is chosen before the window opens, so that all the window reads and writes falls
    // under it.
    UseLocale(GetParam().locale);
    const auto n = GetParam().number;
    Open();

    Type(QStringLiteral("133"));
    QTest::mouseClick(cmdCalc, Qt::LeftButton);
    EXPECT_EQ(QStringLiteral("133") + heading, l1->text());
    EXPECT_EQ(QStringLiteral("This result may round up/down on boot."), Find<QLabel>(main, "Label5")->text());
    // Seventeen multipliers, from 3 to 11 in steps of a half: row r holds 3 + r/2, so row 3 is 4.5
    // and row 16 is 11.
    EXPECT_EQ((QStringList{n("3"), n("3.5"), n("4"), n("4.5"), n("5"), n("5.5"), n("6"), n("6.5"), n("7"),
                           n("7.5"), n("8"), n("8.5"), n("9"), n("9.5"), n("10"), n("10.5"), n("11")}),
              Items());
    // The figures fit factors of 0.33 and 0.66 rather than exact thirds, with halves rounded to
    // the even number: 133 x 0.5 = 66.5 gives 66, 133 x 0.33 = 43.89 gives 44 and 133 x 0.66 =
    // 87.78 gives 88. An exact two thirds would be 88.67 and show 89.
    EXPECT_EQ((QStringList{"1/2 = 66", "1/3 = 44", "1/4 = 33", "1/1 = 133", "2/3 = 88", "1/2 = 66"}),
              Captions());
    EXPECT_EQ(QStringLiteral("0"), lblSpd->text());
    EXPECT_TRUE(lstMult->selectedItems().isEmpty());

    // Row 3 is 4.5, and 133 x 4.5 = 598.5, a result that also shows the locale's decimal sign.
    ClickItem(3);
    EXPECT_EQ(n("598.5"), lblSpd->text());
    EXPECT_EQ(3, ui::ShareVari::SelIndex);

    // A step changes the bus text alone. The speed and the heading still belong to the last
    // calculation, for 133, until Calculate is pressed again.
    QTest::mouseClick(Up, Qt::LeftButton);
    EXPECT_EQ(QStringLiteral("134"), txtBus->text());
    EXPECT_EQ(n("598.5"), lblSpd->text());
    EXPECT_EQ(QStringLiteral("133") + heading, l1->text());

    // The list is chosen from again without a click: the remembered row 3 gives 134 x 4.5 = 603.
    // In the captions below, 134 / 4 = 33.5 rounds to the even 34, where 66.5 went down to 66.
    QTest::mouseClick(cmdCalc, Qt::LeftButton);
    EXPECT_EQ(QStringLiteral("603"), lblSpd->text());
    ASSERT_EQ(1, lstMult->selectedItems().size());
    EXPECT_EQ(n("4.5"), lstMult->selectedItems().front()->text());
    // ASSERT on the selection's size above keeps front() from being called on an empty list.
    EXPECT_EQ((QStringList{"1/2 = 67", "1/3 = 44", "1/4 = 34", "1/1 = 134", "2/3 = 88", "1/2 = 67"}),
              Captions());
}

// The command line reads and writes numbers as the windows do, in the same locale.
TEST_P(TypicalRequest, CommandLineWritesNumbersAsTheWindowDoes) {
    UseLocale(GetParam().locale);
    const auto n = GetParam().number;
    std::ostringstream out;
    std::ostringstream err;
    // The first argument is the program's own name, as in argv. The multiplier is written in the
    // locale's way, so the comma case passes "4,5" and tests reading as well as writing.
    EXPECT_EQ(std::optional(0),
              cli::AnswerCommandLine({QStringLiteral("ostrel"), QStringLiteral("--bus"),
                                      QStringLiteral("133"), QStringLiteral("--multiplier"), n("4.5")},
                                     out, err));
    EXPECT_EQ("", err.str());
    // Only the number is looked for, which leaves the wording around it free to change.
    EXPECT_TRUE(QString::fromStdString(out.str()).contains(n("598.5"))) << out.str();
}

// The lambda turns each case's name into the test's suffix. GoogleTest needs these suffixes to be
// unique and without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Locales, TypicalRequest,
    testing::Values(LocaleCase{"period", QLocale(QLocale::English, QLocale::UnitedStates), Dot},
                    LocaleCase{"comma", QLocale(QLocale::German, QLocale::Germany), Comma}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, OpensWithItsFirstTexts) {
    Open();
    EXPECT_EQ(QStringLiteral("Ostrel"), main->windowTitle());
    EXPECT_EQ(QStringLiteral("66"), txtBus->text());
    EXPECT_EQ(QStringLiteral("0"), lblSpd->text());
    EXPECT_TRUE(l1->text().isEmpty());
    EXPECT_EQ(0, lstMult->count());
    // The macro must expand to a string literal, since it is joined to its neighbours at compile
    // time. The space after it stops a longer version number from matching by its beginning alone.
    EXPECT_TRUE(
        Find<QLabel>(main, "Label6")->text().startsWith(QStringLiteral("Version " OSTREL_TEST_VERSION " ")));
    // -1 means that no multiplier has been chosen yet; 0 is already the first row.
    EXPECT_EQ(-1, ui::ShareVari::SelIndex);
    EXPECT_FALSE(main->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(main->minimumSize(), main->maximumSize());
}

// Colours sampled where one element shows: a wrong colour or a wrong stacking order changes them.
TEST_F(MainWindowTest, DrawsPanelsShadowsAndColours) {
    Open();
    const QImage image = main->grab().toImage();
    const struct {
        const char* what;
        QPoint at;
        QRgb colour;
    } cases[] = {
        {"window background", {100, 100}, 0x404040},
        {"bus field", {11, 27}, 0x400000},
        {"bus field shadow", {75, 50}, 0x000000},
        {"Calculate shadow", {74, 99}, 0x000000},
        {"list shadow", {172, 133}, 0x000000},
        {"heading shadow", {300, 52}, 0x000000},
        {"heading above its shadow", {130, 20}, 0xFFFFFF},
        {"heading", {290, 45}, 0xFFFFFF},
        {"divider panel", {122, 205}, 0x808080},
        {"divider panel above its shadow", {200, 200}, 0x808080},
        {"divider panel shadow", {300, 212}, 0x000000},
        {"speed panel", {195, 125}, 0x808080},
        {"speed panel above its shadow", {280, 124}, 0x808080},
        {"speed panel shadow", {300, 132}, 0x000000},
        {"line above the divider panel", {208, 170}, 0x000000},
        {"panel behind the arrows", {96, 43}, 0x808080},
        // Each panel's border is one pixel wide: just inside it the panel shows.
        {"divider panel's left border", {120, 180}, 0x000000},
        {"divider panel inside its left border", {121, 180}, 0x808080},
        {"speed panel's left border", {192, 120}, 0x000000},
        {"speed panel inside its left border", {193, 120}, 0x808080},
        {"left border of the panel behind the arrows", {87, 43}, 0x000000},
        {"panel behind the arrows inside its left border", {88, 43}, 0x808080},
        {"version strip", {45, 240}, 0x000000},
    };
    // Colours are compared by name, as "#rrggbb", which leaves out the alpha that the table's
    // values do not set and makes a failure readable.
    for (const auto& c : cases)
        EXPECT_EQ(QColor(c.colour).name(), image.pixelColor(c.at).name()) << c.what;
}

// Bus texts of up to three characters, as typed, keep the heading within three lines.
TEST_F(MainWindowTest, LongTextsFitTheirLabels) {
    Open();
    QLabel* note = Find<QLabel>(main, "Label7");
    // The speed 10989 is 999 x 11: the largest three-digit bus speed with the highest multiplier.
    const struct {
        QLabel* label;
        QString text;
    } cases[] = {
        {l1, QStringLiteral("999") + heading},
        {l1, QStringLiteral("-99") + heading},
        {l1, QStringLiteral("0.5") + heading},
        {l1, QStringLiteral("200") + heading},
        {note, note->text()},
        {Find<QLabel>(main, "Label5"), QStringLiteral("This result may round up/down on boot.")},
        {lblSpd, QStringLiteral("10989")},
        {Find<QLabel>(main, "Label6"), Find<QLabel>(main, "Label6")->text()},
    };
    for (const auto& c : cases) {
        // The text is measured against contentsRect, the area left inside any frame and margin,
        // not against the label's full size.
        const QRect room = c.label->contentsRect();
        const QRect needed = NeededRoom(c.label, c.text);
        EXPECT_LE(needed.width(), room.width()) << c.text.toStdString();
        EXPECT_LE(needed.height(), room.height()) << c.text.toStdString();
    }
}

TEST_F(MainWindowTest, StepButtonsChangeOnlyTheBusText) {
    Open();
    // The limits act only at the exact values 66 and 999: 66 does not go down, yet 65 goes on to
    // 64. A text that is no number counts as 0, so "abc" steps up to 1, and a fraction is kept, so
    // 6.5 becomes 7.5. -99 steps to -100, one character more than can be typed.
    const struct {
        const char* typed;
        const char* button;
        const char* expected;
    } cases[] = {
        {"66", "DN", "66"}, {"999", "Up", "999"},  {"998", "Up", "999"}, {"67", "DN", "66"},
        {"65", "DN", "64"}, {"-99", "DN", "-100"}, {"6.5", "Up", "7.5"}, {"abc", "Up", "1"},
    };
    for (const auto& c : cases) {
        Type(QString::fromLatin1(c.typed));
        QTest::mouseClick(Find<QPushButton>(main, c.button), Qt::LeftButton);
        EXPECT_EQ(QString::fromLatin1(c.expected), txtBus->text()) << c.typed << ' ' << c.button;
    }
    // None of the steps above may have started a calculation.
    EXPECT_TRUE(l1->text().isEmpty());
    EXPECT_EQ(0, lstMult->count());
}

TEST_F(MainWindowTest, TypingStopsAtThreeCharactersButProgramTextStaysWhole) {
    Open();
    Type(QStringLiteral("1234"));
    EXPECT_EQ(QStringLiteral("123"), txtBus->text());

    Type(QStringLiteral("-99"));
    QTest::mouseClick(DN, Qt::LeftButton);
    EXPECT_EQ(QStringLiteral("-100"), txtBus->text());
    QTest::mouseClick(DN, Qt::LeftButton);
    EXPECT_EQ(QStringLiteral("-101"), txtBus->text());

    // With four characters in the field a typed 5 is refused, but the text already there is not
    // cut. Backspace brings it to three characters, which is still full, so the 7 is refused too.
    txtBus->setFocus();
    QTest::keyClick(txtBus, Qt::Key_End);
    QTest::keyClick(txtBus, Qt::Key_5);
    EXPECT_EQ(QStringLiteral("-101"), txtBus->text());
    QTest::keyClick(txtBus, Qt::Key_Backspace);
    EXPECT_EQ(QStringLiteral("-10"), txtBus->text());
    QTest::keyClick(txtBus, Qt::Key_7);
    EXPECT_EQ(QStringLiteral("-10"), txtBus->text());
}

TEST_F(MainWindowTest, CalculateSitsOnItsShadowWhilePressed) {
    Open();
    const QPoint rest(8, 72);
    const QPoint pressed(12, 77);
    // The press moves the button by (4, 5), and later positions are corrected by this amount.
    const QPoint offset = pressed - rest;

    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(cmdCalc, button, {}, QPoint(30, 12));
        EXPECT_EQ(pressed, cmdCalc->pos()) << button;
        // Positions are relative to the button, which has moved since the press. Subtracting the
        // offset keeps the pointer still in the window: (30, 12) at rest is (38, 84), and so is
        // (26, 7) from the pressed corner (12, 77).
        QTest::mouseRelease(cmdCalc, button, {}, QPoint(30, 12) - offset);
        EXPECT_EQ(rest, cmdCalc->pos()) << button;
    }
    EXPECT_TRUE(l1->text().isEmpty()) << "only the left button clicks";
    QTest::mousePress(cmdCalc, Qt::LeftButton, {}, QPoint(30, 12));
    EXPECT_EQ(pressed, cmdCalc->pos());
    QTest::mouseRelease(cmdCalc, Qt::LeftButton, {}, QPoint(30, 12) - offset);
    EXPECT_EQ(rest, cmdCalc->pos());
    EXPECT_EQ(QStringLiteral("66") + heading, l1->text());
    // Clearing the heading lets the next check tell a new calculation from the old one.
    l1->clear();

    // Released away from the button: it moves back, and nothing is calculated.
    QTest::mousePress(cmdCalc, Qt::LeftButton, {}, QPoint(30, 12));
    // This point is far outside both the resting and the pressed place of the button.
    QTest::mouseRelease(cmdCalc, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_EQ(rest, cmdCalc->pos());
    EXPECT_TRUE(l1->text().isEmpty());

    // Pressed at its top-left corner, which the pressed button no longer covers, and released on the spot.
    QTest::mousePress(cmdCalc, Qt::LeftButton, {}, QPoint(1, 1));
    // The release is at (-3, -4) from the pressed button, outside it, but at (9, 73) in the
    // window, which lies within the resting place. The click must still count.
    QTest::mouseRelease(cmdCalc, Qt::LeftButton, {}, QPoint(1, 1) - offset);
    EXPECT_EQ(QStringLiteral("66") + heading, l1->text());
}

// A double click is two presses: the button sits on its shadow for each and calculates after each.
TEST_F(MainWindowTest, DoubleClickOnCalculatePressesTwice) {
    Open();
    std::vector<QPoint> pressedAt;
    int clicks = 0;
    // The position is read inside the pressed signal, so the button must already have moved when
    // the signal is sent.
    QObject::connect(cmdCalc, &QPushButton::pressed, [&] { pressedAt.push_back(cmdCalc->pos()); });
    QObject::connect(cmdCalc, &QPushButton::clicked, [&] { ++clicks; });
    // The events go to the window in window coordinates, so the pointer stays at (38, 84) while
    // the button moves beneath it.
    QTest::mouseDClick(main->windowHandle(), Qt::LeftButton, {}, QPoint(8, 72) + QPoint(30, 12));
    EXPECT_EQ((std::vector<QPoint>{{12, 77}, {12, 77}}), pressedAt);
    EXPECT_EQ(2, clicks);
    EXPECT_EQ(QPoint(8, 72), cmdCalc->pos());
    EXPECT_EQ(QStringLiteral("66") + heading, l1->text());
}

TEST_F(MainWindowTest, AltCCalculatesFromAnywhereWithoutMovingTheButton) {
    Open();
    // QApplication::focusWidget() is null while no window of the program is active, so the window
    // is activated before the focus is used.
    Activate();
    txtBus->setFocus();
    std::vector<QPoint> positions;
    QObject::connect(cmdCalc, &QPushButton::pressed, [&] { positions.push_back(cmdCalc->pos()); });
    QObject::connect(cmdCalc, &QPushButton::released, [&] { positions.push_back(cmdCalc->pos()); });

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    // The click may finish after keyClick has returned, so the test waits for the heading instead
    // of reading it at once.
    EXPECT_TRUE(WaitFor([&] { return !l1->text().isEmpty(); }));
    EXPECT_EQ(QStringLiteral("66") + heading, l1->text());
    // Without this check the loop below would pass even if neither signal had been sent.
    EXPECT_FALSE(positions.empty());
    for (const QPoint& p : positions)
        EXPECT_EQ(QPoint(8, 72), p);
}

TEST_F(MainWindowTest, FocusStartsOnCalculateAndFollowsTheTabOrder) {
    Open();
    Activate();
    EXPECT_EQ(cmdCalc, QApplication::focusWidget());
    // The list ends where the focus began, which shows that the tab order closes into a ring of
    // six.
    for (const char* next : {"cmdExit", "txtBus", "lstMult", "Up", "DN", "cmdCalc"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // ASSERT stops the test here, because the next line would dereference a null pointer.
        ASSERT_NE(nullptr, QApplication::focusWidget());
        EXPECT_EQ(QString::fromLatin1(next), QApplication::focusWidget()->objectName());
    }
}

TEST_F(MainWindowTest, EveryChangeOfTheChosenItemShowsItsSpeed) {
    Open();
    QTest::mouseClick(cmdCalc, Qt::LeftButton);

    lstMult->setFocus();
    QTest::keyClick(lstMult, Qt::Key_Down);
    QTest::keyClick(lstMult, Qt::Key_Down);
    ASSERT_EQ(1, lstMult->selectedItems().size());
    // 66 MHz times 3, 3.5, ... 11. Which row the first keys reach depends on the platform.
    const QStringList speeds{"198", "231", "264", "297", "330", "363", "396", "429", "462",
                             "495", "528", "561", "594", "627", "660", "693", "726"};
    const int row = lstMult->row(lstMult->selectedItems().front());
    EXPECT_EQ(row, ui::ShareVari::SelIndex);
    // value() gives an empty string for a row outside the list, so a wrong row fails the
    // comparison instead of crashing.
    EXPECT_EQ(speeds.value(row), lblSpd->text());
    QTest::keyClick(lstMult, Qt::Key_End);
    EXPECT_EQ(speeds.value(16), lblSpd->text());
    QTest::keyClick(lstMult, Qt::Key_Up);
    EXPECT_EQ(speeds.value(15), lblSpd->text());
    EXPECT_EQ(15, ui::ShareVari::SelIndex);

    // As an assistive tool does it: the selection changes, the current row does not.
    lstMult->item(16)->setSelected(true);
    // The speed must follow the selection itself. A handler tied only to the current row would
    // still show 693, from row 15.
    EXPECT_EQ(QStringLiteral("726"), lblSpd->text());
    EXPECT_EQ(16, ui::ShareVari::SelIndex);

    // A new calculation chooses the same position again for the new bus speed.
    Type(QStringLiteral("100"));
    QTest::mouseClick(cmdCalc, Qt::LeftButton);
    EXPECT_EQ(QStringLiteral("1100"), lblSpd->text());

    // The first position is remembered as well as any other.
    ClickItem(0);
    // Row 0 has to be told apart from the -1 for no choice. A test for a nonzero index would lose
    // it, and the 90 x 3 = 270 below would not appear.
    EXPECT_EQ(0, ui::ShareVari::SelIndex);
    Type(QStringLiteral("90"));
    QTest::mouseClick(cmdCalc, Qt::LeftButton);
    ASSERT_EQ(1, lstMult->selectedItems().size());
    EXPECT_EQ(0, lstMult->row(lstMult->selectedItems().front()));
    EXPECT_EQ(QStringLiteral("270"), lblSpd->text());
}

TEST_F(MainWindowTest, OutOfRangeBusSpeedIsReportedAndLeavesNoStaleFigure) {
    Open();
    Type(QStringLiteral("133"));
    QTest::mouseClick(cmdCalc, Qt::LeftButton);
    ClickItem(3);

    // Three characters are enough to type nine billion, so the length limit of the field does not
    // bound the bus speed.
    Type(QStringLiteral("9e9"));
    QTest::mouseClick(cmdCalc, Qt::LeftButton);
    // Taking the boxes also empties the record: the later warning is expected to be counted as
    // one, not two.
    const auto seen = boxes.Take();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(QMessageBox::Warning, seen[0].icon);
    // The same words as the command line's line for such a bus.
    EXPECT_EQ(QStringLiteral("The bus speed is out of range: its bus divider speeds cannot be calculated."),
              seen[0].text);
    EXPECT_EQ(QStringLiteral("9000000000") + heading, l1->text());
    EXPECT_EQ(17, lstMult->count());
    // All six captions are blank, since even the first result is too large, while the list and the
    // speed are still filled in.
    EXPECT_EQ(QStringList(6, QString()), Captions());
    // After the warning the remembered multiplier is chosen again: the speed is the new bus's, 9e9 x 4.5.
    ASSERT_EQ(1, lstMult->selectedItems().size());
    EXPECT_EQ(3, lstMult->row(lstMult->selectedItems().front()));
    EXPECT_EQ(QStringLiteral("40500000000"), lblSpd->text());

    // A value whose first three results still fit keeps them.
    txtBus->setMaxLength(5);
    // setText cuts a text to the maximum length, so the limit is raised first; otherwise the five
    // digits would not arrive whole.
    txtBus->setText(QStringLiteral("40000"));
    QTest::mouseClick(cmdCalc, Qt::LeftButton);
    EXPECT_EQ(1u, boxes.Take().size());
    // The work stops at the first result that does not fit, 40000, and the captions after it stay
    // blank. The last one is blank although its 20000 is the same value that fitted in the first.
    EXPECT_EQ((QStringList{"1/2 = 20000", "1/3 = 13200", "1/4 = 10000", "", "", ""}), Captions());
    // Row 3 is still remembered: 40000 x 4.5 = 180000. The speed is not bound by the limit on the
    // divider results.
    EXPECT_EQ(QStringLiteral("180000"), lblSpd->text());

    // The program goes on working.
    Type(QStringLiteral("100"));
    QTest::mouseClick(cmdCalc, Qt::LeftButton);
    EXPECT_EQ((QStringList{"1/2 = 50", "1/3 = 33", "1/4 = 25", "1/1 = 100", "2/3 = 66", "1/2 = 50"}),
              Captions());
}

TEST_F(MainWindowTest, TenthClickOnTheHeadingTurnsTheNoticeBackOnAndEnds) {
    // The 1 means that the startup notice is switched off. The file is compared byte for byte,
    // including the spaces and the line ending.
    PutPrefFile(" 1 \r\n");
    Open();
    std::size_t boxesWhenEnded = 0;
    // Runs when the program is asked to end and notes how many boxes had been shown by then, which
    // proves the order of the two.
    onEnd = [&] {
        boxesWhenEnded = boxes.Count();
    };

    for (int i = 0; i < 9; ++i)
        QTest::mouseClick(l1, Qt::LeftButton);
    EXPECT_EQ(QByteArray(" 1 \r\n"), PrefFile());
    EXPECT_EQ(0, ended);
    // A right click must not count, so the counter stays at 9 and the next left click is the
    // tenth.
    QTest::mouseClick(l1, Qt::RightButton);
    EXPECT_EQ(9, ui::ShareVari::ClickCount);

    QTest::mouseClick(l1, Qt::LeftButton);
    EXPECT_EQ(QByteArray(" 0 \r\n"), PrefFile());
    EXPECT_EQ(1, ended);
    EXPECT_EQ(1u, boxesWhenEnded) << "the box is answered before the program ends";
    const auto seen = boxes.Take();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(QStringLiteral("DATA Changed"), seen[0].title);
    EXPECT_EQ(QStringLiteral("Program startup message enabled!"), seen[0].text);
    EXPECT_EQ(QMessageBox::Information, seen[0].icon);
    EXPECT_TRUE(main->isVisible()) << "no window is closed before the end";
}

TEST_F(MainWindowTest, HeadingGestureFailsSilentlyAndForGood) {
    // A directory with the preference file's name makes writing that file fail.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("mivo.dat")));
    Open();
    for (int i = 0; i < 10; ++i)
        QTest::mouseClick(l1, Qt::LeftButton);
    EXPECT_EQ(10, ui::ShareVari::ClickCount);
    EXPECT_EQ(0, ended);
    EXPECT_EQ(0u, boxes.Count());

    ASSERT_TRUE(QDir().rmdir(QStringLiteral("mivo.dat")));
    // Clicks 11 to 30 go on being counted but do not try again, though the file could now be
    // written. The missing file at the end shows that nothing was.
    for (int i = 0; i < 20; ++i)
        QTest::mouseClick(l1, Qt::LeftButton);
    EXPECT_EQ(30, ui::ShareVari::ClickCount);
    EXPECT_EQ(0, ended);
    EXPECT_FALSE(QFile::exists(QStringLiteral("mivo.dat")));
}

TEST_F(MainWindowTest, ExitClosesTheWindow) {
    Open();
    QTest::mouseClick(Find<QPushButton>(main, "cmdExit"), Qt::LeftButton);
    EXPECT_FALSE(main->isVisible());
}

// Return and keypad Enter click the focused button as Space does, without the pressed look or movement.
TEST_F(MainWindowTest, EnterClicksTheFocusedButton) {
    // Qt reports the keypad's Enter as a key of its own with the keypad modifier, so both forms
    // are tried.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Return, Qt::NoModifier},
                                                              {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& [key, modifiers] : keys) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "keypad Enter");
        // Each round needs a window of its own, because the round ends by pressing Enter on the
        // exit button, which closes it.
        Open();
        Activate();
        int moves = 0;
        int downs = 0;
        EventCounter watch(cmdCalc, [&](QEvent* event) {
            moves += event->type() == QEvent::Move;
            // The button counts as looking pressed only if it is painted while down; being down
            // between two paints would not be seen.
            downs += event->type() == QEvent::Paint && cmdCalc->isDown();
        });
        const auto press = [&](QWidget* focus) {
            focus->setFocus();
            // The key goes to the window, which hands it to the focused widget as it would a real
            // key.
            QTest::keyClick(main->windowHandle(), key, modifiers);
            // Paint and move events still waiting are delivered now, so that the counters cannot
            // miss them.
            QCoreApplication::processEvents();
        };

        press(Up);
        EXPECT_EQ(QStringLiteral("67"), txtBus->text());
        // 67 goes up to 68 and then down to 67, so an Enter that DN ignored would leave 68.
        press(Up);
        press(DN);
        EXPECT_EQ(QStringLiteral("67"), txtBus->text());
        press(cmdCalc);
        EXPECT_EQ(QStringLiteral("67") + heading, l1->text());
        EXPECT_EQ(17, lstMult->count());
        EXPECT_EQ(0, moves) << "a keyboard click raises no MouseDown or MouseUp";
        EXPECT_EQ(0, downs) << "and shows no pressed look";

        // Where no button has the focus, Enter does nothing: there is no default button.
        l1->clear();
        // The element type is spelled out because the two pointers have different types and the
        // list's type could not be deduced from them.
        for (QWidget* focus : std::initializer_list<QWidget*>{txtBus, lstMult}) {
            press(focus);
            EXPECT_TRUE(l1->text().isEmpty()) << focus->objectName().toStdString();
            EXPECT_EQ(QStringLiteral("67"), txtBus->text());
            EXPECT_TRUE(main->isVisible());
        }

        press(Find<QPushButton>(main, "cmdExit"));
        EXPECT_FALSE(main->isVisible());
        CloseAllWindows();
    }
}

// A press on Calculate, any movement while held and a release over its resting place calculate; a
// release anywhere else does not. Every event goes through the window, as a real mouse's do.
TEST_F(MainWindowTest, CalculateJudgesTheWholePressAgainstItsRestingPlace) {
    // All positions are measured from the resting corner, even while the button is displaced. The
    // last case moves to (0, 1), still inside, and releases at (-1, 1), outside: the place of the
    // release decides, not the last movement.
    const struct {
        const char* what;
        QPoint press;              // from the top-left corner of Calculate at rest
        std::vector<QPoint> moves; // while the button is held
        QPoint release;
        bool click;
    } cases[] = {
        {"wobble at the top-left corner", {1, 1}, {{2, 2}}, {2, 2}, true},
        {"wobble at the left edge", {2, 12}, {{3, 12}, {1, 13}}, {1, 13}, true},
        {"wobble at the top edge", {30, 3}, {{31, 2}}, {31, 2}, true},
        {"still at the top edge", {30, 0}, {}, {30, 0}, true},
        {"away and back", {30, 12}, {{120, 12}, {30, 60}, {30, 13}}, {30, 13}, true},
        {"released beside it", {30, 12}, {{70, 12}}, {70, 12}, false},
        {"released over the shadow only", {30, 12}, {{67, 27}}, {67, 27}, false},
        {"released below it", {30, 12}, {}, {30, 26}, false},
        {"released left of it", {1, 1}, {{0, 1}}, {-1, 1}, false},
    };
    for (const auto& c : cases) {
        // A new window for each case starts with an empty heading, so any text in it afterwards
        // comes from this case's click.
        Open();
        const QPoint rest = cmdCalc->pos();
        ASSERT_EQ(QPoint(8, 72), rest);
        QWindow* window = main->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, rest + c.press);
        EXPECT_EQ(QPoint(12, 77), cmdCalc->pos()) << c.what;
        for (const QPoint& move : c.moves)
            QTest::mouseMove(window, rest + move);
        QTest::mouseRelease(window, Qt::LeftButton, {}, rest + c.release);
        // The button returns to its place whether or not the release counts as a click.
        EXPECT_EQ(rest, cmdCalc->pos()) << c.what;
        EXPECT_EQ(c.click, !l1->text().isEmpty()) << c.what;
        CloseAllWindows();
    }
}

// A failure nobody foresaw inside a handler is reported; it never leaves the handler.
TEST_F(MainWindowTest, NoFailureLeavesAHandler) {
    Open();
    QTest::mouseClick(cmdCalc, Qt::LeftButton);
    lstMult->item(3)->setText(QStringLiteral("four and a half")); // not a number: the speed cannot be had
    // Qt does not support exceptions passing through its event delivery, so the handler has to
    // catch the failure itself and turn it into the warning checked below.
    EXPECT_NO_THROW(ClickItem(3));
    const auto seen = boxes.Take();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(QMessageBox::Warning, seen[0].icon);
    EXPECT_EQ(QStringLiteral("0"), lblSpd->text());

    // The window goes on working.
    ClickItem(4);
    // Row 4 is the multiplier 5, and 66 x 5 = 330.
    EXPECT_EQ(QStringLiteral("330"), lblSpd->text());
}
