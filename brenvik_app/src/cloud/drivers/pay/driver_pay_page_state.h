#pragma once

#include "brenvik_app/src/cloud/deliveries/poll_while_visible.h"
#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>

namespace platform {
class Clock;
class ClockTimers;
} // namespace platform

namespace brenvik {

class BoardRows;
class CloudSession;

// The driver pay page's state: the cloud's pay answer for one day (the rules in force and each driver's
// earnings), the day shown, the error of the last failure and the rules save under way. Refreshes may
// overlap; each is numbered and only the latest one started stores its answer or its failure. Until the
// person picks a day, the day follows the answers.
class DriverPayPageState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    // The CloudSession whose ControlApi the page asks.
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    Q_PROPERTY(QString tenant READ tenant WRITE setTenant NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // The page's route is the top one (true without a route).
    Q_PROPERTY(bool topRoute READ topRoute WRITE setTopRoute NOTIFY changed)
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    // The date button's text: the day in the wording's weekday-date form.
    Q_PROPERTY(QString dayText READ dayText NOTIFY changed)
    Q_PROPERTY(QDate day READ day NOTIFY changed)
    Q_PROPERTY(bool picked READ picked NOTIFY changed)
    // The date picker's first and last days.
    Q_PROPERTY(QDate firstDay READ firstDay CONSTANT)
    Q_PROPERTY(QDate lastDay READ lastDay NOTIFY changed)
    // Neither an answer nor an error yet.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ errorLine NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    // The lines of the areas or distance bands of the rules.
    Q_PROPERTY(QStringList ruleLines READ ruleLines NOTIFY changed)
    // Rows {key, name, total, totalKey, summary, split, review, shifts, drops}, one per driver.
    Q_PROPERTY(brenvik::BoardRows* cards READ cards CONSTANT)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit DriverPayPageState(QObject* parent = nullptr);
    ~DriverPayPageState() override;

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    const QString& tenant() const { return _tenant; }
    void setTenant(const QString& tenant);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool topRoute() const { return _poll.topRoute(); }
    void setTopRoute(bool top);
    bool visible() const { return _poll.visible(); }
    QString dayText() const;
    QDate day() const { return _day; }
    bool picked() const { return _picked; }
    QDate firstDay() const;
    QDate lastDay() const;
    bool loading() const { return !_data && !_error; }
    QString errorLine() const { return _error.value_or(QString()); }
    bool saving() const { return _saving; }
    QString heading() const;
    QString summary() const;
    QStringList ruleLines() const;
    BoardRows* cards() const { return _cards; }
    QVariantMap words() const;
    const std::optional<Json>& data() const { return _data; }
    PollWhileVisible* poll() { return &_poll; }

    // The poll's timers and the clock of "now"; the system's when null. Before start().
    void useTimers(platform::ClockTimers* timers, const platform::Clock* clock);

    // The first refresh, then polling while the page is visible.
    Q_INVOKABLE void start();
    // The page closed: no tick, no listener, nothing stored later.
    Q_INVOKABLE void dispose();
    Q_INVOKABLE void refresh();
    // The person chose a day: it stays until the page closes.
    Q_INVOKABLE void pick(const QDate& date);
    // Asks the page to open the rules form on a copy of the rules in force.
    Q_INVOKABLE void edit();
    // The rules form's result (the rules' JSON text, or a map): stored, then the figures reloaded.
    Q_INVOKABLE void saveRules(const QVariant& rules);

    // Loads the answer for the day shown; never throws.
    QCoro::Task<void> refreshNow();
    QCoro::Task<void> saveRulesNow(Json rules);

signals:
    // Open the rules form with these rules (their JSON text).
    void editRequested(const QVariant& rules);
    // A short message for the page's message line ("Driver pay rules saved.").
    void message(const QString& text);

private:
    QString path() const;
    const Json& rulesInForce() const;
    void rebuild();
    void setSaving(bool saving);
    const platform::Clock& clock() const;
    QDate today() const;
    bool disposed() const { return _poll.stopped(); }

    QPointer<CloudSession> _session{};
    QString _tenant{};
    QString _wording = QStringLiteral("en");
    QDate _day{};
    bool _picked = false;
    std::optional<Json> _data{};
    std::optional<QString> _error{};
    bool _saving = false;
    // The number of the latest refresh started: only it stores what it loads.
    qint64 _generation = 0;

    const platform::Clock* _clock = nullptr;
    PollWhileVisible _poll{[this] { refresh(); }};
    BoardRows* _cards = nullptr;
};

} // namespace brenvik
