#pragma once

#include "brenvik_app/src/rewards/reward_voucher.h"
#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>
#include <vector>

namespace brenvik {

class CloudSession;

// What the referral card uses of the signed-in person's referral object.
struct MyReferral {
    bool businessEnabled = false;
    qint64 businessJoined = 0;
    qint64 businessEarnedPence = 0;
    bool businessEarnedRounded = true;
    QString businessLink{};
    QString businessConditions{};

    static MyReferral fromJson(const Json& value);
    bool operator==(const MyReferral&) const = default;
};

// The restaurant referral card of the business's growth screen: the personal sign-up invitation, the
// referral food credit, the plans' terms and results. Its three answers load together once, on first use;
// any failure fails the load, and only a retry loads again (all three).
class BusinessInviteCardState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    // The CloudSession whose ControlApi the card asks.
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // The growth screen gave a way to the business's own offers.
    Q_PROPERTY(bool offersGiven READ offersGiven WRITE setOffersGiven NOTIFY changed)
    // Before the first load ends.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The last load failed (also while its retry runs).
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // A load succeeded and the person may refer or holds referral credit.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool canRefer READ canRefer NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString conditions READ conditions NOTIFY changed)
    Q_PROPERTY(QString joinedText READ joinedText NOTIFY changed)
    Q_PROPERTY(QString earnedText READ earnedText NOTIFY changed)
    Q_PROPERTY(QString link READ link NOTIFY changed)
    Q_PROPERTY(QString host READ host NOTIFY changed)
    // The vouchers as the service sent them (maps), for the credit balance.
    Q_PROPERTY(QVariantList vouchers READ voucherMaps NOTIFY changed)
    // The folding terms section: shown, and its plans {text, results}.
    Q_PROPERTY(bool termsShown READ termsShown NOTIFY changed)
    Q_PROPERTY(QVariantList plans READ plans NOTIFY changed)
    Q_PROPERTY(QString termsUrl READ termsUrl CONSTANT)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit BusinessInviteCardState(QObject* parent = nullptr);

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool offersGiven() const { return _offersGiven; }
    void setOffersGiven(bool given);

    bool loading() const { return !_answers && !_failed; }
    bool failed() const { return _failed; }
    bool shown() const;
    bool canRefer() const;
    QString title() const;
    QString conditions() const { return _referral.businessConditions; }
    QString joinedText() const;
    QString earnedText() const;
    QString link() const { return _referral.businessLink; }
    QString host() const;
    QVariantList voucherMaps() const;
    bool termsShown() const;
    QVariantList plans() const;
    QString termsUrl() const;
    QVariantMap words() const;

    const MyReferral& referral() const { return _referral; }
    const std::vector<Voucher>& vouchers() const { return _vouchers; }
    // Whether a referral credit voucher exists at `now` (the system's time when not given).
    bool hasCredit() const;
    void setNow(std::optional<QDateTime> now) { _now = std::move(now); }

    // The first load; later calls do nothing.
    Q_INVOKABLE void start();
    // A new load in place of the failed one.
    Q_INVOKABLE void retry();
    // Puts the whole link on the clipboard, then "Link copied." while `context` is still shown.
    Q_INVOKABLE void copyLink(QQuickItem* context);

    // The load; never throws.
    QCoro::Task<void> loadNow();

private:
    void load();
    QDateTime now() const;

    QPointer<CloudSession> _session{};
    QString _wording = QStringLiteral("en");
    bool _offersGiven = false;
    bool _started = false;
    bool _failed = false;
    // The three answers of the last good load, in order.
    std::optional<std::vector<Json>> _answers{};
    MyReferral _referral{};
    std::vector<Voucher> _vouchers{};
    // The number of the latest load started: only it stores what it loads.
    qint64 _generation = 0;
    std::optional<QDateTime> _now{};
};

} // namespace brenvik
