#pragma once

// The money controls of the pay-in-person page: what each press checks, which answer of a dialog it needs,
// what it sends and what it keeps so that a request that got no clear answer goes out again unchanged.
// Money moves once: a payment, refund or amount change keeps its body and request id until the service has
// answered, and a payment of another kind is refused while one waits.

#include "brenvik_app/src/cloud/pay_in_person/in_person_api.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

class ChannelTapToPay;
class ControlApi;
struct CardReaders;

// What the actions need of the page they serve. The page holds the bill and the card readers it loaded,
// and owns polling; the actions hand every bill the service answers back through showBill.
class PayPageHost {
public:
    virtual ~PayPageHost() = default;
    // The bill shown; null before the first one arrived.
    virtual const Bill* currentBill() const = 0;
    // Shows a bill the service answered, replacing the old one whole, and decides whether to poll (the
    // page asks tapToPayRunning() first: a running Tap to Pay payment holds polling off).
    virtual void showBill(const Bill& bill) = 0;
    // The business's card readers read at load; null until they were read.
    virtual const CardReaders* cardReaders() const = 0;
    // A Tap to Pay payment starts on this phone: cancel the poll timer (the flow asks for the bill itself
    // when it ends).
    virtual void stopPolling() {}
};

// One pending payment: what was sent and under which request id.
struct PendingPayment {
    qint64 amount = 0;
    QString request{};
    // "card", "cash" or "card_elsewhere".
    QString kind{};
    // The card reader's id, or "android_tap_to_pay"; none for cash and card on another machine.
    std::optional<QString> reader{};
    // 0 for cash and card on another machine.
    qint64 tip = 0;

    bool operator==(const PendingPayment&) const = default;
};

struct PendingRefund {
    qint64 amount = 0;
    QString request{};
    QString part{};

    bool operator==(const PendingRefund&) const = default;
};

struct PendingAmountChange {
    qint64 amount = 0;
    QString request{};
    std::optional<QString> note{};

    bool operator==(const PendingAmountChange&) const = default;
};

// The pay page's actions and the one-action-at-a-time rule. Every request (the page's load and polls too,
// through run) runs one at a time under `busy`; a failure shows as `error` and leaves the bill as it was.
// Verbs that may need a dialog answer which one (Next); the page opens it and hands the answer to the
// matching second verb as a plain value. Each verb checks afresh, so a stale dialog answer changes nothing
// it should not.
class PayPageActions : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(PayPageActions)
    QML_UNCREATABLE("made by the pay-in-person page")
    // An action runs: controls that send are disabled.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The last failure or refusal as one sentence in the wording; empty for none.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // A payment was sent and not answered: the amount field, Half, All, the tip chips, Other and Change
    // amount are disabled so that nothing drifts from it.
    Q_PROPERTY(bool paymentPending READ paymentPending NOTIFY changed)
    // A refund waits for its answer; refundPendingPart names its part (empty for none).
    Q_PROPERTY(bool refundPending READ refundPending NOTIFY changed)
    Q_PROPERTY(QString refundPendingPart READ refundPendingPart NOTIFY changed)
    // An amount change waits: the button reads "Retry amount change" and the pay-now section shows only
    // its retry sentence.
    Q_PROPERTY(bool amountChangePending READ amountChangePending NOTIFY changed)
    // The tip in pence for the next card payment; "Other" and the chips set it.
    Q_PROPERTY(qint64 tip READ tip WRITE setTip NOTIFY changed)
    // The last four digits of the number the last payment link went to; empty for none.
    Q_PROPERTY(QString linkTo READ linkTo NOTIFY changed)
    // A Tap to Pay payment runs on this phone: no polling meanwhile.
    Q_PROPERTY(bool tapToPayRunning READ tapToPayRunning NOTIFY changed)
    // The online readers to pick from after payCard answered PickReader: maps of "id", "label" and "key"
    // ("pick-reader-" + id), in the order the readers were listed.
    Q_PROPERTY(QVariantList readerChoices READ readerChoices NOTIFY changed)
    // "en", "fa" or "faDigits": the language of `error`.
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)

public:
    // What the page does after a verb: nothing more, or open a dialog and pass its answer on.
    enum class Next {
        // Done: a request started, a message is shown, or nothing was to do.
        Nothing,
        // Open "Which reader?" over readerChoices, then payCardAt with the chosen reader's id.
        PickReader,
        // Ask confirmCardElsewhere with the typed amount, then payElsewhereConfirmed on "It was approved".
        ConfirmCardElsewhere,
        // Open the refund amount dialog for the part, then refundAmount with its pence.
        AskRefundAmount,
        // Open ChangeBillAmountDialog with the bill's due and paid pence, then changeAmountTo.
        AskNewAmount,
    };
    Q_ENUM(Next)

    // `api` and `host` outlive the actions (the page owns both); `tapToPay` is the page's Tap to Pay
    // implementation, or null where there is none.
    PayPageActions(ControlApi& api, QString tenant, PayPageHost& host, ChannelTapToPay* tapToPay = nullptr,
                   QString wording = QStringLiteral("en"), QObject* parent = nullptr);
    ~PayPageActions() override;

    bool busy() const { return _busy; }
    QString error() const { return _error.value_or(QString()); }
    bool paymentPending() const { return _pendingPayment.has_value(); }
    bool refundPending() const { return _pendingRefund.has_value(); }
    QString refundPendingPart() const { return _pendingRefund ? _pendingRefund->part : QString(); }
    bool amountChangePending() const { return _pendingAmountChange.has_value(); }
    qint64 tip() const { return _tip; }
    void setTip(qint64 pence);
    QString linkTo() const { return _linkTo.value_or(QString()); }
    bool tapToPayRunning() const { return _tapToPayRunning; }
    QVariantList readerChoices() const { return _readerChoices; }
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);

    const std::optional<PendingPayment>& pendingPayment() const { return _pendingPayment; }
    const std::optional<PendingRefund>& pendingRefund() const { return _pendingRefund; }
    const std::optional<PendingAmountChange>& pendingAmountChange() const { return _pendingAmountChange; }

    // `typed` is the amount field's text as it stands. "Card": the pending card payment again, else the
    // online reader (PickReader when several are online).
    Q_INVOKABLE brenvik::PayPageActions::Next payCard(const QString& typed);
    // The answer of "Which reader?": a new card payment at that online reader.
    Q_INVOKABLE void payCardAt(const QString& typed, const QString& readerId);
    // The Tap to Pay button: a card payment on this phone, then the card taken here.
    Q_INVOKABLE void payPhone(const QString& typed);
    Q_INVOKABLE void payCash(const QString& typed);
    // "Card on another machine": the pending one again, else ConfirmCardElsewhere.
    Q_INVOKABLE brenvik::PayPageActions::Next payElsewhere(const QString& typed);
    Q_INVOKABLE void payElsewhereConfirmed(const QString& typed);
    // The pay-link dialog's number ("+447…"); an empty one sends nothing. Every link has a new request id.
    Q_INVOKABLE void payLink(const QString& to);
    // askShortReason's answer (an empty reason counts): closes the bill with less paid.
    Q_INVOKABLE void closeShort(const QString& reason);
    // A part's refund button: the pending refund of that part again, else AskRefundAmount.
    Q_INVOKABLE brenvik::PayPageActions::Next refund(const QString& partId);
    // The refund dialog's pence for the part.
    Q_INVOKABLE void refundAmount(const QString& partId, qint64 pence);
    // "Change amount" / "Retry amount change": the pending change again, else AskNewAmount.
    Q_INVOKABLE brenvik::PayPageActions::Next changeAmount();
    // ChangeBillAmountDialog's answer; an empty note is none.
    Q_INVOKABLE void changeAmountTo(qint64 pence, const QString& note);

    // Runs one action of the page (its load and polls too) with the busy mark and the error display; does
    // nothing while another runs. The task ends when the action has.
    QCoro::Task<void> run(std::function<QCoro::Task<void>()> action);
    // Takes the card on this phone for the card part the service made (also for "retry" on a Tap to Pay
    // part); asks for the bill when it ends and passes a failure on. Call it inside run.
    QCoro::Task<void> tapToPay(Bill bill);

    // The page closed: a running Tap to Pay payment is cancelled and no answer changes anything after.
    void dispose();

private:
    // The typed amount when it is 1 penny up to what is left; otherwise the message and none.
    std::optional<qint64> checkedAmount(const QString& typed);
    // True when no payment is pending or the pending one `passes`; otherwise the refusal is shown.
    bool paymentGuardPasses(bool passes, const char* refusal);
    void showMessage(const QString& text);
    void refuse(const char* name);
    QString moneyText(qint64 pence) const;
    bool shown() const { return !_disposed; }
    QVariantList onlineReaderChoices() const;
    void startCard(qint64 pence, const QString& readerId);
    void forgetPayment(const PendingPayment& payment);
    void startAction(std::function<QCoro::Task<void>()> action);

    QCoro::Task<void> sendCard(PendingPayment payment);
    QCoro::Task<void> sendPhone(PendingPayment payment);
    // Cash or card on another machine, by the payment's kind.
    QCoro::Task<void> sendWithoutReader(PendingPayment payment);
    QCoro::Task<void> sendLink(QString request, QString to);
    QCoro::Task<void> sendClose(QString reason);
    QCoro::Task<void> sendRefund(PendingRefund refund);
    QCoro::Task<void> sendAmountChange(PendingAmountChange change);

    ControlApi& _api;
    QString _tenant;
    PayPageHost& _host;
    ChannelTapToPay* _tapToPay = nullptr;
    QString _wording;

    bool _busy = false;
    std::optional<QString> _error{};
    std::optional<PendingPayment> _pendingPayment{};
    std::optional<PendingRefund> _pendingRefund{};
    std::optional<PendingAmountChange> _pendingAmountChange{};
    qint64 _tip = 0;
    std::optional<QString> _linkTo{};
    bool _tapToPayRunning = false;
    QVariantList _readerChoices{};
    bool _disposed = false;
};

} // namespace brenvik
