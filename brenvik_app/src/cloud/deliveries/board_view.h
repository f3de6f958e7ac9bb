#pragma once

#include "brenvik_app/src/cloud/deliveries/delivery_map_inputs.h"
#include "brenvik_app/src/cloud/deliveries/live_board.h"
#include "brenvik_wire/delivery_board.h"

#include <QSet>
#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

namespace platform {
class Clock;
}

namespace brenvik {

// A tab of the board: the Unassigned tab has the empty id and colour index -1.
struct BoardTab {
    QString id;
    QString name;
    int colour = -1;
};

// What the board's lists are drawn from.
struct BoardViewInput {
    const DeliveryBoard& board;
    const std::optional<LiveBoard>& live;
    const std::optional<QSet<QString>>& onDuty;
    QString selectedTab;
    std::optional<QString> highlighted;
    bool busy = false;
    QString wording = QStringLiteral("en");
};

// The id of the delivery's driver; empty without one.
QString driverIdOf(const Delivery& delivery);
// The board's open deliveries, in board order.
std::vector<Delivery> openDeliveries(const DeliveryBoard& board);
// Unassigned first, the board's drivers, then drivers of open deliveries missing from them.
std::vector<BoardTab> boardTabs(const DeliveryBoard& board);
// The tab's colour index of a driver; -1 when the driver has no tab.
int tabColourOf(const std::vector<BoardTab>& tabs, const QString& driverId);
// The open deliveries of a tab: a driver's run by stop number (none last), or the unassigned in board order.
std::vector<Delivery> tabDeliveries(const DeliveryBoard& board, const QString& tab);
// The board with the run laid out in the given order: new stop numbers from 1, each pinned.
DeliveryBoard reorderedBoard(const DeliveryBoard& board, const std::vector<Delivery>& run);

// The rows of each list (see BoardRows): each has a unique "key".
QVariantList boardTabRows(const BoardViewInput& in);
QVariantList boardNoteRows(const BoardViewInput& in);
QVariantList boardCardRows(const BoardViewInput& in);
// The first ten finished deliveries.
QVariantList boardFinishedRows(const DeliveryBoard& board, const QString& wording);

// The map's inputs but the focus; `fresh` gets the positions the camera should frame.
DeliveryMapInputs boardMapInputs(const DeliveryBoard& board, const std::optional<LiveBoard>& live,
                                 const std::optional<QString>& highlighted,
                                 const std::optional<Delivery>& fixing, const platform::Clock& clock,
                                 std::vector<Geo>& freshDrivers, std::vector<Geo>& openPoints);

} // namespace brenvik
