#pragma once

#include "brenvik_app/src/rewards/reward_voucher.h"
#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace brenvik {

// One drop-off at an order's address as its folding section shows it.
struct CustomerDropoffTexts {
    QString id{};
    QString title{};
    QString subtitle{};
    QString note{};
    QString method{};
    // The pin's position; none when the record holds no usable one.
    bool hasPosition = false;
    double lat = 0;
    double lng = 0;
};

// The lines of one past order of a customer (the order tile), in the view wording ("en", "fa", "faDigits").
struct CustomerOrderTileTexts {
    QString money{};
    QString dateLine{};
    QString items{};
    QString name{};
    QString phone{};
    QString email{};
    QString address{};
    std::vector<CustomerDropoffTexts> dropoffs{};

    static CustomerOrderTileTexts of(const QString& wording, const Json& order);
    // The form the tile's view binds to: the fields above by name, "dropoffs" a list of maps.
    QVariantMap toMap() const;
};

// A JSON value as it was sent: a text as it is, a whole number without decimals; empty for null or absent.
QString rewardsValueText(const Json& value);
// An ISO 8601 time as the long local date ("3 February 2025", Solar Hijri in Persian); empty when unreadable.
QString rewardsLongDate(const QString& wording, const QString& iso);

// The payment text of an order: its payment record's label when it has one (an unaccepted record gives the
// default "check payment" label), else refunded/cancelled, paid or unpaid from its flags.
QString customerOrderPaymentText(const QString& wording, const Json& order);

// The referral food credit of one state ("available" or "pending") at `now`: the remaining pence of the
// referral vouchers in that state that have not ended.
qint64 rewardCredit(const std::vector<Voucher>& vouchers, const QString& state, const QDateTime& now);
// "Available: £1.50" and "Pending: £0.00" in the wording, the amount isolated left to right in Persian.
QString rewardCreditLine(const QString& wording, const std::vector<Voucher>& vouchers, const QString& state,
                         const QDateTime& now);

// The credit balance of the referral card: its title and the available and pending credit.
class RewardCreditBalanceState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // The vouchers as the service sends them (maps), for views that hold them as JSON.
    Q_PROPERTY(QVariantList vouchers READ voucherMaps WRITE setVoucherMaps NOTIFY changed)
    Q_PROPERTY(QString availableLine READ availableLine NOTIFY changed)
    Q_PROPERTY(QString pendingLine READ pendingLine NOTIFY changed)

public:
    explicit RewardCreditBalanceState(QObject* parent = nullptr);

    const QString& title() const { return _title; }
    void setTitle(const QString& title);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    const std::vector<Voucher>& vouchers() const { return _vouchers; }
    void setVouchers(std::vector<Voucher> vouchers);
    QVariantList voucherMaps() const { return _maps; }
    void setVoucherMaps(const QVariantList& maps);
    // The time expiries are compared with; the current time unless set.
    void setNow(const QDateTime& now);

    QString availableLine() const;
    QString pendingLine() const;

private:
    QDateTime now() const;

    QString _title{};
    QString _wording = QStringLiteral("en");
    std::vector<Voucher> _vouchers{};
    QVariantList _maps{};
    QDateTime _now{};
};

} // namespace brenvik
