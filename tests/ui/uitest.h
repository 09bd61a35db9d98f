#pragma once

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

// Texts read as texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
};

// Answers every modal box that opens while it lives and keeps what it showed, so that a box never hangs
// a test and a box nobody expected fails it.
class ModalBoxes {
public:
    ModalBoxes();
    std::vector<SeenBox> Take();
    std::size_t Count() const { return seen_.size(); }

    // Called with each box before it is answered, to look at it as it shows.
    std::function<void(QMessageBox*)> examine;

private:
    QTimer poll_;
    std::vector<SeenBox> seen_;
};

// Each test runs in an empty working directory, with the program-wide variables at their start values,
// with a watched process end, and with the user's locale set to `decimal`'s typical locale.
class UiTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Closes every window, as the end of a run does.
    static void CloseAllWindows();

    // The room a label's text needs, wrapped at the label's width.
    static QRect NeededRoom(const QLabel* label, const QString& text);

    // A top-level window of the program by its name, or nullptr.
    static QWidget* Window(const char* name);

    template <class T> static T* Find(QWidget* window, const char* name) {
        T* child = window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(nullptr, child) << name;
        return child;
    }

    static void UseLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    static QByteArray PrefFile();
    static void PutPrefFile(const QByteArray& content);

    // Runs the event loop until `done` holds or two seconds pass.
    static bool WaitFor(const std::function<bool()>& done);

    ModalBoxes boxes;
    int ended = 0;
    std::function<void()> onEnd;

private:
    QTemporaryDir dir_;
    QString savedDir_;
    QLocale savedLocale_;
};
