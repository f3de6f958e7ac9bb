#pragma once

#include "brenvik_app/src/cloud/pages/sales/sales_requests.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include "platform/json/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace brenvik {

// The sales summary: last week's sales of one of the business's places as the service wrote them, a
// refresh of that summary and the person's Monday e-mail of it. Loads the places, the chosen place's
// summary and the e-mail switch when first given a session and again for each other workspace; an answer
// for a workspace no longer current, or a summary or switch answer overtaken by a later request, is
// dropped. Everything the view shows is in `view`.
class SalesSummaryPageState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(SalesSummaryPageState)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)

public:
    explicit SalesSummaryPageState(QObject* parent = nullptr);

    QVariantMap view() const { return _view; }
    // None until loaded.
    const std::optional<std::vector<SalesPlace>>& places() const { return _places; }
    const std::optional<QString>& error() const { return _error; }
    const std::optional<QString>& place() const { return _place; }
    const std::optional<Json>& summary() const { return _summary; }
    const std::optional<QString>& summaryError() const { return _summaryError; }
    bool loading() const { return _loading; }
    bool emailEnabled() const { return _emailEnabled; }
    // The page's load (places and switch) is on its way.
    bool pageLoading() const { return _pageLoads > 0; }
    // E-mail switch requests on their way.
    int emailRequests() const { return _emailInFlight; }

    // The place chooser picked a place: its summary is loaded, the earlier one shown meanwhile.
    Q_INVOKABLE void choosePlace(const QString& id);
    // "Refresh summary": only while no summary request runs and a summary is there.
    Q_INVOKABLE void refresh();
    // The e-mail switch was toggled to `value`; a failure shows its message over `context`.
    Q_INVOKABLE void emailMe(bool value, QQuickItem* context);

    QCoro::Task<void> _load();
    QCoro::Task<void> _loadInsights(bool refresh = false);
    QCoro::Task<void> _emailMe(bool value, QPointer<QQuickItem> context);

signals:
    void viewChanged();

protected:
    void sessionSet() override;
    void sessionMoved() override;

private:
    QString tenant() const;
    void rebuild();
    QVariantMap buildView() const;

    std::optional<std::vector<SalesPlace>> _places{};
    std::optional<QString> _error{};
    std::optional<QString> _place{};
    std::optional<Json> _summary{};
    std::optional<QString> _summaryError{};
    bool _loading = false;
    bool _emailEnabled = false;
    // The workspace shown and the count of workspaces loaded: an answer started under an earlier count is
    // dropped.
    QString _tenant{};
    int _run = 0;
    // The latest summary and switch requests; only their answers count.
    int _summaryAsk = 0;
    int _emailAsk = 0;
    int _pageLoads = 0;
    int _emailInFlight = 0;
    QVariantMap _view{};
};

} // namespace brenvik
