/*
 * Turns a delivery board, with its live positions and duty set, into the row maps for the QML
 * lists and the inputs of the map. boardTabs fixes which drivers have a tab and their colour
 * indexes, and the card rows, pins and route lines look their colours up there, so a driver looks
 * the same in the lists and on the map. openDeliveries and driverIdOf decide what counts as open
 * and as unassigned for the tabs, counts and runs alike. The functions keep no board state between
 * calls; BoardViewInput holds references, so the board, live data and duty set must outlive its
 * use.
 */
#include "brenvik_app/src/cloud/deliveries/board_view.h"

#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/deliveries/deliveries_page_words.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/deliveries/delivery_settings_words.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"

#include <QColor>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

namespace brenvik {

namespace {

namespace fields = platform::fields;
namespace page_words = deliveries_page_words;

// Where a delivery without a stop number goes in a run: after every numbered one.
constexpr qint64 kNoStop = 1'048'576;

// HexRgb writes "#rrggbb", so the alpha part of the colour is dropped.
QString colourText(QRgb colour) {
    return QColor::fromRgba(colour).name(QColor::HexRgb);
}

QString digits(const QString& wording, qint64 n) {
    return localDigits(wording, QString::number(n));
}

QString joined(const QStringList& parts, const QString& wording) {
    return parts.join(QLatin1Char(' ') + listSeparatorOf(wording) + QLatin1Char(' '));
}

// A blank part is left out together with its comma, so a delivery with only a postcode gives just
// the postcode. Trimming serves the test alone; the part itself is added as it stands.
QString addressLine(const Delivery& delivery) {
    QStringList parts;
    for (const QString& part : {delivery.address, delivery.postcode}) {
        if (!part.trimmed().isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

// The pointer refers into board.drivers, so it holds only while that board exists and its driver
// list is unchanged. Null means the id is not among the board's drivers.
const Driver* boardDriver(const DeliveryBoard& board, const QString& id) {
    for (const Driver& driver : board.drivers) {
        if (driver.id == id)
            return &driver;
    }
    return nullptr;
}

// The ETA of the live board's stop for this delivery, else the delivery's own.
QString etaOf(const Delivery& delivery, const std::optional<LiveBoard>& live) {
    // Order ids are compared as text, because the live stop carries its order as a JSON value. A
    // matching stop without an ETA is passed over, and the delivery's own time is then the
    // fallback.
    const QString id = deliveryIdText(delivery);
    if (live) {
        for (const LiveDriver& driver : live->drivers) {
            for (const LiveStop& stop : driver.stops) {
                if (stop.eta && fields::textForm(stop.order) == id)
                    return stop.eta->toLocalTime().toString(QStringLiteral("HH:mm"));
            }
        }
    }
    return timeOfDay(delivery.eta);
}

// Builds the grey line of a card from the parts that apply, starting with the item count, which is
// there in any case. Ready time, ETA, missing location and progress follow in that order.
QString mutedLine(const Delivery& delivery, const BoardViewInput& in) {
    QStringList parts{deliveryItemCount(delivery, in.wording)};
    if (delivery.readyAt && !delivery.readyAt->isEmpty())
        parts << page_words::text(QStringLiteral("ready"), in.wording,
                                  {{"time", timeOfDay(delivery.readyAt)}});
    const QString eta = etaOf(delivery, in.live);
    if (!eta.isEmpty())
        parts << page_words::text(QStringLiteral("thereAbout"), in.wording, {{"time", eta}});
    if (!delivery.geo || !delivery.geo->isValid())
        parts << page_words::text(QStringLiteral("noLocation"), in.wording);
    // Arrived or delivered wins over picked up: a delivery that was picked up and has arrived
    // shows its status word alone.
    if (deliveryArrived(delivery) || deliveryIsDelivered(delivery))
        parts << deliveryStatusWord(delivery, in.wording);
    else if (delivery.pickedAt)
        parts << page_words::text(QStringLiteral("pickedUp"), in.wording);
    return joined(parts, in.wording);
}

// Builds the map for one card. position is the card's zero-based place in the shown list and
// matters only in a run, where it stands in for a missing stop number. tabs must come from the
// same board, or the colour index would belong to another driver.
QVariantMap cardRow(const Delivery& delivery, int position, bool inRun, const std::vector<BoardTab>& tabs,
                    const BoardViewInput& in) {
    const QString id = deliveryIdText(delivery);
    const QString driverId = driverIdOf(delivery);
    QVariantMap row{
        {QStringLiteral("key"), QStringLiteral("delivery-") + id},
        {QStringLiteral("id"), id},
        // The id as the engine keys it (a number stays a number) for the pages that get it.
        {QStringLiteral("order"),
         delivery.id.is_number_integer() ? QVariant(delivery.id.get<qint64>()) : QVariant(id)},
        {QStringLiteral("title"), deliveryTitle(delivery, in.wording)},
        {QStringLiteral("platform"), delivery.platform},
        {QStringLiteral("receiptCount"), delivery.receiptPhotos},
        {QStringLiteral("receiptText"), delivery.receiptPhotos > 0
                                            ? page_words::receiptPhotos(delivery.receiptPhotos, in.wording)
                                            : QString()},
        {QStringLiteral("inRun"), inRun},
        {QStringLiteral("pinned"), inRun && delivery.pinned},
        {QStringLiteral("address"), delivery.address.isEmpty()
                                        ? page_words::text(QStringLiteral("noAddress"), in.wording)
                                        : delivery.address},
        {QStringLiteral("postcode"), delivery.postcode},
        {QStringLiteral("muted"), mutedLine(delivery, in)},
        {QStringLiteral("addressNotes"), delivery.addressNotes.trimmed()},
        {QStringLiteral("highlighted"), in.highlighted && *in.highlighted == id},
        {QStringLiteral("withoutDriver"), driverId.isEmpty()}};
    // Only cards in a driver's run get a stop text and a colour. Without a stop number the place
    // in the list is shown: position 2 gives 3.
    if (inRun) {
        row.insert(QStringLiteral("stopText"), digits(in.wording, delivery.stop.value_or(position + 1)));
        row.insert(QStringLiteral("colour"), colourText(driverColour(tabColourOf(tabs, driverId))));
    }
    QString arrival;
    if (delivery.arrival)
        arrival = fields::textForm(fields::member(*delivery.arrival, "message"));
    row.insert(QStringLiteral("arrival"), arrival);
    QString confirm;
    const auto suggested = in.board.suggestions.find(delivery.id);
    // A suggestion is offered only while the delivery has no driver. If the suggested id is not
    // among the board's drivers, the general word for a driver takes the place of the name.
    if (driverId.isEmpty() && suggested != in.board.suggestions.end() && !suggested->second.isEmpty()) {
        const Driver* named = boardDriver(in.board, suggested->second);
        const QString name =
            named ? isolatedName(named->name) : page_words::text(QStringLiteral("driver"), in.wording);
        confirm = page_words::text(QStringLiteral("confirm"), in.wording, {{"name", name}});
    }
    row.insert(QStringLiteral("confirmText"), confirm);
    row.insert(QStringLiteral("assignPrimary"), driverId.isEmpty());
    // driverId is non-empty only when delivery.driver is set, which is what allows the dereference
    // in the second branch.
    row.insert(
        QStringLiteral("assignText"),
        driverId.isEmpty()
            ? page_words::text(QStringLiteral("giveToDriver"), in.wording)
            : page_words::text(QStringLiteral("driverChange"), in.wording,
                               {{"name", isolatedName(shortDriverName(delivery.driver->name, in.wording))}}));
    return row;
}

// Gives the calendar day in local time, so 23:30 UTC falls on the next day where the clock is one
// hour ahead. Absent, empty or unreadable text gives no date, which never equals today in
// boardMapInputs.
std::optional<QDate> localDateOf(const std::optional<QString>& text) {
    if (!text || text->isEmpty())
        return std::nullopt;
    QDateTime at = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(*text, Qt::ISODate);
    if (!at.isValid())
        return std::nullopt;
    return at.toLocalTime().date();
}

} // namespace

// A driver with an empty id reads the same as no driver, so such a delivery counts as unassigned
// throughout.
QString driverIdOf(const Delivery& delivery) {
    return delivery.driver ? delivery.driver->id : QString();
}

// The result holds copies, so changing them leaves the board as it was.
std::vector<Delivery> openDeliveries(const DeliveryBoard& board) {
    std::vector<Delivery> open;
    for (const Delivery& delivery : board.orders) {
        if (!deliveryIsClosed(delivery))
            open.push_back(delivery);
    }
    return open;
}

std::vector<BoardTab> boardTabs(const DeliveryBoard& board) {
    std::vector<BoardTab> tabs{BoardTab{}};
    QSet<QString> seen;
    int colour = 0;
    for (const Driver& driver : board.drivers) {
        // A repeated driver is skipped before colour++ runs, so duplicates leave no gap in the
        // indexes.
        if (seen.contains(driver.id))
            continue;
        seen.insert(driver.id);
        tabs.push_back(BoardTab{driver.id, driver.name, colour++});
    }
    for (const Delivery& delivery : openDeliveries(board)) {
        const QString id = driverIdOf(delivery);
        // Deliveries without a driver belong to the first tab, so they must not add one of their
        // own. The non-empty id also guarantees that delivery.driver is set for the name below.
        if (id.isEmpty() || seen.contains(id))
            continue;
        seen.insert(id);
        tabs.push_back(BoardTab{id, delivery.driver->name, colour++});
    }
    return tabs;
}

// The -1 also covers drivers who appear only on finished deliveries, since boardTabs looks at the
// board's drivers and the open deliveries.
int tabColourOf(const std::vector<BoardTab>& tabs, const QString& driverId) {
    if (driverId.isEmpty())
        return -1;
    for (const BoardTab& tab : tabs) {
        if (tab.id == driverId)
            return tab.colour;
    }
    return -1;
}

// An empty tab id selects the unassigned deliveries, because driverIdOf gives the empty string for
// them.
std::vector<Delivery> tabDeliveries(const DeliveryBoard& board, const QString& tab) {
    std::vector<Delivery> shown;
    for (const Delivery& delivery : openDeliveries(board)) {
        if (driverIdOf(delivery) == tab)
            shown.push_back(delivery);
    }
    if (!tab.isEmpty()) {
        // The stable sort keeps board order among equal stops, which includes the unnumbered ones
        // sharing kNoStop. Stops 2, none, 1 come out as 1, 2, none.
        std::stable_sort(shown.begin(), shown.end(), [](const Delivery& a, const Delivery& b) {
            return a.stop.value_or(kNoStop) < b.stop.value_or(kNoStop);
        });
    }
    return shown;
}

// Works on a copy and leaves the given board alone. With a run of C then A, C gets stop 1 and A
// stop 2. Deliveries outside the run keep their stop and pin, and a run entry whose id is not in
// board.orders has no effect.
DeliveryBoard reorderedBoard(const DeliveryBoard& board, const std::vector<Delivery>& run) {
    DeliveryBoard copy = board;
    for (Delivery& delivery : copy.orders) {
        for (std::size_t i = 0; i < run.size(); ++i) {
            if (run[i].id == delivery.id) {
                delivery.stop = static_cast<qint64>(i + 1);
                delivery.pinned = true;
                break;
            }
        }
    }
    return copy;
}

QVariantList boardTabRows(const BoardViewInput& in) {
    const std::vector<BoardTab> tabs = boardTabs(in.board);
    const std::vector<Delivery> open = openDeliveries(in.board);
    QVariantList rows;
    for (const BoardTab& tab : tabs) {
        // For the unassigned tab both sides are empty strings, so the same comparison counts the
        // deliveries without a driver.
        const auto count = std::count_if(open.begin(), open.end(),
                                         [&tab](const Delivery& d) { return driverIdOf(d) == tab.id; });
        const QString name = tab.id.isEmpty()
                                 ? deliveries_page_words::text(QStringLiteral("unassigned"), in.wording)
                                 : isolatedName(tab.name);
        rows << QVariantMap{{QStringLiteral("key"), tab.id.isEmpty() ? QStringLiteral("tab-unassigned")
                                                                     : QStringLiteral("tab-") + tab.id},
                            {QStringLiteral("id"), tab.id},
                            {QStringLiteral("label"),
                             page_words::text(QStringLiteral("tab"), in.wording,
                                              {{"name", name}, {"count", digits(in.wording, count)}})},
                            {QStringLiteral("colour"), colourText(driverColour(tab.colour))},
                            {QStringLiteral("selected"), tab.id == in.selectedTab}};
    }
    return rows;
}

// The order of the calls to line is the order on screen: returning and preparation notes, the
// suggest note, duty notes, then the auto note.
QVariantList boardNoteRows(const BoardViewInput& in) {
    QVariantList rows;
    auto line = [&rows](const QString& key, const QString& kind, const QString& text,
                        const QString& driver = {}) {
        rows << QVariantMap{{QStringLiteral("key"), key},
                            {QStringLiteral("kind"), kind},
                            {QStringLiteral("text"), text},
                            {QStringLiteral("driverId"), driver}};
    };
    // Returning drivers, then preparation prompts, worded as the assign-driver sheet words them.
    const QStringList notes = delivery_settings_words::boardNoteLines(in.board, in.wording);
    // This relies on boardNoteLines putting one line per returning driver first. With two
    // returning drivers and three lines, the keys are returning-0, returning-1 and prep-0. The
    // keys follow position, so a line that changes place is matched to another row.
    const qsizetype returning = static_cast<qsizetype>(in.board.returning.size());
    for (qsizetype at = 0; at < notes.size(); ++at)
        line(at < returning ? QStringLiteral("returning-%1").arg(at)
                            : QStringLiteral("prep-%1").arg(at - returning),
             QStringLiteral("info"), notes[at]);
    // The autoAssign flag overrides assignMode, so the suggest note and the auto note cannot both
    // appear.
    const QString mode = in.board.autoAssign ? QStringLiteral("auto") : in.board.assignMode;
    if (mode == u"suggest")
        line(QStringLiteral("suggest-note"), QStringLiteral("info"),
             page_words::text(QStringLiteral("suggestNote"), in.wording));
    bool warned = false;
    // An absent duty set means duty is unknown, and then neither duty note is made. An empty set
    // is different: it says nobody is on duty.
    if (in.onDuty) {
        const std::vector<Delivery> open = openDeliveries(in.board);
        for (const BoardTab& tab : boardTabs(in.board)) {
            if (tab.id.isEmpty() || in.onDuty->contains(tab.id))
                continue;
            const auto count = std::count_if(open.begin(), open.end(),
                                             [&tab](const Delivery& d) { return driverIdOf(d) == tab.id; });
            // Drivers off duty are named only while they still hold open deliveries.
            if (count == 0)
                continue;
            warned = true;
            line(QStringLiteral("off-duty-") + tab.id, QStringLiteral("warning"),
                 page_words::text(QStringLiteral("offDuty"), in.wording,
                                  {{"name", isolatedName(shortDriverName(tab.name, in.wording))},
                                   {"count", page_words::deliveryCount(count, in.wording)}}),
                 tab.id);
        }
        // The general note appears only when no driver was named above, since those warnings
        // already tell that the drivers are off duty.
        if (in.onDuty->isEmpty() && !warned)
            line(QStringLiteral("no-driver-on-duty"), QStringLiteral("info"),
                 page_words::text(QStringLiteral("noDriverOnDuty"), in.wording));
    }
    if (mode == u"auto")
        line(QStringLiteral("auto-note"), QStringLiteral("info"),
             page_words::text(QStringLiteral("autoNote"), in.wording));
    return rows;
}

// The cards come in the order tabDeliveries gives, and position counts along with them. The
// unassigned tab is not a run, so its cards carry no stop text or colour.
QVariantList boardCardRows(const BoardViewInput& in) {
    const std::vector<BoardTab> tabs = boardTabs(in.board);
    const bool run = !in.selectedTab.isEmpty();
    QVariantList rows;
    int position = 0;
    for (const Delivery& delivery : tabDeliveries(in.board, in.selectedTab))
        rows << cardRow(delivery, position++, run, tabs, in);
    return rows;
}

QVariantList boardFinishedRows(const DeliveryBoard& board, const QString& wording) {
    QVariantList rows;
    for (std::size_t i = 0; i < board.done.size() && i < 10; ++i) {
        const Delivery& delivery = board.done[i];
        const QString id = deliveryIdText(delivery);
        QStringList title{QStringLiteral("#") + localDigits(wording, id)};
        if (!delivery.name.isEmpty())
            title << delivery.name;
        QStringList subtitle{deliveryStatusWord(delivery, wording)};
        const QString address = addressLine(delivery);
        if (!address.isEmpty())
            subtitle << address;
        // A driver without a name is worded like no driver at all, so the subtitle never ends in
        // an empty part.
        subtitle << (delivery.driver && !delivery.driver->name.isEmpty()
                         ? isolatedName(delivery.driver->name)
                         : page_words::text(QStringLiteral("withoutDriver"), wording));
        rows << QVariantMap{{QStringLiteral("key"), QStringLiteral("finished-") + id},
                            {QStringLiteral("id"), id},
                            {QStringLiteral("title"), joined(title, wording)},
                            {QStringLiteral("subtitle"), joined(subtitle, wording)}};
    }
    return rows;
}

// Collects pins, route lines and driver markers for the map. freshDrivers and openPoints are
// appended to and not cleared here, so pass empty lists unless earlier points should stay.
DeliveryMapInputs boardMapInputs(const DeliveryBoard& board, const std::optional<LiveBoard>& live,
                                 const std::optional<QString>& highlighted,
                                 const std::optional<Delivery>& fixing, const platform::Clock& clock,
                                 std::vector<Geo>& freshDrivers, std::vector<Geo>& openPoints) {
    // Built once and matched anywhere in the status, whatever the case, so both "cancelled" and
    // "Rejected" keep a delivery off the map.
    static const QRegularExpression refused(QStringLiteral("cancel|declin|reject|refus"),
                                            QRegularExpression::CaseInsensitiveOption);
    const std::vector<BoardTab> tabs = boardTabs(board);
    DeliveryMapInputs inputs;
    const QDate today = QDateTime::fromMSecsSinceEpoch(clock.nowMs()).toLocalTime().date();
    // Holds the ids of board.orders, so that a delivery listed there and in board.done gets its
    // pin from board.orders alone.
    QSet<QString> among;
    for (const Delivery& delivery : board.orders)
        among.insert(deliveryIdText(delivery));
    auto pin = [&](const Delivery& delivery) {
        if (refused.match(delivery.status).hasMatch())
            return;
        const QString driverId = driverIdOf(delivery);
        MapPin shown{delivery, driverColour(tabColourOf(tabs, driverId)), std::nullopt, true};
        // Only a delivery with both a driver and a stop number gets a label.
        if (!driverId.isEmpty() && delivery.stop)
            shown.label = QString::number(*delivery.stop);
        inputs.pins.push_back(std::move(shown));
    };
    // Finished deliveries are pinned only if delivered today by the given clock, in local time.
    // They go into the list before the board's orders.
    for (const Delivery& delivery : board.done) {
        if (localDateOf(delivery.deliveredAt) == today && !among.contains(deliveryIdText(delivery)))
            pin(delivery);
    }
    for (const Delivery& delivery : board.orders)
        pin(delivery);
    if (live) {
        for (const LiveDriver& driver : live->drivers) {
            const QRgb colour = driverColour(tabColourOf(tabs, driver.id));
            for (const auto& leg : driver.legs) {
                // A line needs at least two points, so shorter legs are dropped.
                if (leg.size() > 1)
                    inputs.lines.push_back(MapLine{leg, colour});
            }
            // The legs are added before this check, so a driver without a position still has the
            // route drawn, but no marker.
            if (!driver.position)
                continue;
            // Either sign is enough: the driver's own stale flag or a position too old by the
            // clock. A stale driver still gets a marker but is left out of freshDrivers, so an old
            // position does not draw the camera.
            const bool stale = driver.stale || !positionIsFresh(driver, clock);
            inputs.drivers.push_back(MapDriver{driver.id, driver.name, *driver.position, colour, stale});
            if (!stale)
                freshDrivers.push_back(Geo{driver.position->lat, driver.position->lng, std::nullopt});
        }
    }
    // Points come from the open deliveries with a valid location; today's finished ones have pins
    // but add nothing here.
    for (const Delivery& delivery : openDeliveries(board)) {
        if (delivery.geo && delivery.geo->isValid())
            openPoints.push_back(*delivery.geo);
    }
    inputs.base = board.base.geo;
    inputs.selectedId = highlighted;
    inputs.placing = fixing;
    return inputs;
}

} // namespace brenvik
