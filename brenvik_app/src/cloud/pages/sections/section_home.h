#pragma once

#include "brenvik_app/src/cloud/pages/sections/order_services.h"
#include "brenvik_app/src/cloud/pages/sections/section_api.h"
#include "brenvik_app/src/cloud/pages/sections/section_rows.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/session_view.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform {
class Clock;
class ClockTimers;
} // namespace platform

namespace brenvik {

// The section home: a section's orders and bookings grouped into what needs action now, what is in
// progress, what waits for the customer's payment and what is finished, refreshed every 15 seconds, with
// the actions of each order card (status, in-person payment first, accept or decline, driver, evidence).
// The section description is loaded once; afterwards only the orders answers are refreshed. Everything
// the view shows is in `view`; the dialogs it opens are `driverSheet` and `evidence`, and the in-person
// payment's finish dialog above `dialogHost`.
class SectionHomeState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(SectionHomeState)
    // The section the caller names ("manager" from the hub); the loaded data's section is the one used.
    Q_PROPERTY(QString section READ section WRITE setSection NOTIFY inputsChanged)
    // The Bookings page: the manager's data source without orders.
    Q_PROPERTY(bool bookingsOnly READ bookingsOnly WRITE setBookingsOnly NOTIFY inputsChanged)
    // The width the order columns share.
    Q_PROPERTY(double contentWidth READ contentWidth WRITE setContentWidth NOTIFY inputsChanged)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)
    // The body under the top bar: app headings, tabs, summaries, group headers and cards.
    Q_PROPERTY(brenvik::SectionRows* rows READ rows CONSTANT)
    // The item the in-person payment's finish dialog opens above (the page).
    Q_PROPERTY(QQuickItem* dialogHost READ dialogHost WRITE setDialogHost NOTIFY inputsChanged)
    Q_PROPERTY(QVariantMap driverSheet READ driverSheet NOTIFY dialogsChanged)
    Q_PROPERTY(QVariantMap evidence READ evidence NOTIFY dialogsChanged)
    // The session's engine model, which the cards' call buttons ask.
    Q_PROPERTY(QObject* engine READ engineObject NOTIFY changed)

public:
    static constexpr int refreshSeconds = 15;

    explicit SectionHomeState(QObject* parent = nullptr);
    ~SectionHomeState() override;

    const QString& section() const { return _section; }
    void setSection(const QString& section);
    bool bookingsOnly() const { return _bookingsOnly; }
    void setBookingsOnly(bool on);
    double contentWidth() const { return _contentWidth; }
    void setContentWidth(double width);
    QVariantMap view() const { return _view; }
    SectionRows* rows() const { return _rows; }
    QQuickItem* dialogHost() const { return _dialogHost.data(); }
    void setDialogHost(QQuickItem* host);
    QVariantMap driverSheet() const { return _driverSheet; }
    QVariantMap evidence() const { return _evidence; }
    QObject* engineObject() const;

    // The data source; the manager's over the session's engine unless set. Setting it starts the page
    // afresh.
    void setSectionApi(std::shared_ptr<SectionApi> api);
    // The timers of the 15-second poll and the clock of the cards' ages; the system's when null.
    void useTimers(platform::ClockTimers* timers, const platform::Clock* clock);

    const std::optional<Json>& data() const { return _data; }
    const std::map<qint64, Json>& byApp() const { return _byApp; }
    const std::optional<QString>& error() const { return _error; }
    const QString& busyOrder() const { return _busyOrder; }
    bool showTables() const { return _showTables; }
    // Loads, refreshes and actions on their way.
    bool busy() const { return _inFlight > 0; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void chooseTables(bool tables);
    Q_INVOKABLE void setStatus(qint64 app, const QString& table, const QString& id, const QString& status);
    Q_INVOKABLE void answer(qint64 app, const QString& table, const QString& id, bool accepted,
                            const QString& reason);
    Q_INVOKABLE void assignDriver(qint64 app, const QString& table, const QString& id);
    Q_INVOKABLE void loadEvidence(qint64 app, const QString& id);
    // The driver sheet: a driver's id, "" for nobody; or dismissed.
    Q_INVOKABLE void chooseDriver(const QString& id);
    Q_INVOKABLE void dismissDriverSheet();
    Q_INVOKABLE void closeEvidence();

    QCoro::Task<void> _load();
    QCoro::Task<void> _refresh();
    QCoro::Task<void> changeStatus(qint64 app, Json record, QString status);
    QCoro::Task<bool> confirmFinishPayment(qint64 app, Json record, QString status);
    QCoro::Task<void> answerOrder(Json record, bool accepted, QString reason);
    QCoro::Task<void> assignDriverTo(Json record);

signals:
    void inputsChanged();
    void viewChanged();
    void dialogsChanged();
    // A failure or notice for the snack bar.
    void snack(const QString& text);
    void driverSheetClosed(const QString& choice, bool given);

protected:
    void sessionSet() override;
    void sessionMoved() override;

private:
    void start();
    void stop();
    void arm();
    void rebuild();
    QVariantMap buildView() const;
    std::optional<Json> findRecord(qint64 app, const QString& table, const QString& id) const;
    QString tenant() const;
    harlune::ui::AppModel* model() const;
    // Marks the record's card busy, runs the action (a failure goes to the snack bar), then refreshes.
    QCoro::Task<void> runOrderAction(Json record, std::function<QCoro::Task<bool>()> action);
    QCoro::Task<bool> setStatusCall(qint64 app, Json record, QString status);
    QCoro::Task<bool> answerCall(Json record, bool accepted, QString reason);
    QCoro::Task<bool> assignCall(Json record);
    QCoro::Task<bool> evidenceCall(qint64 app, QString id);
    QCoro::Task<void> runEvidence(qint64 app, QString id);
    void showError(const QString& text);
    QDateTime now() const;
    platform::ClockTimers& timers() const;

    QString _section = QStringLiteral("manager");
    bool _bookingsOnly = false;
    double _contentWidth = 960;
    std::shared_ptr<SectionApi> _api{};
    bool _apiGiven = false;
    std::optional<Json> _data{};
    std::map<qint64, Json> _byApp{};
    // The refresh whose answer each app shows: an older refresh that answers later is dropped.
    std::map<qint64, qint64> _answeredBy{};
    qint64 _refreshes = 0;
    qint64 _loads = 0;
    std::optional<QString> _error{};
    QString _busyOrder{};
    bool _showTables = false;
    bool _started = false;
    // Bumped when the page starts afresh: work of an earlier start changes nothing.
    int _run = 0;
    int _inFlight = 0;
    QPointer<platform::ClockTimers> _timers{};
    const platform::Clock* _clock = nullptr;
    quint64 _tick = 0;
    QVariantMap _view{};
    SectionRows* _rows = nullptr;
    // The built block of each app while its answer and what every card reads stay the same.
    mutable std::map<qint64, QVariantMap> _blocks{};
    mutable QString _blocksFor{};

    QPointer<QQuickItem> _dialogHost{};
    QVariantMap _driverSheet{};
    QVariantMap _evidence{};
};

} // namespace brenvik
