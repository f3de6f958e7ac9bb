#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace platform {
class Clock;
}

namespace brenvik {

// One of the three hour fields, in the order every list of them keeps.
struct GoogleHoursField {
    const char* key;
    const char* label;
    const char* part;
    const char* useBrenvik;
    const char* keepGoogle;
};
extern const GoogleHoursField googleHoursFields[3];

// "/api/t/" + the tenant as a URI component + "/google-profile/hours".
QString googleHoursPath(const QString& tenant);

// The sync status in words; any unknown status reads as not checked yet.
QString googleHoursStatusText(const QString& wording, const QString& status);
// The line of one history entry.
QString googleHoursHistoryText(const QString& wording, const Json& entry);
// When something happened, in local time: "Today, 09:05", "Mon 3 Feb, 14:05" ("Mon 3 Feb 2025, 14:05" in
// another year), in Persian the day and the time in Latin digits inside a left-to-right isolate. None when
// the value is no ISO 8601 date-time.
std::optional<QString> googleHoursStamp(const Json& value, const QString& wording, qint64 nowMs);

// The opening hours on the business's Google listing kept in step with its Brenvik hours: the sync status,
// a field-by-field comparison when they differ, a choice per field, "Check Google now" and the recent
// history. One request at a time; a comparison follows by itself when Google's side matters. The view
// only lays this out.
class GoogleHoursPanelState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(GoogleHoursPanelState)
    Q_PROPERTY(QString tenant READ tenant WRITE setTenant NOTIFY changed)
    // Where the snack bars are shown.
    Q_PROPERTY(QQuickItem* context READ context WRITE setContext NOTIFY changed)
    // The owner can open the business's own hours ("Change opening hours and closed days" is shown).
    Q_PROPERTY(bool changeHoursOffered READ changeHoursOffered WRITE setChangeHoursOffered NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool syncing READ syncing NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    Q_PROPERTY(bool inConflict READ inConflict NOTIFY changed)
    Q_PROPERTY(bool upToDate READ upToDate NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    // Empty: no "Next try" line.
    Q_PROPERTY(QString nextTryText READ nextTryText NOTIFY changed)
    Q_PROPERTY(bool reconnectShown READ reconnectShown NOTIFY changed)
    // [{key, label, mark ("different", "managed", "same" or ""), compareShown, rows, manageShown,
    // manageText, choicesShown, useBrenvik, keepGoogle}] for the fields the answer compares.
    Q_PROPERTY(QVariantList fieldBlocks READ fieldBlocks NOTIFY changed)
    Q_PROPERTY(bool syncEnabled READ syncEnabled NOTIFY changed)
    Q_PROPERTY(QString syncLabel READ syncLabel NOTIFY changed)
    Q_PROPERTY(bool compareShown READ compareShown NOTIFY changed)
    // [{line, stamp}], at most five.
    Q_PROPERTY(QVariantList historyRows READ historyRows NOTIFY changed)
    // The sheet asked before keeping Google's value.
    Q_PROPERTY(bool confirmShown READ confirmShown NOTIFY changed)
    Q_PROPERTY(QVariantMap confirmTexts READ confirmTexts NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit GoogleHoursPanelState(QObject* parent = nullptr);
    ~GoogleHoursPanelState() override;

    const QString& tenant() const { return _tenant; }
    void setTenant(const QString& tenant);
    QQuickItem* context() const { return _context.data(); }
    void setContext(QQuickItem* context);
    bool changeHoursOffered() const { return _changeHoursOffered; }
    void setChangeHoursOffered(bool offered);

    bool busy() const { return _busy; }
    bool syncing() const { return _syncing; }
    QString error() const { return _error.value_or(QString()); }
    bool hasData() const { return _data.has_value(); }
    bool inConflict() const;
    bool upToDate() const;
    QString explanation() const;
    QString statusText() const;
    QString nextTryText() const;
    bool reconnectShown() const;
    QVariantList fieldBlocks() const;
    bool syncEnabled() const { return !_busy && !inConflict(); }
    QString syncLabel() const;
    bool compareShown() const;
    QVariantList historyRows() const;
    bool confirmShown() const { return _confirming.has_value(); }
    QVariantMap confirmTexts() const;
    QVariantMap words() const;

    const std::optional<Json>& data() const { return _data; }
    // Tests: "today" of the stamps.
    void useClock(const platform::Clock& clock) { _clock = &clock; }

    // The owner's seams: connecting Google again, opening the business's own hours, and the status after
    // every successful call. The signals below tell the same to QML owners.
    std::function<void()> onReconnect{};
    std::function<void()> onChangeHours{};
    std::function<void(const QString&)> onStatus{};

    // The panel was shown: the first status.
    Q_INVOKABLE void start();
    // "Try again".
    Q_INVOKABLE void retry();
    // "Compare with Google".
    Q_INVOKABLE void compare();
    // "Check Google now".
    Q_INVOKABLE void sync();
    // A choice button: "google" (after the sheet) or "brenvik".
    Q_INVOKABLE void choose(const QString& field, const QString& choice);
    // The sheet closed: yes keeps Google's value.
    Q_INVOKABLE void answerConfirm(bool yes);
    Q_INVOKABLE void reconnect();
    Q_INVOKABLE void changeHours();

    // One call of the panel; none at once while another runs, and none when it failed.
    QCoro::Task<std::optional<Json>> _call(QByteArray method, QString sub,
                                           std::optional<Json> body = std::nullopt);
    QCoro::Task<void> _sync();
    void _choose(const QString& field, const QString& choice);
    void _announce(const std::optional<Json>& answer, const std::optional<QString>& done = std::nullopt);

signals:
    void reconnectRequested();
    void changeHoursRequested();
    void statusReported(const QString& status);

protected:
    void sessionSet() override;

private:
    // The first status, once the panel was shown and has its session and tenant.
    void startWhenReady();
    QString say(const char* english) const;
    QString status() const;
    bool someManagedOnGoogle() const;
    QCoro::Task<void> _resolve(QString field, QString choice);
    void startCall(QByteArray method, QString sub);
    qint64 nowMs() const;

    QString _tenant{};
    QPointer<QQuickItem> _context{};
    bool _changeHoursOffered = false;
    std::optional<Json> _data{};
    std::optional<QString> _error{};
    bool _busy = false;
    bool _syncing = false;
    bool _shown = false;
    bool _started = false;
    // The field whose "keep Google's" waits for the sheet.
    std::optional<QString> _confirming{};
    const platform::Clock* _clock = nullptr;
};

} // namespace brenvik
