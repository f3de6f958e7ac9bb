#pragma once

#include "brenvik_app/src/cloud/pay_in_person/card_readers.h"
#include "brenvik_app/src/cloud/pay_in_person/in_person_api.h"
#include "brenvik_app/src/cloud/pay_in_person/pay_page_actions.h"
#include "brenvik_app/src/cloud/pay_in_person/pay_parts_model.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class ClockTimers;
}

namespace brenvik {

class ChannelTapToPay;
class ControlApi;

// The page on which staff take the money of one in-person bill: what is due, paid and left, the amount to
// take now with its tip, and the card reader, Tap to Pay, cash, card on another machine and link payments;
// the reader view while a card or a link waits, and the receipt once the bill is closed. The bill is the
// cloud's: every answer replaces it whole. While a part waits the page asks for it every `pollEvery`, one
// request at a time, and goes on asking after a failed poll. What the money controls do is PayPageActions'.
class PayInPersonPage : public platform::Notifier, public PayPageHost {
    Q_OBJECT
    QML_NAMED_ELEMENT(PayInPersonPageModel)
    QML_UNCREATABLE("made by the opener of the pay-in-person page")
    // "en", "fa" or "faDigits".
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // The amount to take now, as typed; only the characters of an amount get in.
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)
    // Everything the screen shows besides the parts (see buildView for its keys).
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)
    Q_PROPERTY(brenvik::PayPartsModel* parts READ parts CONSTANT)
    Q_PROPERTY(brenvik::PayPageActions* actions READ actions CONSTANT)

public:
    // Creates or fetches the bill the page works on.
    using OpenBill = std::function<QCoro::Task<Bill>()>;

    struct Options {
        QString tenant{};
        // Paid card and cash parts offer a refund.
        bool showRefunds = true;
        // Offered as the number of a payment link.
        std::optional<QString> customerPhone{};
        OpenBill openBill{};
        std::chrono::milliseconds pollEvery{2000};
        // The Tap to Pay implementations; null where a build has none (never offered then).
        ChannelTapToPay* androidTapToPay = nullptr;
        ChannelTapToPay* iosTapToPay = nullptr;
        // The poll timer's clock; null: timers of the page's own on the system clock.
        platform::ClockTimers* timers = nullptr;
        QString wording = QStringLiteral("en");
    };

    // `api` outlives the page.
    PayInPersonPage(ControlApi& api, Options options, QObject* parent = nullptr);
    ~PayInPersonPage() override;

    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    const QString& amount() const { return _amount; }
    void setAmount(const QString& typed);
    const QVariantMap& view() const { return _view; }
    PayPartsModel* parts() { return &_parts; }
    PayPageActions* actions() { return _actions.get(); }

    // PayPageHost.
    const Bill* currentBill() const override { return _bill ? &*_bill : nullptr; }
    void showBill(const Bill& bill) override { _setBill(bill); }
    const CardReaders* cardReaders() const override { return _readers ? &*_readers : nullptr; }

    const std::optional<QString>& androidRequirements() const { return _androidRequirements; }
    // A poll is set to go.
    bool polling() const;
    // The typed amount in pence, 0 when it cannot be read.
    qint64 typedPence() const;
    // The page's form of an amount in the bill's currency ("gbp" while there is no bill).
    QString _money(qint64 pence) const;

    // Loads the bill and the card readers once, when the page opens.
    void open();
    // The load's "Retry" after a failed load.
    Q_INVOKABLE void retryLoad();
    // "Half" and "All" of what is left, into the amount field.
    Q_INVOKABLE void half();
    Q_INVOKABLE void all();
    // A tip chip: the tip for the next card payment.
    Q_INVOKABLE void chooseTip(qint64 pence);
    // A part action for the part in progress: "cancel", "simulate", "retry", or "" to ask for its state.
    Q_INVOKABLE void partAction(const QString& action);

    // The controls that need a dialog first: `over` is the page's item, which gives the dialog its window.
    Q_INVOKABLE void customTip(QQuickItem* over);
    Q_INVOKABLE void payCard(QQuickItem* over);
    Q_INVOKABLE void payCardAt(const QString& readerId);
    Q_INVOKABLE void payPhone();
    Q_INVOKABLE void payCash();
    Q_INVOKABLE void payElsewhere(QQuickItem* over);
    Q_INVOKABLE void payLink(QQuickItem* over);
    Q_INVOKABLE void closeShort(QQuickItem* over);
    Q_INVOKABLE void changeAmount(QQuickItem* over);
    Q_INVOKABLE void refund(QQuickItem* over, const QString& partId);

    // The page closed: no poll, no Tap to Pay payment, and no answer changes anything after.
    Q_INVOKABLE void dispose();

signals:
    // "Which reader?": the page lists actions()->readerChoices and calls payCardAt with the one chosen.
    void pickReaderRequested();

private:
    void _setBill(const Bill& bill);
    void decidePoll();
    void _load();
    QCoro::Task<void> loadNow();
    QCoro::Task<void> _partAction(std::optional<QString> action);
    // The steps that run inside the actions' run or after a dialog: each re-checks the page after every wait.
    QCoro::Task<void> loadBill();
    QCoro::Task<void> sendPartAction(std::optional<QString> action);
    QCoro::Task<void> askCustomTip(QQuickItem* overItem, QString currency);
    QCoro::Task<void> askElsewhere(QQuickItem* overItem, QString amountText, QString typed);
    QCoro::Task<void> askShort(QQuickItem* overItem, QString leftText);
    QCoro::Task<void> askLink(QQuickItem* overItem, QString amountText, std::optional<QString> phone);
    QCoro::Task<void> askNewAmount(QQuickItem* overItem, qint64 due, qint64 paid, QString currency);
    QCoro::Task<void> askRefund(QQuickItem* overItem, BillPart part, QString mostText, QString currency);
    void rebuild();
    QVariantMap buildView() const;
    QVariantMap readerView() const;
    QVariantMap payNowView() const;
    QVariantMap receiptView() const;
    bool readersUsable() const;
    bool androidOffered() const;
    bool shown() const { return !_disposed; }

    ControlApi& _api;
    Options _options;
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    platform::ClockTimers* _timers = nullptr;
    std::unique_ptr<PayPageActions> _actions{};
    PayPartsModel _parts;
    QString _wording;

    std::optional<Bill> _bill{};
    std::optional<CardReaders> _readers{};
    std::optional<QString> _androidRequirements{};
    // Whether the load runs or ran, and whether it failed (then "Retry" shows).
    bool _loadStarted = false;
    QString _amount{};
    std::optional<quint64> _pollTimer{};
    bool _disposed = false;
    QVariantMap _view{};
};

} // namespace brenvik
