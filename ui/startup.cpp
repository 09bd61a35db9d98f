#include "ui/startup.h"

#include "elements.h"
#include "frmnote.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QFont>
#include <QStyleFactory>
#include <cstdlib>

namespace ui {

namespace {

// Screen readers announce the calculator as a window and the notice as a dialog, not as plain panels.
QAccessibleInterface* WindowAccessible(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow())
        return nullptr;
    if (className == QLatin1String("frmMain"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("frmNote"))
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    return nullptr;
}

std::function<void()>& EndHook() {
    static std::function<void()> end;
    return end;
}

} // namespace

void Prepare(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Ostrel"));
    QApplication::setApplicationVersion(QStringLiteral(OSTREL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("invalid.ostrel.ostrel"));
    // Fusion draws every button face and list in the colours the windows give them, on every desktop.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setFont(SansSerif(8.25));
    QAccessible::installFactory(WindowAccessible);
}

void Start() {
    auto* note = new frmNote;
    if (!note->Load())
        note->show();
}

void EndProcess() {
    if (EndHook())
        EndHook()();
    else
        std::_Exit(EXIT_SUCCESS);
}

void SetEndProcess(std::function<void()> end) {
    EndHook() = std::move(end);
}

} // namespace ui
