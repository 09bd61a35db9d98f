#pragma once

#include <QDBusVariant>
#include <QMap>
#include <QObject>
#include <QVariant>
#include <functional>
#include <optional>

// The keys read and how desktops pass them on: docs/higher-contrast.md.
namespace desktop {

// The portal's settings that choose the look, each none until the portal has told it.
struct DesktopSettings {
    std::optional<bool> contrast; // org.freedesktop.appearance `contrast`, 1 = higher; newer portals only
    std::optional<bool> gnomeContrast; // org.gnome.desktop.a11y.interface `high-contrast`
    std::optional<bool> dark;          // org.freedesktop.appearance `color-scheme`, 1 = prefer dark

    // Takes one setting as the portal words it; false where it is none of the three.
    bool Take(const QString& group, const QString& key, const QVariant& value);

    friend bool operator==(const DesktopSettings&, const DesktopSettings&) = default;
};

// The settings after the portal's answer to ReadAll (namespace, then key, then value), where `changed`
// holds what the portal announced as changed before the answer came. An announced change stands: the
// portal may have read its answer before the change was made, and a change made after that is announced
// in its turn.
DesktopSettings Answered(const QMap<QString, QVariantMap>& answer, DesktopSettings changed);

// Follows the desktop's wish for higher contrast, as the freedesktop settings portal on the session bus
// tells it, now and whenever it changes.
class ContrastPortal : public QObject {
    Q_OBJECT

public:
    explicit ContrastPortal(QObject* parent);

signals:
    // The settings once the portal has answered, or failed to, and then after each change of one of them.
    void told(const desktop::DesktopSettings& settings);

private slots:
    // The slot's argument types must be complete here: Qt D-Bus matches the signal to the slot by the
    // types the meta-object knows, and a declared-only type is known only once something registers it.
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void Ask();

    // Told once the answer is in, or the error in its place, so that a change is told once.
    bool answered_ = false;
    DesktopSettings settings_;
};

// Starts following the desktop's contrast setting, if there is a session bus, once the first window has
// been painted; returns at once. `told` is connected to the portal's told().
void FollowDesktopContrast(std::function<void(const DesktopSettings&)> told);

} // namespace desktop
