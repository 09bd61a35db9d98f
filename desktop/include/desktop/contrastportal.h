#pragma once

#include "looks.h"

#include <QDBusVariant>
#include <QMap>
#include <QObject>
#include <QVariant>
#include <optional>

namespace ui {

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

// The standard key, where the portal has it, is the desktop's own answer: GNOME's key then counts for
// nothing, as on a desktop that is not GNOME it is only what GNOME's settings were left at. Where the
// portal has neither key, the desktop has not asked for more contrast.
Look LookFor(const DesktopSettings& settings);

// Follows the desktop's wish for higher contrast, as the freedesktop settings portal on the session bus
// tells it, now and whenever it changes, and shows the look that goes with it (see Looks).
class ContrastPortal : public QObject {
    Q_OBJECT

public:
    explicit ContrastPortal(QObject* parent);

private slots:
    // The slot's argument types must be complete here: Qt D-Bus matches the signal to the slot by the
    // types the meta-object knows, and a declared-only type is known only once something registers it.
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void Ask();

    // The look changes once the answer is in, or the error in its place, so that it changes once.
    bool answered_ = false;
    DesktopSettings settings_;
};

// Starts following the desktop's contrast setting, if there is a session bus, once the first window has
// been painted; returns at once.
void FollowDesktopContrast();

} // namespace ui
