#pragma once

#include <QObject>
#include <QVariant>
#include <functional>
#include <optional>

class QDBusVariant;

namespace ui {

// Follows the desktop's wish for higher contrast, as the freedesktop settings portal on the session bus
// tells it, now and whenever it changes, and shows the look that goes with it (see Looks).
class ContrastPortal : public QObject {
    Q_OBJECT

public:
    explicit ContrastPortal(QObject* parent);

private slots:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void Read(const QString& group, const QString& key, std::function<void(std::optional<QVariant>)> use);
    void Answered();
    void Show();

    bool readOne_ = false;
    int waiting_ = 0;
    std::optional<bool> contrast_; // none where the portal does not know the standard setting
    bool gnomeContrast_ = false;
    bool dark_ = false;
};

// Starts following the desktop's contrast setting, if there is a session bus; returns at once.
void FollowDesktopContrast();

} // namespace ui
