#pragma once

#include "brenvik_app/src/cloud/pages/reviews/review_records.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <optional>
#include <vector>

namespace brenvik {

// The business's reviews in one list: its own reviews, then those of its Google profile. The owner replies
// from each card; a Google reply can also be suggested by the service's AI, and every Google text is
// approved in its own dialog before it is posted. Loads when first given a session, on Refresh, for each
// other workspace and after every change; only the latest load of the current workspace applies its
// answer. Everything the view shows is in `view`.
class BusinessReviewsPageState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(BusinessReviewsPageState)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)

public:
    explicit BusinessReviewsPageState(QObject* parent = nullptr);

    QVariantMap words() const;
    QVariantMap view() const { return _view; }
    // None until the first load that got the own reviews.
    const std::optional<std::vector<BusinessReview>>& reviews() const { return _reviews; }
    const std::optional<QString>& error() const { return _error; }
    const std::optional<QString>& googleNotice() const { return _googleNotice; }
    // The reviews whose suggestion is being written.
    const QSet<QString>& draftingIds() const { return _draftingIds; }
    bool loading() const { return _loadsInFlight > 0; }
    // Reply, suggestion and deletion flows on their way, dialogs included.
    int actionsRunning() const { return _actions; }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void reply(const QString& id, QQuickItem* context);
    Q_INVOKABLE void suggest(const QString& id, QQuickItem* context);
    Q_INVOKABLE void deleteReply(const QString& id, QQuickItem* context);

    QCoro::Task<void> _load();
    QCoro::Task<void> _replyToReview(BusinessReview review, QPointer<QQuickItem> context);
    QCoro::Task<void> _suggestReply(BusinessReview review, QPointer<QQuickItem> context);
    QCoro::Task<void> _deleteGoogleReply(BusinessReview review, QPointer<QQuickItem> context);

signals:
    void viewChanged();

protected:
    void sessionSet() override;
    void sessionMoved() override;

private:
    QString tenant() const;
    std::optional<BusinessReview> find(const QString& id) const;
    // The service's sentence of an API failure; `fallback` for any other.
    QString failureText(const std::exception_ptr& failure, const QString& fallback) const;
    void rebuild();
    QVariantMap buildView() const;
    QVariantMap cardOf(const BusinessReview& review) const;

    std::optional<std::vector<BusinessReview>> _reviews{};
    std::optional<QString> _error{};
    std::optional<QString> _googleNotice{};
    QSet<QString> _draftingIds{};
    // The workspace the list belongs to, and the count of loads: an answer of an earlier load is dropped.
    QString _tenant{};
    int _loadRun = 0;
    int _loadsInFlight = 0;
    int _actions = 0;
    bool _started = false;
    QVariantMap _view{};
};

} // namespace brenvik
