#pragma once

#include "brenvik_app/src/cloud/business/details/ordering.h"
#include "brenvik_app/src/cloud/business/details/ordering_form.h"
#include "brenvik_app/src/cloud/business/menu_import/saved_menu_import_page.h"
#include "brenvik_app/src/cloud/business/orders/alerts/order_alerts_form.h"
#include "brenvik_app/src/cloud/business/setup/setup_body.h"
#include "brenvik_app/src/cloud/order_alerts.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// The ordering with every blank or missing "collection_time", "delivery_time", "min_order" and
// "delivery_radius_km" given its starting value; everything else as it was.
Ordering orderingDefaults(Ordering ordering);

// With delivery on: why the delivery fee, the minimum order or the delivery distance cannot be saved (the
// first that is no finite number of at least 0, the distance above 0), in the wording; none otherwise.
std::optional<QString> orderingProblem(const Ordering& ordering, const QString& wording);

// The "ordering" step: collection and delivery with their values, and, when the business's order alerts
// could be read, whether its devices ring, in the compact alerts form (read-only for anyone but an owner or
// admin). Next saves the ordering and, for an owner or admin, only the ring and accept-minutes settings of
// the alerts.
class SetupOrderingState : public SetupLoadingBodyState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brenvik::OrderingFormState* form READ form CONSTANT)
    Q_PROPERTY(bool hasAlerts READ hasAlerts NOTIFY changed)
    Q_PROPERTY(brenvik::OrderAlertsFormState* alertsForm READ alertsForm CONSTANT)
    // heading, alertsNote.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit SetupOrderingState(QObject* parent = nullptr);

    OrderingFormState* form() const { return _form; }
    const std::optional<Ordering>& ordering() const { return _ordering; }
    const std::optional<OrderAlerts>& alerts() const { return _alerts; }
    bool hasAlerts() const { return _alerts.has_value(); }
    OrderAlertsFormState* alertsForm() const { return _alertsForm; }
    QVariantMap words() const;

    void setOrdering(const Ordering& ordering);

    QCoro::Task<bool> save() override;

protected:
    QCoro::Task<void> loadData() override;

private:
    QString wording() const;
    bool mayChangeAlerts() const;
    void showAlerts();

    OrderingFormState* _form = nullptr;
    OrderAlertsFormState* _alertsForm = nullptr;
    std::optional<Ordering> _ordering{};
    std::optional<OrderAlerts> _alerts{};
};

// The "menu" step: the menu read from photos, a PDF or text into a draft kept on the engine, or dishes added
// one by one on the menu screen. Next keeps the ticked dishes once per visit, as the business's whole menu
// while it has no dishes, else added to them.
class SetupMenuState : public SetupLoadingBodyState {
    Q_OBJECT
    QML_ELEMENT
    // The import of the step: its draft, pages, reading and review.
    Q_PROPERTY(brenvik::SavedMenuImportPageState* importPage READ importPage CONSTANT)
    // The overview's dish count.
    Q_PROPERTY(int dishes READ dishes NOTIFY changed)
    // dishCount, seeAndChange, addMore, skipNote, byHand.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit SetupMenuState(QObject* parent = nullptr);
    ~SetupMenuState() override;

    SavedMenuImportPageState* importPage() const { return _import; }
    int dishes() const;
    QVariantMap words() const;
    const std::optional<qint64>& appId() const { return _appId; }

    // The menu screen was closed: the dish count is read again (a failed read is ignored).
    Q_INVOKABLE void menuClosed();
    QCoro::Task<void> _menuClosed();

    QCoro::Task<bool> save() override;
    // Waits for the draft's pending write; nothing is sent.
    QCoro::Task<void> saveForLater() override;

protected:
    QCoro::Task<void> loadData() override;

private:
    QString wording() const;

    SavedMenuImportPageState* _import = nullptr;
    std::optional<qint64> _appId{};
};

} // namespace brenvik
