#include "uitest.h"

#include "desktop/endprocess.h"
#include "ui/sharevari.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QTest>

ModalBoxes::ModalBoxes() {
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (examine)
                examine(box);
            seen_.push_back({box->windowTitle(), box->text(), box->icon()});
            box->accept();
        } else {
            ADD_FAILURE() << "unexpected modal window " << modal->objectName().toStdString();
            modal->close();
        }
    });
    poll_.start();
}

std::vector<SeenBox> ModalBoxes::Take() {
    return std::exchange(seen_, {});
}

void UiTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    savedDir_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    ui::ShareVari::SelIndex = -1;
    ui::ShareVari::ClickCount = 0;
    desktop::SetEndProcess([this] {
        ++ended;
        if (onEnd)
            onEnd();
    });
}

void UiTest::TearDown() {
    for (const SeenBox& box : boxes.Take())
        ADD_FAILURE() << "unexpected message box \"" << box.title.toStdString()
                      << "\": " << box.text.toStdString();
    CloseAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    desktop::SetEndProcess(nullptr);
    QLocale::setDefault(savedLocale_);
    QDir::setCurrent(savedDir_);
}

void UiTest::CloseAllWindows() {
    for (QWidget* window : QApplication::topLevelWidgets())
        delete window;
}

QRect UiTest::NeededRoom(const QLabel* label, const QString& text) {
    const QRect room = label->contentsRect();
    return QFontMetrics(label->font())
        .boundingRect(QRect(QPoint(0, 0), QSize(room.width(), 10000)),
                      Qt::TextWordWrap | int(label->alignment()), text);
}

QWidget* UiTest::Window(const char* name) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String(name))
            return window;
    return nullptr;
}

QByteArray UiTest::PrefFile() {
    QFile file(QStringLiteral("mivo.dat"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

void UiTest::PutPrefFile(const QByteArray& content) {
    QFile file(QStringLiteral("mivo.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(content.size(), file.write(content));
}

bool UiTest::WaitFor(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, 2000);
}
