#include "contrastportal.h"

#include "looks.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settings = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString gnomeAccessibility = QStringLiteral("org.gnome.desktop.a11y.interface");

// Portals of interface version 1 answer Read with the value wrapped in one more variant.
QVariant Unwrapped(QVariant value) {
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// The start-up never waits for the portal: every question is sent without waiting, and the answer is
// applied when it comes. The window is drawn at once in the look known by then, the written one unless
// the answer was quicker, and changes once when a later answer asks for more contrast. The alternative,
// asking only a portal already running, would still wait for the bus to say whether it runs, and then
// for the answer, before the first frame; a portal that has hung would hang the start.
// Nothing is started to answer: a portal that is not running would be started by the bus, and on a
// desktop without a settings backend it would take seconds to find it has nothing to say.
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

ContrastPortal::ContrastPortal(QObject* parent) : QObject(parent) {
    Ask();
}

void ContrastPortal::Ask() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Any sender: naming the portal would make the bus library ask the bus for its owner, and wait.
    bus.connect(QString(), path, settings, QStringLiteral("SettingChanged"), this,
                SLOT(SettingChanged(QString, QString, QDBusVariant)));
    ++waiting_;
    Send(QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"))
             << settings << QStringLiteral("version"),
         this, [this](const QDBusMessage& answer) {
             // No portal, or one without settings: the written look stays.
             if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) {
                 --waiting_;
                 return;
             }
             readOne_ = Unwrapped(answer.arguments().front()).toUInt() >= 2;
             Read(appearance, QStringLiteral("contrast"), [this](std::optional<QVariant> value) {
                 if (value) {
                     if (!contrast_)
                         contrast_ = value->toUInt() == 1;
                     return;
                 }
                 // A portal without the standard setting may still pass on GNOME's own.
                 Read(gnomeAccessibility, QStringLiteral("high-contrast"),
                      [this](std::optional<QVariant> on) {
                          if (!gnomeContrast_)
                              gnomeContrast_ = on && on->toBool();
                      });
             });
             Read(appearance, QStringLiteral("color-scheme"), [this](std::optional<QVariant> scheme) {
                 if (!dark_)
                     dark_ = scheme && scheme->toUInt() == 1;
             });
             Answered();
         });
}

void ContrastPortal::Read(const QString& group, const QString& key,
                          std::function<void(std::optional<QVariant>)> use) {
    ++waiting_;
    Send(QDBusMessage::createMethodCall(service, path, settings,
                                        readOne_ ? QStringLiteral("ReadOne") : QStringLiteral("Read"))
             << group << key,
         this, [this, use = std::move(use)](const QDBusMessage& answer) {
             if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty())
                 use(Unwrapped(answer.arguments().front()));
             else
                 use(std::nullopt);
             Answered();
         });
}

// The look changes once all the first answers are in, so that it changes once.
void ContrastPortal::Answered() {
    if (--waiting_ == 0)
        Show();
}

void ContrastPortal::SettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    const QVariant setting = Unwrapped(value.variant());
    if (group == appearance && key == QLatin1String("contrast"))
        contrast_ = setting.toUInt() == 1;
    else if (group == appearance && key == QLatin1String("color-scheme"))
        dark_ = setting.toUInt() == 1;
    else if (group == gnomeAccessibility && key == QLatin1String("high-contrast"))
        gnomeContrast_ = setting.toBool();
    else
        return;
    if (waiting_ == 0)
        Show();
}

void ContrastPortal::Show() {
    Look look = Look::Written;
    if (contrast_.value_or(gnomeContrast_.value_or(false)))
        look = dark_.value_or(false) ? Look::HighContrastDark : Look::HighContrastLight;
    Looks::Instance().Set(look);
}

namespace {

// Holds the questions back until the first window has been painted. Asking costs little, but not nothing:
// adding the signal's match rule waits on the bus thread, and early answers are handled between the
// window's mapping and its first paint. Kept after the frame, none of that can delay it. Asking from
// the event loop also matters: a signal connection made while the application is still being set up
// may come to nothing, and the program would then miss every change.
class AfterFirstFrame : public QObject {
public:
    explicit AfterFirstFrame(QObject* parent) : QObject(parent) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            QCoreApplication::instance()->removeEventFilter(this);
            // The paint is part of a repaint that ends by sending the frame to the display; the timer
            // fires once control is back in the event loop, after that.
            QTimer::singleShot(0, parent(), [owner = parent()] { new ContrastPortal(owner); });
            deleteLater();
        }
        return false;
    }
};

} // namespace

void FollowDesktopContrast() {
    if (SessionBusKnown())
        new AfterFirstFrame(QCoreApplication::instance());
}

} // namespace ui
