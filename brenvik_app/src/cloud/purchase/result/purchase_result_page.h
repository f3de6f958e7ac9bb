#pragma once

#include "brenvik_app/src/cloud/billing.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

namespace harlune::ui {
class AppModel;
} // namespace harlune::ui

namespace platform {
class ClockTimers;
} // namespace platform

namespace brenvik {

// What the result page shows, worked out from its state.
struct PurchaseResultContent {
    QString title{};
    QString body{};
    // "amber", "green" or "red".
    QString tone{};
    QString icon{};
    std::optional<QString> button{};
    // Where the button leads: "numbers", "domains", "billing", ...
    std::optional<QString> next{};

    bool operator==(const PurchaseResultContent&) const = default;
};

// The page shown on coming back from a card checkout: asks the service what became of the checkout once
// it has both a session and the checkout id, again every `pollEvery` while the answer says "pending" (at
// most 60 such answers), and says what happened with a button to close, to ask again or to go where the
// purchase is used. Answers reach the page only while it lives.
class PurchaseResultPageState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(PurchaseResultPageState)
    Q_PROPERTY(QString checkoutId READ checkoutId WRITE setCheckoutId NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(QString tone READ tone NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    // Empty: no button.
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY changed)
    // The button leads on (the primary look) rather than back.
    Q_PROPERTY(bool leadsOn READ leadsOn NOTIFY changed)
    Q_PROPERTY(bool progressShown READ progressShown NOTIFY changed)

public:
    // Pending answers after which the page stops asking.
    static constexpr int maxTries = 60;

    explicit PurchaseResultPageState(QObject* parent = nullptr);
    ~PurchaseResultPageState() override;

    // The timers the checks wait on; the system clock's when null. The poll interval is 2 s.
    void useTimers(platform::ClockTimers* timers);
    void setPollEvery(std::chrono::milliseconds every) { _pollEvery = every; }
    // The engine model the settings page is opened on; the session's when unset.
    void useModel(harlune::ui::AppModel* model);

    const QString& checkoutId() const { return _checkoutId; }
    void setCheckoutId(const QString& id);

    QVariantMap words() const;
    PurchaseResultContent content() const;
    QString title() const { return content().title; }
    QString body() const { return content().body; }
    QString tone() const { return content().tone; }
    QString icon() const { return content().icon; }
    QString buttonLabel() const { return content().button.value_or(QString()); }
    bool leadsOn() const { return content().next.has_value(); }
    bool progressShown() const { return !content().button && tries < maxTries; }
    bool asking() const { return _asking; }
    bool timerArmed() const { return timer != 0; }

    // Takes one answer, or one failed check's text, as a check does.
    void takeAnswer(CheckoutResult answer);
    void takeFailure(QString text);

    // The page's button: back closes the page, "Try again" asks again, a next step opens its settings tab.
    Q_INVOKABLE void press();

    QCoro::Task<void> _ask();
    void openNext(const QString& next);

    std::optional<CheckoutResult> result{};
    std::optional<QString> error{};
    quint64 timer = 0;
    int tries = 0;

signals:
    // The page asks whoever shows it to close it.
    void closeRequested();

protected:
    void sessionSet() override;

private:
    void startOnce();
    void ask();
    void cancelTimer();
    platform::ClockTimers& timers();
    harlune::ui::AppModel* appModel() const;

    QString _checkoutId{};
    std::chrono::milliseconds _pollEvery{2000};
    QPointer<platform::ClockTimers> _timers{};
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    QPointer<harlune::ui::AppModel> _model{};
    bool _started = false;
    bool _asking = false;
};

// Opens the result page of the checkout over the window of `pageStack`, for the session's current
// business.
void openPurchaseResult(QQuickItem* pageStack, CloudSession* session, QString checkoutId, QString wording);

} // namespace brenvik
