#pragma once

#include "brenvik_app/src/cloud/purchase/history/purchase_record.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace brenvik {

// The purchase history: loads the business's purchases when first given a session and again on "Try
// again", and copies a payment reference through the connector actions' clipboard. It only reads. A load
// that a later one overtook, or that was for another business, is dropped.
class PurchaseHistoryPageState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(PurchaseHistoryPageState)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    // "loading", "failed", "empty" or "list".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // One map per purchase: "key", "what", "amount" (empty without one), "tone", "icon", "meta", "reason",
    // "refund" (empty when none) and "references" (maps of "key", "label", "text", "tip").
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit PurchaseHistoryPageState(QObject* parent = nullptr);

    QVariantMap words() const;
    QString phase() const;
    QString errorText() const { return _error.value_or(QString()); }
    QVariantList rows() const;
    const std::optional<std::vector<PurchaseRecord>>& purchases() const { return _purchases; }
    bool loading() const { return _loading; }

    // A new load in place of the shown list or failure.
    Q_INVOKABLE void retry();
    // Puts the whole value of the purchase's reference on the clipboard, then says so in the snack bar
    // above `context` (a refusal is said there too).
    Q_INVOKABLE void copyReference(int row, const QString& key, QQuickItem* context);

    QCoro::Task<void> _load();
    QCoro::Task<void> _copy(QString value, QString label, QPointer<QQuickItem> context);

protected:
    void sessionSet() override;

private:
    mutable std::optional<QVariantList> _rows{};
    std::optional<std::vector<PurchaseRecord>> _purchases{};
    std::optional<QString> _error{};
    int _run = 0;
    bool _loading = false;
    bool _started = false;
};

// Opens the purchase history as a page over the window of `context` (the billing page's), for the
// session's current business.
void openPurchaseHistory(QQuickItem* context, CloudSession* session, QString wording);

} // namespace brenvik
