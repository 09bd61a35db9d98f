#include "widgets/busfield.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A field that takes three characters from the user, as the calculator's bus field does, in a window of
// its own, with the calculator's face: Liberation Sans at 24 points, 65 by 39 pixels.
class BusFieldTest : public testing::Test {
protected:
    void Open() {
        window = std::make_unique<QWidget>();
        window->resize(81, 55);
        field = new widgets::BusField(QStringLiteral("66"), window.get(), 3);
        field->setGeometry(8, 8, 65, 39);
        QFont face(QStringLiteral("Liberation Sans"));
        face.setPointSizeF(24);
        field->setFont(face);
        field->setAlignment(Qt::AlignCenter);
        field->setFrame(false);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Replaces the text as a user would: select all, type.
    void Type(const QString& text) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }

    std::unique_ptr<QWidget> window;
    widgets::BusField* field = nullptr;
};

} // namespace

// The typing limit counts what the user enters, also where the program wrote a longer text.
TEST_F(BusFieldTest, EveryUserEditLeavesAtMostThreeCharacters) {
    const struct {
        const char* what;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys; // before the edit
        const char* typed;                                           // typed, or pasted with paste set
        bool paste;
        const char* expected;
    } cases[] = {
        {"paste over the whole text", {{Qt::Key_A, Qt::ControlModifier}}, "9876", true, "987"},
        {"type over the whole text", {{Qt::Key_A, Qt::ControlModifier}}, "5432", false, "543"},
        {"type at the end", {{Qt::Key_End, {}}}, "5", false, "-100"},
        {"paste at the start", {{Qt::Key_Home, {}}}, "12", true, "-100"},
        {"paste over the digits",
         {{Qt::Key_End, {}},
          {Qt::Key_Left, Qt::ShiftModifier},
          {Qt::Key_Left, Qt::ShiftModifier},
          {Qt::Key_Left, Qt::ShiftModifier}},
         "12345",
         true,
         "-12"},
        {"paste over two digits that fits",
         {{Qt::Key_Home, {}},
          {Qt::Key_Right, {}},
          {Qt::Key_Right, Qt::ShiftModifier},
          {Qt::Key_Right, Qt::ShiftModifier}},
         "7",
         true,
         "-70"},
        {"type over one digit", {{Qt::Key_End, {}}, {Qt::Key_Left, Qt::ShiftModifier}}, "5", false, "-10"},
        {"remove a digit", {{Qt::Key_End, {}}, {Qt::Key_Backspace, {}}}, "", false, "-10"},
        {"remove the sign", {{Qt::Key_Home, {}}, {Qt::Key_Delete, {}}}, "", false, "100"},
    };
    for (const auto& c : cases) {
        Open();
        field->setText(QStringLiteral("-100"));
        field->setFocus();
        for (const auto& [key, modifiers] : c.keys)
            QTest::keyClick(field, key, modifiers);
        if (c.paste) {
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.typed));
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(field, QString::fromLatin1(c.typed));
        }
        EXPECT_EQ(QString::fromLatin1(c.expected), field->text()) << c.what;
        // A full field takes no further character.
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral("9"));
        EXPECT_EQ(QString::fromLatin1(c.expected), field->text()) << c.what;
    }
}

// Characters come into the field by more ways than keys and the clipboard: an input method commits them,
// possibly replacing what stood before the cursor, and text is dropped wherever the pointer lets go.
// Each counts as entered by the user. An assistive tool that sets the text is not typing: its text
// stands whole, as the program's own does.
TEST_F(BusFieldTest, TypingLimitHoldsForInputMethodsDropsAndNotAssistiveTools) {
    const auto commit = [](QLineEdit* field, const char* text, int replaceFrom, int replaceLength) {
        QInputMethodEvent event;
        event.setCommitString(QString::fromLatin1(text), replaceFrom, replaceLength);
        QCoreApplication::sendEvent(field, &event);
    };
    const auto drop = [](QLineEdit* field, const char* text, bool atStart) {
        QMimeData data;
        data.setText(QString::fromLatin1(text));
        const QPoint at =
            atStart ? QPoint(1, field->height() / 2) : QPoint(field->width() - 2, field->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(field, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(field, &move);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(field, &dropped);
    };
    const auto assist = [](QLineEdit* field, const char* text) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        ASSERT_NE(nullptr, accessible);
        ASSERT_NE(nullptr, accessible->editableTextInterface());
        accessible->editableTextInterface()->insertText(static_cast<int>(field->text().size()),
                                                        QString::fromLatin1(text));
    };
    const struct {
        const char* what;
        const char* start; // typed, or written by the program when longer than three characters
        std::function<void(QLineEdit*)> edit;
        const char* expected;
    } cases[] = {
        {"input method over the whole text", "12",
         [&](QLineEdit* f) {
             QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
             commit(f, "4567", 0, 0);
         },
         "456"},
        {"input method at the end", "12", [&](QLineEdit* f) { commit(f, "4567", 0, 0); }, "124"},
        {"input method replacing the last character", "-100", [&](QLineEdit* f) { commit(f, "7", -1, 1); },
         "-10"},
        {"input method into a full field", "-100", [&](QLineEdit* f) { commit(f, "7", 0, 0); }, "-100"},
        {"drop at the end", "12", [&](QLineEdit* f) { drop(f, "4567", false); }, "124"},
        {"drop at the start", "12", [&](QLineEdit* f) { drop(f, "4567", true); }, "412"},
        {"drop into a full field", "-100", [&](QLineEdit* f) { drop(f, "7", true); }, "-100"},
        {"assistive tool", "12", [&](QLineEdit* f) { assist(f, "4567"); }, "124567"},
        {"assistive tool after a key press", "-100",
         [&](QLineEdit* f) {
             QTest::keyClick(f, Qt::Key_End);
             assist(f, "9");
         },
         "-1009"},
    };
    for (const auto& c : cases) {
        Open();
        const QString start = QString::fromLatin1(c.start);
        if (start.size() > 3)
            field->setText(start);
        else
            Type(start);
        ASSERT_EQ(start, field->text()) << c.what;
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        c.edit(field);
        EXPECT_EQ(QString::fromLatin1(c.expected), field->text()) << c.what;
    }
}

// The typing limit counts characters as the user sees them: an emoji, a flag or a letter with its accent
// is one character however many code units it takes, and none is ever kept in part.
TEST_F(BusFieldTest, TypingLimitKeepsWholeCharacters) {
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");                 // U+1F600, a surrogate pair
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"); // DE: two regional indicators
    const QString france = QString::fromUtf8("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"); // FR
    const QString accented = QStringLiteral("e\u0301");                           // e and a combining acute
    const QString family =
        QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"); // woman ZWJ girl
    const auto paste = [](QLineEdit* field, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    };
    const auto commit = [](QLineEdit* field, const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(field, &event);
    };
    const auto selectAll = [](QLineEdit* field) {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    };
    // A key that enters a character beyond ASCII, as a keyboard layout or a compose sequence sends it.
    const auto key = [](QLineEdit* field, const QString& text) {
        QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, text, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, text, Qt::NoModifier);
    };
    const struct {
        const char* what;
        const char* start;
        std::function<void(QLineEdit*)> edit;
        QString expected;
    } cases[] = {
        {"three emoji pasted over the text", "66",
         [&](QLineEdit* f) {
             selectAll(f);
             paste(f, grin + grin + grin);
         },
         grin + grin + grin},
        {"four emoji pasted over the text", "66",
         [&](QLineEdit* f) {
             selectAll(f);
             paste(f, grin + grin + grin + grin);
         },
         grin + grin + grin},
        {"emoji pasted after two digits", "12", [&](QLineEdit* f) { paste(f, grin + grin); },
         QStringLiteral("12") + grin},
        {"flags pasted over the text", "66",
         [&](QLineEdit* f) {
             selectAll(f);
             paste(f, flag + france + flag + france);
         },
         flag + france + flag},
        {"a flag pasted after two digits", "12", [&](QLineEdit* f) { paste(f, france + flag); },
         QStringLiteral("12") + france},
        {"accented letters pasted over the text", "66",
         [&](QLineEdit* f) {
             selectAll(f);
             paste(f, accented + accented + accented + accented);
         },
         accented + accented + accented},
        {"an accent typed onto the third character", "12e",
         [&](QLineEdit* f) { key(f, QStringLiteral("\u0301")); }, QStringLiteral("12") + accented},
        {"a joined emoji pasted after two digits", "12", [&](QLineEdit* f) { paste(f, family + grin); },
         QStringLiteral("12") + family},
        {"an emoji committed by an input method", "12", [&](QLineEdit* f) { commit(f, grin); },
         QStringLiteral("12") + grin},
        {"two emoji committed by an input method", "1", [&](QLineEdit* f) { commit(f, grin + grin + grin); },
         QStringLiteral("1") + grin + grin},
        {"an emoji committed into a full field", "123", [&](QLineEdit* f) { commit(f, grin); },
         QStringLiteral("123")},
        {"an emoji key in a full field", "123", [&](QLineEdit* f) { key(f, grin); }, QStringLiteral("123")},
        {"emoji keys after two digits", "12",
         [&](QLineEdit* f) {
             key(f, grin);
             key(f, grin);
         },
         QStringLiteral("12") + grin},
    };
    for (const auto& c : cases) {
        Open();
        Type(QString::fromLatin1(c.start));
        ASSERT_EQ(QString::fromLatin1(c.start), field->text()) << c.what;
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        c.edit(field);
        EXPECT_EQ(c.expected, field->text()) << c.what;
        EXPECT_TRUE(field->text().isValidUtf16()) << c.what << ": a lone surrogate is left";
    }
}

// Only a text that would be cut is drawn smaller: once the field holds a short text again, it looks
// exactly as it did before the long one.
TEST_F(BusFieldTest, ReturnsToItsOwnSize) {
    Open();
    auto* elsewhere = new QWidget(window.get());
    elsewhere->setFocusPolicy(Qt::StrongFocus);
    elsewhere->setGeometry(0, 0, 1, 1);
    elsewhere->show();
    elsewhere->setFocus();
    const QImage before = field->grab().toImage();

    field->setText(QStringLiteral("-100"));
    elsewhere->setFocus();
    EXPECT_NE(before, field->grab().toImage());

    Type(QStringLiteral("66"));
    elsewhere->setFocus();
    EXPECT_EQ(before, field->grab().toImage());
}
