#pragma once

#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace brenvik {

// How many dishes still lack allergy facts, diets or a picture; `any`: dishes with at least one gap.
struct DishGapCounts {
    qint64 allergy = 0;
    qint64 diets = 0;
    qint64 photo = 0;
    qint64 any = 0;

    // Numbers truncated, 0 when absent; a value that is no number fails the read; no object: all 0.
    static DishGapCounts fromJson(const Json& json);

    bool operator==(const DishGapCounts&) const = default;
};

// What the engine tells the hub about the business ("business.overview").
struct BusinessOverview {
    std::optional<qint64> app{};
    QString name{};
    bool website = false;
    std::optional<QString> websiteUrl{};
    std::optional<QString> address{};
    // "running", "paused" or "stopped" ("stopped" when absent or empty).
    QString open = QStringLiteral("stopped");
    bool listed = false;
    QStringList missing{};
    qint64 menuItems = 0;
    DishGapCounts dishGaps{};
    // True unless the value is false.
    bool orders = true;
    bool delivery = false;
    bool bookings = false;
    QStringList steps{};
    QStringList setup{};

    // Absent keys take their defaults; a wrong type under "app", "websiteUrl", "address", "menuItems", a
    // count of "dishGaps" or a list key fails with a UserError, and with it the load. A "dishGaps" that is
    // no object reads as no gaps.
    static BusinessOverview fromJson(const Json& json);

    // Steps is not empty and every step is in setup.
    bool setupDone() const;
    // The steps not yet in setup, in the order of steps.
    QStringList stepsLeft() const;

    bool operator==(const BusinessOverview&) const = default;
};

// "business.overview" without arguments.
QCoro::Task<BusinessOverview> fetchOverview(RpcBusinessApi api);
// "business.setWebsite" {"on"}: turns the business's free website on or off; the overview after it.
QCoro::Task<BusinessOverview> setWebsite(RpcBusinessApi api, bool on);
// "business.markSetup" {"steps"}: the answer's elements as texts (empty when absent); the answer may be
// the list itself or an object holding it under "steps".
QCoro::Task<QStringList> markSetup(RpcBusinessApi api, QStringList steps);
// "business.create" {"type", "name", "features"?}: makes the business's engine app; "features" (id to on)
// only when there is at least one. The overview of the new app.
QCoro::Task<BusinessOverview> createBusinessApp(RpcBusinessApi api, QList<QPair<QString, bool>> features,
                                                QString name, QString type);

} // namespace brenvik
