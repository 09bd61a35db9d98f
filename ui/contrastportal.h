#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QVariant>
#include <functional>
#include <optional>

namespace ui {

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
    void Read(const QString& group, const QString& key, std::function<void(std::optional<QVariant>)> use);
    void Answered();
    void Show();

    bool readOne_ = false;
    int waiting_ = 0;
    // None until known. A change the portal announces wins over an answer to a question asked before it.
    std::optional<bool> contrast_; // stays none where the portal does not know the standard setting
    std::optional<bool> gnomeContrast_;
    std::optional<bool> dark_;
};

// Starts following the desktop's contrast setting, if there is a session bus, once the first window has
// been painted; returns at once.
void FollowDesktopContrast();

} // namespace ui
