#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>

#include <functional>
#include <optional>

namespace brenvik {

// Screens whose panels save one at a time: while one saves every Save button is off and that panel's
// reads "Saving…"; then "Saved." or the failure's sentence shows in the message area found when the save
// began, even when the screen has gone by then.
class PanelSaving {
public:
    bool busy() const { return _key.has_value(); }
    const std::optional<QString>& key() const { return _key; }
    // "Saving…" for the panel that saves, "Save" for every other.
    QString label(const QString& wording, const QString& key) const;

    // Runs `action` as the save of panel `key`; nothing when a save runs already. `screen` is the object
    // owning this PanelSaving: once it is gone nothing of it is touched. `changed` is called after each
    // change of the saving panel.
    static QCoro::Task<void> run(QPointer<QObject> screen, PanelSaving* saving, QString key,
                                 QPointer<QQuickItem> context, QString wording,
                                 std::function<QCoro::Task<void>()> action, std::function<void()> changed);

private:
    std::optional<QString> _key{};
};

} // namespace brenvik
