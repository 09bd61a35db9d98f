#include "desktop/contrastportal.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>

namespace desktop {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settings = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString gnomeAccessibility = QStringLiteral("org.gnome.desktop.a11y.interface");

// Sent without waiting, and with nothing started to answer: the start never waits for the portal, for the
// reasons in docs/design.md.
void Send(const QDBusMessage& question, QObject* owner, std::function<void(const QDBusMessage&)> answer) {
    QDBusMessage message = question;
    message.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner,
                     [watcher, answer = std::move(answer)] {
                         answer(watcher->reply());
                         watcher->deleteLater();
                     });
}

// Without an address in the environment, the bus library would look for the bus at its usual place and
// otherwise launch one on the X display; none is launched for this.
bool SessionBusKnown() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
}

} // namespace

bool DesktopSettings::Take(const QString& group, const QString& key, const QVariant& value) {
    if (group == appearance && key == QLatin1String("contrast"))
        contrast = value.toUInt() == 1;
    else if (group == appearance && key == QLatin1String("color-scheme"))
        dark = value.toUInt() == 1;
    else if (group == gnomeAccessibility && key == QLatin1String("high-contrast"))
        gnomeContrast = value.toBool();
    else
        return false;
    return true;
}

DesktopSettings Answered(const QMap<QString, QVariantMap>& answer, DesktopSettings changed) {
    DesktopSettings answered;
    for (auto group = answer.begin(); group != answer.end(); ++group)
        for (auto setting = group->begin(); setting != group->end(); ++setting)
            answered.Take(group.key(), setting.key(), setting.value());
    for (auto part : {&DesktopSettings::contrast, &DesktopSettings::gnomeContrast, &DesktopSettings::dark})
        if (!(changed.*part))
            changed.*part = answered.*part;
    return changed;
}

ContrastPortal::ContrastPortal(QObject* parent) : QObject(parent) {
    Ask();
}

// One question, which every version of the interface answers: all settings of the two namespaces.
void ContrastPortal::Ask() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Any sender: naming the portal would make the bus library ask the bus for its owner, and wait.
    bus.connect(QString(), path, settings, QStringLiteral("SettingChanged"), this,
                SLOT(SettingChanged(QString, QString, QDBusVariant)));
    Send(QDBusMessage::createMethodCall(service, path, settings, QStringLiteral("ReadAll"))
             << QStringList{appearance, gnomeAccessibility},
         this, [this](const QDBusMessage& answer) {
             // An error (no portal, or one without settings) ends the asking too; changes still count.
             if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty())
                 settings_ =
                     Answered(qdbus_cast<QMap<QString, QVariantMap>>(answer.arguments().front()), settings_);
             answered_ = true;
             emit told(settings_);
         });
}

void ContrastPortal::SettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    if (settings_.Take(group, key, value.variant()) && answered_)
        emit told(settings_);
}

namespace {

// Holds the questions back until the first window has been painted. Asking costs little, but not nothing:
// adding the signal's match rule waits on the bus thread, and early answers are handled between the
// window's mapping and its first paint. Kept after the frame, none of that can delay it. Asking from
// the event loop also matters: a signal connection made while the application is still being set up
// may come to nothing, and the program would then miss every change.
class AfterFirstFrame : public QObject {
public:
    AfterFirstFrame(QObject* parent, std::function<void(const DesktopSettings&)> told)
        : QObject(parent), told_(std::move(told)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            QCoreApplication::instance()->removeEventFilter(this);
            // The paint is part of a repaint that ends by sending the frame to the display; the timer
            // fires once control is back in the event loop, after that.
            QTimer::singleShot(0, parent(), [owner = parent(), told = told_] {
                QObject::connect(new ContrastPortal(owner), &ContrastPortal::told, owner, told);
            });
            deleteLater();
        }
        return false;
    }

private:
    std::function<void(const DesktopSettings&)> told_;
};

} // namespace

void FollowDesktopContrast(std::function<void(const DesktopSettings&)> told) {
    if (SessionBusKnown())
        new AfterFirstFrame(QCoreApplication::instance(), std::move(told));
}

} // namespace desktop
