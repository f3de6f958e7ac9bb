#pragma once

#include "brenvik_app/src/cloud/business/engine/today_api.h"
#include "brenvik_app/src/cloud/business/hub/hub_scope.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "brenvik_wire/delivery_board.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

namespace brenvik {

// Today's numbers as the overview tiles read them: the shared `Today` and, from the same "business.today"
// answer, the order counts that may be absent, the payment figures and the opening status.
struct OverviewToday {
    struct Status {
        std::optional<bool> openNow{};
        std::optional<bool> takingOrders{};
        QString todayHours = QStringLiteral("Hours unavailable");
        std::optional<QString> closedReason{};
    };

    Today today{};
    // Present only when the answer has an "orders" object; each count absent when it is no number.
    bool hasOrders = false;
    std::optional<qint64> waiting{};
    std::optional<qint64> kitchen{};
    std::optional<qint64> ready{};
    std::optional<qint64> out{};
    std::optional<qint64> unpaid{};
    std::optional<qint64> unknownPayment{};
    std::optional<qint64> failedPayments{};
    // Major units of the day's currency.
    std::optional<double> unpaidTotal{};
    // Absent when "status" is no object.
    std::optional<Status> status{};

    // Fails as Today::fromJson fails (an answer that is no object).
    static OverviewToday fromJson(const Json& answer);
};

// "business.today" over the hub's engine link.
QCoro::Task<OverviewToday> fetchOverviewToday(RpcBusinessApi api);

// One status tile: "overview-" + id is its identifier; tapping opens `section` (the "online-visibility"
// tile opens the website visibility page instead).
struct OverviewTile {
    QString id{};
    QString section{};
    QString icon{};
    QString title{};
    QString text{};
    bool busy = false;

    bool operator==(const OverviewTile&) const = default;
};

// What of the scope decides the tiles beside its data: which tile groups show (by the hub's own placement
// rule for their sections) and whether amounts of money may be seen ("tab.sales").
struct OverviewFacts {
    bool statusShown = false;
    bool ordersShown = false;
    bool driversShown = false;
    bool websitesShown = false;
    bool salesAllowed = false;

    static OverviewFacts of(const HubScope& scope);
};

// The tiles in their order, in the wording ("en", "fa", "faDigits"). `busy`: the dashboard is loading.
std::vector<OverviewTile> overviewTiles(const HubScope& scope, const OverviewFacts& facts,
                                        const std::optional<OverviewToday>& today, bool busy,
                                        const QString& wording);
// The tiles as maps for the views: id, section, icon, title, text, busy and busyLabel ("Loading " and the
// title, for screen readers, in the wording).
QVariantList overviewTileMaps(const std::vector<OverviewTile>& tiles, const QString& wording);

// Drivers with a live delivery out (picked up, or "out for delivery"), not closed, each counted once.
qint64 outDriverCount(const DeliveryBoard& board);
// The engine's reason for being closed in the wording: "closed today (…)" keeps its bracketed part.
QString closedReasonWords(const QString& wording, const QString& reason);
// A missing-listing item ("menu", "place", "open", "hidden"; anything else "Needs fixing").
QString missingItemWords(const QString& wording, const QString& item);
// The today-hours text in the wording: "Hours unavailable", "Hours not set", "Closed today" and
// "Open 24 hours" whole, and inside any other text each "Until 02:00 (overnight)" and "Open 24 hours".
QString todayHoursWords(const QString& wording, const QString& hours);

} // namespace brenvik
