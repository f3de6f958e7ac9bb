#pragma once

#include "brenvik_app/src/cloud/business/website/site_screen_state.h"

#include <QCoroTask>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// The fixed texts of the level picker by short name ("title", "intro", ...) in the wording "en", "fa" or
// "faDigits"; an unknown name comes back as given.
QString websiteLevelWord(const QString& wording, const QString& name);

// What the business's website lets visitors do: a page with online ordering, or with table bookings too.
// Reads the site's level once it has its session, tenant and site and was shown, and raises a level below
// the two it offers to the lower one. A choice saves at once; one save at a time, none before the level
// is known. The view only lays this out.
class WebsiteLevelPickerState : public SiteScreenState {
    Q_OBJECT
    QML_NAMED_ELEMENT(WebsiteLevelPickerState)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // Empty: none.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasLevel READ hasLevel NOTIFY changed)
    // Neither a level nor an error yet: the skeleton shows.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // [{level, key ("website-level-" and the level), label, checked}] in the order shown.
    Q_PROPERTY(QVariantList options READ options NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit WebsiteLevelPickerState(QObject* parent = nullptr);
    ~WebsiteLevelPickerState() override;

    bool busy() const { return _busy; }
    QString error() const { return _error.value_or(QString()); }
    bool hasLevel() const { return _level.has_value(); }
    const std::optional<qint64>& level() const { return _level; }
    bool loading() const { return !_level && !_error; }
    QVariantList options() const;
    QVariantMap words() const;

    // An option was chosen; nothing while saving or before the level is known.
    Q_INVOKABLE void choose(int level);
    // The error button: reads the level again.
    Q_INVOKABLE void reload();

    QCoro::Task<void> _load();
    QCoro::Task<void> _save(qint64 level);

protected:
    void firstLoad() override;

private:
    QString say(const char* name) const;

    std::optional<qint64> _level{};
    std::optional<QString> _error{};
    bool _busy = false;
    // A read runs: another one from the error button waits for it instead of racing it.
    bool _reading = false;
};

} // namespace brenvik
