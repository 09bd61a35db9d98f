#include "contrast.h"
#include "ui/frmmain.h"
#include "ui/looks.h"
#include "ui/startup.h"
#include "uitest.h"

#include <QCheckBox>
#include <QCursor>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <algorithm>
#include <cmath>

namespace {

struct Change {
    int pixels = 0;   // pixels whose colour differs
    int contrast = 0; // of those, pixels whose two colours differ by 3:1 or more
};

Change Compare(const QImage& a, const QImage& b, QRect area) {
    Change change;
    area &= a.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (p == q)
                continue;
            ++change.pixels;
            change.contrast += ContrastRatio(p, q) >= 3.0;
        }
    return change;
}

// Pixels that differ outside every rectangle of `allowed`.
int ChangedOutside(const QImage& a, const QImage& b, const QList<QRect>& allowed) {
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool inside =
                std::any_of(allowed.begin(), allowed.end(), [&](QRect r) { return r.contains(x, y); });
            changed += !inside && a.pixel(x, y) != b.pixel(x, y);
        }
    return changed;
}

QImage Render(QWidget* widget) {
    QCoreApplication::processEvents();
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

const std::pair<ui::Look, const char*> looks[] = {
    {ui::Look::Written, "written"},
    {ui::Look::HighContrastLight, "light"},
    {ui::Look::HighContrastDark, "dark"},
};

// A look for the time it lives.
class LookFor {
public:
    explicit LookFor(ui::Look look) { ui::Looks::Instance().Set(look); }
    ~LookFor() { ui::Looks::Instance().Set(ui::Look::Written); }
    LookFor(const LookFor&) = delete;
    LookFor& operator=(const LookFor&) = delete;
};

class FocusTest : public UiTest {
protected:
    QWidget* Open(const char* name) {
        QWidget* window = nullptr;
        if (QString::fromLatin1(name) == "frmNote") {
            ui::Start();
            window = Window("frmNote");
        } else {
            window = new ui::frmMain;
            window->show();
        }
        if (!window)
            return nullptr;
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return nullptr;
        return window;
    }

    static void Press(Qt::Key key) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(nullptr, target);
        QTest::keyClick(target, key);
    }
};

} // namespace

// Every element that takes the focus shows it, in every look, whichever way it got it: at least a hundred
// pixels, or its whole perimeter when that is shorter, change by a contrast of 3:1 or more between the
// element with and without the focus, and nothing else in the window changes.
TEST_F(FocusTest, EveryElementShowsItsFocusWhicheverWayItGotIt) {
    enum How { Opens, Tab, TabListFilled, TabItemChosen };
    const struct {
        const char* window;
        const char* element;
        How how;
        int tabs;           // Tab presses after the window opened
        const char* parked; // where the focus goes for the picture without it
    } cases[] = {
        {"frmNote", "Command1", Opens, 0, "chk"},
        {"frmNote", "chk", Tab, 1, "Command1"},
        {"frmNote", "Command1", Tab, 2, "chk"},
        {"frmMain", "cmdCalc", Opens, 0, "cmdExit"},
        {"frmMain", "cmdExit", Tab, 1, "cmdCalc"},
        {"frmMain", "txtBus", Tab, 2, "cmdExit"},
        {"frmMain", "lstMult", Tab, 3, "cmdExit"},
        {"frmMain", "lstMult", TabListFilled, 3, "cmdExit"},
        {"frmMain", "lstMult", TabItemChosen, 3, "cmdExit"},
        {"frmMain", "Up", Tab, 4, "cmdExit"},
        {"frmMain", "DN", Tab, 5, "cmdExit"},
        {"frmMain", "cmdCalc", Tab, 6, "cmdExit"},
    };
    const char* const hows[] = {"window opens", "Tab", "Tab, list filled", "Tab, an item chosen"};
    for (const auto& [look, lookName] : looks)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(lookName) + " look: " + c.window + ' ' + c.element + ", " + hows[c.how]);
            LookFor test(look);
            QWidget* window = Open(c.window);
            ASSERT_NE(nullptr, window);
            if (c.how == TabListFilled || c.how == TabItemChosen) {
                Press(Qt::Key_Space); // Calculate, focused at open, fills the list
                ASSERT_EQ(17, Find<QListWidget>(window, "lstMult")->count());
            }
            for (int i = 0; i < c.tabs; ++i)
                Press(Qt::Key_Tab);
            if (c.how == TabItemChosen)
                Press(Qt::Key_Down);
            auto* element = Find<QWidget>(window, c.element);
            auto* parked = Find<QWidget>(window, c.parked);
            ASSERT_TRUE(element && parked);
            ASSERT_EQ(element, QApplication::focusWidget());
            if (c.how == TabItemChosen) {
                ASSERT_EQ(1, static_cast<QListWidget*>(element)->selectedItems().size());
            }

            const QImage focused = Render(window);
            parked->setFocus(Qt::OtherFocusReason);
            ASSERT_EQ(parked, QApplication::focusWidget());
            const QImage unfocused = Render(window);

            const QRect area = element->geometry().adjusted(-2, -2, 2, 2);
            const Change change = Compare(focused, unfocused, area);
            const int perimeter = 2 * (element->width() + element->height());
            EXPECT_GE(change.contrast, qMin(perimeter, 100)) << "pixels changed: " << change.pixels;
            EXPECT_EQ(0,
                      ChangedOutside(focused, unfocused, {area, parked->geometry().adjusted(-2, -2, 2, 2)}));
            CloseAllWindows();
        }
}

// Without the focus every button and the list look exactly as the plain style draws them. With it, even
// when the program gave it, a button changes only inside its face: the ring never touches the border or
// what lies around it.
TEST_F(FocusTest, RingsLieInsideTheFaceAndLeaveTheUnfocusedLookAlone) {
    QWidget* main = Open("frmMain");
    ASSERT_NE(nullptr, main);
    Find<QPushButton>(main, "cmdCalc")->click();
    auto* list = Find<QListWidget>(main, "lstMult");
    auto* bus = Find<QWidget>(main, "txtBus");
    ASSERT_TRUE(list && bus);
    // No element is under the pointer: a scroll bar lights up beneath it.
    QCursor::setPos(main->screen()->geometry().bottomRight());
    // A current line without a selection: its look does not depend on which window is active.
    list->setCurrentRow(2, QItemSelectionModel::NoUpdate);

    QWidget surface;
    surface.setPalette(main->palette());
    for (const char* name : {"cmdCalc", "cmdExit", "Up", "DN"}) {
        SCOPED_TRACE(name);
        auto* button = Find<QPushButton>(main, name);
        auto* twin = new QPushButton(button->text(), &surface);
        twin->setIcon(button->icon());
        twin->setIconSize(button->iconSize());
        twin->setPalette(button->palette());
        twin->setFont(button->font());
        twin->resize(button->size());
        const QImage plain = Render(twin);
        bus->setFocus();
        EXPECT_EQ(plain, Render(button));
        button->setFocus();
        ASSERT_TRUE(button->hasFocus());
        const QImage focused = Render(button);
        // A picture covers the right and bottom border of its small button, and the ring frames the
        // picture.
        const QRect face = button->rect().adjusted(1, 1, button->text().isEmpty() ? 0 : -1,
                                                   button->text().isEmpty() ? 0 : -1);
        EXPECT_EQ(0, ChangedOutside(plain, focused, {face}));
        EXPECT_GE(Compare(plain, focused, face).contrast,
                  qMin(2 * (button->width() + button->height()), 100));
    }
    bus->setFocus();
    auto* twin = new QListWidget(&surface);
    twin->setPalette(list->palette());
    twin->setFont(list->font());
    twin->resize(list->size());
    for (int i = 0; i < list->count(); ++i)
        twin->addItem(list->item(i)->text());
    twin->setCurrentRow(2, QItemSelectionModel::NoUpdate);
    surface.setAttribute(Qt::WA_ShowWithoutActivating);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    EXPECT_EQ(Render(twin), Render(list));
}

// The check box is drawn in the program's style, whatever style the desktop asks for: its box is pixel
// for pixel the box of a plain check box in the program's style, clear and ticked.
TEST_F(FocusTest, CheckBoxFollowsTheProgramsStyle) {
    QWidget* note = Open("frmNote");
    ASSERT_NE(nullptr, note);
    auto* chk = Find<QCheckBox>(note, "chk");
    ASSERT_NE(nullptr, chk);
    QWidget surface;
    surface.setPalette(note->palette());
    auto* plain = new QCheckBox(chk->text(), &surface);
    plain->setPalette(chk->palette());
    plain->setFont(chk->font());
    plain->resize(chk->size());
    surface.show();

    const auto box = [](QStyle* style, QCheckBox* check) {
        QStyleOptionButton option;
        option.initFrom(check);
        return style->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check);
    };
    const QRect ours = box(chk->style(), chk);
    const QRect theirs = box(QApplication::style(), plain);
    ASSERT_EQ(theirs.size(), ours.size());
    EXPECT_EQ(ours.right(), chk->width() - 1); // the box stands at the right edge
    for (bool ticked : {false, true}) {
        SCOPED_TRACE(ticked ? "ticked" : "clear");
        chk->setChecked(ticked);
        plain->setChecked(ticked);
        EXPECT_EQ(Render(plain).copy(theirs), Render(chk).copy(ours));
    }
}
