#pragma once

#include "brenvik_app/src/cloud/business_requests.h"
#include "brenvik_app/src/cloud/phone_numbers.h"
#include "brenvik_app/src/cloud/ui/session_view.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/async/run_showing_error.h"

#include <QCoroTask>
#include <QMap>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace platform {
class Clock;
class ClockTimers;
} // namespace platform

namespace brenvik {

// The business's phone numbers: the service's numbers with their state, renewal and who answers, the
// numbers kept from a deleted business, the own Twilio account section and moving a number away. Loads
// when first given a workspace; reloads after each change, from "Try again" and the refresh button, and
// every 5 seconds while a number waits for payment. Only the answer of the load started last is used.
// Everything the view shows is in `view`; the text fields are the controllers.
class NumbersPageState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(NumbersPageState)
    // Only the numbers with who answers and the messages button (the engine's phone lines page).
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)
    // The page's item: dialogs and snack bars open over it.
    Q_PROPERTY(QQuickItem* host READ host WRITE setHost NOTIFY hostChanged)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)
    Q_PROPERTY(harlune::ui::TextController* sidController READ sidController CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* tokenController READ tokenController CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* ownNumberController READ ownNumberController CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* moveSidController READ moveSidController CONSTANT)

public:
    explicit NumbersPageState(QObject* parent = nullptr);
    ~NumbersPageState() override;

    bool compact() const { return _compact; }
    void setCompact(bool compact);
    QQuickItem* host() const { return _host; }
    void setHost(QQuickItem* host);
    QVariantMap view() const { return _view; }
    harlune::ui::TextController* sidController() { return &_sid; }
    harlune::ui::TextController* tokenController() { return &_token; }
    harlune::ui::TextController* ownNumberController() { return &_ownNumber; }
    harlune::ui::TextController* moveSidController() { return &_moveSid; }

    // The clock of the renewal lines and the timers of the payment watch; the system's when null.
    void useClock(const platform::Clock* clock);
    void useTimers(platform::ClockTimers* timers);

    const std::optional<std::vector<PhoneNumber>>& numbers() const { return _numbers; }
    const std::optional<bool>& numbersAvailable() const { return _available; }
    const QMap<QString, Handover>& handovers() const { return _handovers; }
    const std::vector<KeptNumber>& kept() const { return _kept; }
    const QSet<QString>& awaitingPayment() const { return _awaitingPayment; }
    bool paymentWatchArmed() const { return _paymentTimer != 0; }
    // Requests on their way (loads and actions).
    bool busy() const { return _inFlight > 0; }
    int loadsStarted() const { return _loadSerial; }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void setAnswerMode(const QString& numberId, const QString& mode);
    Q_INVOKABLE void release(const QString& numberId);
    Q_INVOKABLE void claimKept(const QString& keptId);
    Q_INVOKABLE void openMessages(const QString& numberId);
    Q_INVOKABLE void closeMessages();
    Q_INVOKABLE void openPurchaseHistory();
    // The own Twilio account.
    Q_INVOKABLE void toggleTwilio();
    Q_INVOKABLE void connectOwn();
    Q_INVOKABLE void addOwn();
    Q_INVOKABLE void disconnectOwn();
    // Moving a number away: the dialog, then the request.
    Q_INVOKABLE void move(const QString& numberId);
    Q_INVOKABLE void chooseMoveHow(const QString& how);
    Q_INVOKABLE void moveGo();
    Q_INVOKABLE void moveCancel();
    Q_INVOKABLE void closePortDetails();
    Q_INVOKABLE void withdraw(const QString& numberId);

    QCoro::Task<void> _load();
    QCoro::Task<void> _release(QString numberId);
    QCoro::Task<void> _claimKept(QString keptId);
    QCoro::Task<void> _setAnswerMode(QString lineId, QString mode);
    QCoro::Task<void> _connectOwn();
    QCoro::Task<void> _addOwn();
    QCoro::Task<void> _disconnectOwn();
    QCoro::Task<void> _move(QString numberId, QString how, std::optional<QString> account);
    QCoro::Task<void> _withdraw(QString numberId);

signals:
    void compactChanged();
    void hostChanged();
    void viewChanged();

protected:
    void sessionSet() override;
    void sessionMoved() override;

private:
    QString tenant() const;
    bool can(const QString& permission) const;
    bool manage() const;
    QDateTime now() const;
    platform::ClockTimers& timers();
    const PhoneNumber* numberOf(const QString& id) const;
    bool handoverOpenFor(const QString& numberId) const;
    void snack(const QString& text);
    // One of the page's requests, counted as on its way while it runs; a failure goes to the snack bar.
    // Empty when it failed.
    template <typename T>
    QCoro::Task<std::optional<T>> send(QCoro::Task<T> request);
    // A change went through: says so and reads the numbers again.
    void doneSaying(const QString& text);
    QCoro::Task<bool> confirm(QString title, QString body, QString yes, bool danger);
    void watchPayments(const std::vector<PhoneNumber>& numbers);
    void armPaymentWatch();
    void stopPaymentWatch();
    void rebuild();
    QVariantMap buildView() const;
    QVariantMap numberRow(const PhoneNumber& number, int index, bool last) const;
    QVariantList keptCards() const;
    QVariantMap twilioSection() const;
    QVariantMap moveDialog() const;
    QVariantMap portDialog() const;

    bool _compact = false;
    QPointer<QQuickItem> _host{};
    std::optional<std::vector<PhoneNumber>> _numbers{};
    std::optional<QString> _loadError{};
    bool _loading = false;
    std::optional<bool> _available{};
    QMap<QString, Handover> _handovers{};
    std::vector<KeptNumber> _kept{};
    QSet<QString> _awaitingPayment{};
    quint64 _paymentTimer = 0;
    std::optional<QString> _releasing{};
    std::optional<QString> _moving{};
    std::optional<QString> _claiming{};
    bool _connecting = false;
    bool _adding = false;
    bool _disconnecting = false;
    bool _twilioOpen = false;
    // The move dialog's number, choice and error; the port details' number; the messages page's number.
    std::optional<QString> _moveFor{};
    QString _moveHow = QStringLiteral("port");
    std::optional<QString> _moveError{};
    std::optional<QString> _portFor{};
    std::optional<QString> _messagesFor{};
    harlune::ui::TextController _sid{};
    harlune::ui::TextController _token{};
    harlune::ui::TextController _ownNumber{};
    harlune::ui::TextController _moveSid{};
    // The workspace shown and the count of workspaces opened; the count of loads started. An answer of an
    // earlier workspace or an earlier load is dropped.
    QString _tenant{};
    int _run = 0;
    int _loadSerial = 0;
    int _inFlight = 0;
    const platform::Clock* _clock = nullptr;
    QPointer<platform::ClockTimers> _timers{};
    QVariantMap _view{};
};

template <typename T>
QCoro::Task<std::optional<T>> NumbersPageState::send(QCoro::Task<T> request) {
    const QPointer<NumbersPageState> self(this);
    ++_inFlight;
    auto guarded = platform::runShowingError(std::move(request), [self](const QString& text) {
        if (self)
            self->snack(text);
    });
    std::optional<T> answer = co_await std::move(guarded);
    if (self)
        --_inFlight;
    co_return answer;
}

} // namespace brenvik
