#include "ui/frmmain.h"
#include "ui/startup.h"
#include "uitest.h"

#include <QAccessible>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

struct Heard {
    QAccessible::Role role;
    const char* name; // the beginning of the name
};

// What assistive tools find in a window, in the order they list it: role and name of each element.
QList<std::pair<QAccessible::Role, QString>> Elements(QWidget* window) {
    QList<std::pair<QAccessible::Role, QString>> elements;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window);
    if (!face)
        return elements;
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        if (child && child->role() != QAccessible::Notification)
            elements.append({child->role(), child->text(QAccessible::Name)});
    }
    return elements;
}

void ExpectReadingOrder(QWidget* window, const std::vector<Heard>& expected) {
    const auto elements = Elements(window);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(elements.size()))
        << window->objectName().toStdString();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [role, name] = elements.at(static_cast<qsizetype>(i));
        EXPECT_EQ(expected[i].role, role) << "element " << i << " " << name.toStdString();
        EXPECT_TRUE(name.startsWith(QString::fromUtf8(expected[i].name)))
            << "element " << i << ": \"" << name.toStdString() << "\" should begin \"" << expected[i].name
            << '"';
    }
}

using Role = QAccessible::Role;

class AccessibleTest : public UiTest {};

} // namespace

TEST_F(AccessibleTest, CalculatorListsItsElementsInReadingOrder) {
    auto* main = new ui::frmMain;
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    Find<QLineEdit>(main, "txtBus")->setText(QStringLiteral("133"));
    QTest::keyClick(Find<QPushButton>(main, "cmdCalc"), Qt::Key_Space);
    auto* list = Find<QListWidget>(main, "lstMult");
    list->setCurrentRow(3);

    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(main);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(Role::Window, window->role());
    EXPECT_EQ(QStringLiteral("Ostrel"), window->text(QAccessible::Name));
    ExpectReadingOrder(main, {{Role::StaticText, "Bus Speed (Mhz):"},
                              {Role::EditableText, "Bus Speed (Mhz):"},
                              {Role::Button, "Bus speed up"},
                              {Role::Button, "Bus speed down"},
                              {Role::Button, "Calculate"},
                              {Role::StaticText, "133Mhz bus will run at the following speeds"},
                              {Role::List, "Multipliers"},
                              {Role::StaticText, "598.5"},
                              {Role::StaticText, " Mhz"},
                              {Role::StaticText, "This result may round up/down on boot."},
                              {Role::StaticText, "PCI BUS DIVS"},
                              {Role::StaticText, "1/2 = 66"},
                              {Role::StaticText, "1/3 = 44"},
                              {Role::StaticText, "1/4 = 33"},
                              {Role::StaticText, "AGP BUS DIVS"},
                              {Role::StaticText, "1/1 = 133"},
                              {Role::StaticText, "2/3 = 88"},
                              {Role::StaticText, "1/2 = 66"},
                              {Role::StaticText, "Note: For better success rates"},
                              {Role::StaticText, "Version " OSTREL_TEST_VERSION},
                              {Role::Button, "EXIT"}});
}

TEST_F(AccessibleTest, NoticeListsItsElementsInReadingOrder) {
    ui::Start();
    QWidget* note = Window("frmNote");
    ASSERT_NE(nullptr, note);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(note));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(note);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(Role::Dialog, window->role());
    EXPECT_EQ(QStringLiteral("IMPORTANT"), window->text(QAccessible::Name));
    ExpectReadingOrder(note, {{Role::StaticText, "IMPORTANT - PLEASE READ"},
                              {Role::StaticText, "The results you find in this program"},
                              {Role::Button, "OK"},
                              {Role::CheckBox, "Don't show at startup"}});
}

// Each element knows its own place, and a place outside the list gives nothing, so that a tool walking
// the tree by index never gets lost nor reaches past the end.
TEST_F(AccessibleTest, ElementsKnowTheirPlaceAndNothingLiesBeyond) {
    auto* main = new ui::frmMain;
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(main);
    ASSERT_NE(nullptr, window);
    const int count = window->childCount();
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface* child = window->child(i);
        ASSERT_NE(nullptr, child) << i;
        EXPECT_EQ(i, window->indexOfChild(child)) << i;
        EXPECT_EQ(window, child->parent()) << i;
    }
    EXPECT_EQ(nullptr, window->child(-1));
    EXPECT_EQ(nullptr, window->child(count));

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(Find<QListWidget>(main, "lstMult"));
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(0, list->childCount());
    EXPECT_EQ(nullptr, list->child(0));
    QTest::keyClick(Find<QPushButton>(main, "cmdCalc"), Qt::Key_Space);
    EXPECT_EQ(17, list->childCount());
    EXPECT_EQ(nullptr, list->child(-1));
    EXPECT_EQ(nullptr, list->child(17));
}

// The chosen multiplier is the list's focused item only while the list has the keyboard focus; the
// program choosing it again after Calculate leaves the focus where it is.
TEST_F(AccessibleTest, ListItemIsFocusedOnlyWithTheFocusInTheList) {
    auto* main = new ui::frmMain;
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    auto* calc = Find<QPushButton>(main, "cmdCalc");
    auto* list = Find<QListWidget>(main, "lstMult");
    QTest::keyClick(calc, Qt::Key_Space);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    const int row = list->currentRow();
    ASSERT_GT(row, 0);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(nullptr, face);
    EXPECT_TRUE(face->child(row)->state().focused);
    EXPECT_FALSE(face->child(0)->state().focused);
    EXPECT_EQ(face->child(row), face->focusChild());
    // Every item can be chosen and can take the focus, whether it has it or not.
    for (int i = 0; i < face->childCount(); ++i) {
        EXPECT_TRUE(face->child(i)->state().selectable) << i;
        EXPECT_TRUE(face->child(i)->state().focusable) << i;
    }

    calc->setFocus();
    QTest::keyClick(calc, Qt::Key_Space);
    ASSERT_EQ(row, list->currentRow());
    EXPECT_TRUE(face->child(row)->state().selected);
    EXPECT_FALSE(face->child(row)->state().focused);
    EXPECT_EQ(nullptr, face->focusChild());
}

namespace {

// Asks for the accessible interface of every window at each event it gets, as an assistive tool may
// while the window is being built, and notes how many elements the window had at the first asking.
// QEvent::Create is left out: it comes while QWidget's own constructor runs, when no window is more than
// a QWidget yet, and Qt itself asks for nothing then.
class EarlyAsker : public QObject {
public:
    EarlyAsker() { qApp->installEventFilter(this); }
    ~EarlyAsker() override { qApp->removeEventFilter(this); }

    QHash<const QObject*, qsizetype> elementsAtFirst;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isWindow() && event->type() != QEvent::Create &&
            !elementsAtFirst.contains(widget)) {
            elementsAtFirst.insert(widget, widget->findChildren<QWidget*>().size());
            QAccessible::queryAccessibleInterface(widget);
        }
        return false;
    }
};

} // namespace

// The interface made while a window is still being built, before it has any element, is the one kept:
// it must already know the window's role, and list the elements once they are there.
TEST_F(AccessibleTest, WindowsAreKnownFromTheStartOfTheirBuilding) {
    QWidget* main = nullptr;
    QWidget* note = nullptr;
    {
        EarlyAsker asker;
        main = new ui::frmMain;
        ui::Start();
        note = Window("frmNote");
        ASSERT_NE(nullptr, note);
        for (QWidget* window : {main, note}) {
            ASSERT_TRUE(asker.elementsAtFirst.contains(window)) << window->objectName().toStdString();
            EXPECT_EQ(0, asker.elementsAtFirst.value(window)) << window->objectName().toStdString();
        }
    }
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(note));
    for (const auto& [window, role, count] :
         {std::tuple{main, Role::Window, 21}, std::tuple{note, Role::Dialog, 4}}) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window);
        ASSERT_NE(nullptr, face);
        EXPECT_EQ(role, face->role()) << window->objectName().toStdString();
        EXPECT_EQ(count, Elements(window).size()) << window->objectName().toStdString();
    }
}
