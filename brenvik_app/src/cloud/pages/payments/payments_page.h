#pragma once

#include "brenvik_app/src/cloud/pages/payments/payments_records.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace brenvik {

class ControlApi;

// The "Get paid online" page: the business's card payment account with the provider (set up and looked
// after on the provider's own pages), how its website customers pay, its recent card payments with full
// refunds, the market's fee terms and its customer link with the QR code. It loads when first given a
// session and on "Refresh" (the fee terms once), runs one action at a time (`busyKey`: "connect",
// "dashboard", "mode" or "refund:" + payment id) and drops answers that come after the page went or after
// the workspace changed. Everything the view shows is in `view`.
class PaymentsPageState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(PaymentsPageState)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)
    Q_PROPERTY(QString busyKey READ busyKey NOTIFY viewChanged)

public:
    explicit PaymentsPageState(QObject* parent = nullptr);

    QVariantMap words() const;
    QVariantMap view() const { return _view; }
    QString busyKey() const { return _busyKey.value_or(QString()); }

    const std::optional<WebsitePayments>& account() const { return _account; }
    const std::vector<SitePayment>& payments() const { return _payments; }
    const std::optional<QString>& modes() const { return _modes; }
    const std::optional<MarketLinks>& links() const { return _links; }
    const std::optional<MarketFees>& fees() const { return _fees; }
    bool loading() const { return _loadsInFlight > 0; }
    const QString& loadError() const { return _loadError; }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void refund(const QString& paymentId, QQuickItem* context);
    // Ignored while an action runs or when the mode is the one in force.
    Q_INVOKABLE void chooseMode(const QString& mode, QQuickItem* context);
    Q_INVOKABLE void openConnect(QQuickItem* context);
    Q_INVOKABLE void openDashboard(QQuickItem* context);
    Q_INVOKABLE void copyLink(QQuickItem* context);
    // Brings "On your website" to the top of the scroller the page sits in, over 250 ms; the page itself
    // (`context`) while the section is not shown. Works while an action runs.
    Q_INVOKABLE void scrollIntoView(QQuickItem* section, QQuickItem* context);

    QCoro::Task<void> _load();
    QCoro::Task<void> _loadFees();
    QCoro::Task<void> _refund(SitePayment payment, QPointer<QQuickItem> context);
    QCoro::Task<void> _setMode(QString mode, QPointer<QQuickItem> context);
    QCoro::Task<void> _openLink(QString key, std::function<QCoro::Task<QUrl>(ControlApi&, QString)> source,
                                QPointer<QQuickItem> context);
    QCoro::Task<void> _copyLink(QPointer<QQuickItem> context);

signals:
    void viewChanged();

protected:
    void sessionSet() override;
    void sessionMoved() override;

private:
    QString tenant() const;
    void setBusy(std::optional<QString> key);
    void rebuild();
    QVariantMap buildView() const;
    QVariantMap statusView() const;
    QVariantMap feesView() const;
    QVariantMap bringView() const;
    QVariantList paymentRows() const;

    std::optional<WebsitePayments> _account{};
    QString _loadError{};
    std::optional<MarketFees> _fees{};
    std::optional<MarketLinks> _links{};
    std::vector<SitePayment> _payments{};
    std::optional<QString> _modes{};
    std::optional<QString> _modesError{};
    std::optional<QString> _busyKey{};
    // The workspace the shown data belongs to.
    QString _dataTenant{};
    int _loadRun = 0;
    int _loadsInFlight = 0;
    bool _started = false;
    QVariantMap _view{};
};

// The QR code of a text (libqrencode), each module a square of `scale` pixels inside a quiet zone of four
// modules; a null image for an empty text.
QImage paymentsQrImage(const QString& text, int scale = 4);

} // namespace brenvik
