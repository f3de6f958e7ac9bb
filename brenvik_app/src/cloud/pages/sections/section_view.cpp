/*
 * Builds the content of the section home as plain variant maps from the section description and
 * the answers per app. sectionBlocks goes through the app entries and hands each to appBlock,
 * which sorts the order records into groups, counts them and turns them into cards through
 * orderCardView. The input's pointers are only read and must stay valid during the call, since
 * records are handled by address until their cards are built. The keys made here end up in the row
 * keys of SectionRows, so changing their form makes rows be replaced instead of updated.
 */
#include "brenvik_app/src/cloud/pages/sections/section_view.h"

#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/pages/sections/order_rules.h"
#include "brenvik_app/src/cloud/pages/sections/order_services.h"
#include "brenvik_app/src/cloud/pages/sections/section_api.h"
#include "brenvik_app/src/cloud/pages/sections/section_words.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>

#include <vector>

namespace brenvik {

namespace {

namespace fields = platform::fields;
namespace words = section_words;

// Bidirectional control characters are stripped, so text taken from the data cannot change the
// reading direction of the words it is joined with.
QString outsideText(const Json& value) {
    return withoutBidiControls(fields::textForm(value));
}

// An app's first ten finished records, in the order of the answer, become cards; for later ones no
// card is built.
constexpr int kFinishedShown = 10;

QString separatorOf(const QString& wording) {
    return QStringLiteral(" ") + listSeparatorOf(wording) + QStringLiteral(" ");
}

// The status stays in its raw form for the action and the key, while only the label is put into
// the chosen wording. Record 12 with status "ready" gets the key "set-12-ready".
QVariantMap actionView(const QString& wording, const QString& id, const QString& status) {
    return QVariantMap{{QStringLiteral("status"), status},
                       {QStringLiteral("label"), orderStatusWord(wording, status)},
                       {QStringLiteral("key"), QStringLiteral("set-") + id + u'-' + status}};
}

// Expects a list of pairs of label and value. Anything else gives an empty text, and entries that
// are not lists or are empty are skipped, which also keeps pair[0] valid.
QString detailsLine(const QString& wording, const Json& details) {
    QStringList pairs;
    if (!details.is_array())
        return {};
    for (const Json& pair : details) {
        if (!pair.is_array() || pair.empty())
            continue;
        const QString label = outsideText(pair[0]);
        // The comparison uses the raw label before it is translated, so it works the same in every
        // wording.
        if (label == QLatin1String("Payment"))
            continue;
        // A pair with a label alone is kept, with an empty value after the colon.
        const QString value = pair.size() > 1 ? outsideText(pair[1]) : QString();
        const QString lower = label.toLower();
        // Values under these labels are status-like words and go through orderStatusWord; other
        // values go through orderLineWords. The pair "Type", "pickup" takes the first way, "Note",
        // "ring twice" the second.
        const bool statusLike = lower == QLatin1String("type") || lower == QLatin1String("status") ||
                                lower == QLatin1String("section");
        pairs << orderStatusWord(wording, label) + QStringLiteral(": ") +
                     (statusLike ? orderStatusWord(wording, value) : orderLineWords(wording, value));
    }
    return pairs.join(separatorOf(wording));
}

// The count goes into the title, so a group of three reads like "In progress (3)". The header's
// content therefore changes whenever its number of cards does.
QVariantMap headerView(const QString& key, const QString& title, const QString& icon, bool red, qsizetype n,
                       const QString& wording, QVariantList cards) {
    return QVariantMap{
        {QStringLiteral("key"), key},
        {QStringLiteral("title"),
         title + QStringLiteral(" (") + localDigits(wording, QString::number(n)) + QStringLiteral(")")},
        {QStringLiteral("icon"), icon},
        {QStringLiteral("red"), red},
        {QStringLiteral("cards"), std::move(cards)}};
}

} // namespace

QString sectionOf(const Json* data) {
    if (!data)
        return QStringLiteral("manager");
    return outsideText(fields::member(*data, "section"));
}

// A list that is missing or not an array gives no statuses, and orderCardView then treats every
// status as the first one when it picks the tone.
QStringList shapeStatuses(const Json& app, const char* shape) {
    QStringList statuses;
    const Json& list = fields::member(fields::member(app, shape), "statuses");
    if (list.is_array()) {
        for (const Json& status : list)
            statuses << outsideText(status);
    }
    return statuses;
}

// Collects everything one card shows into a flat map, for orders and bookings alike; `statuses`
// must be those of the record's own shape. `dim` does more than mark the look: it also takes away
// the driver button.
QVariantMap orderCardView(const SectionViewInput& input, qint64 appId, const Json& record,
                          const QStringList& statuses, bool urgent, bool dim) {
    const QString& w = input.wording;
    const QString id = recordIdText(record);
    const QString table = recordText(record, "table");
    const QString status = recordText(record, "status");
    const bool closed = isClosedRecord(record);
    const bool awaiting = isAwaitingRecord(record);
    // The empty check matters for a record without an id, which would otherwise match the empty
    // busyOrder that stands for no running action.
    const bool busy = !input.busyOrder.isEmpty() && input.busyOrder == id;
    // The table is part of the key because ids can repeat between tables: order 12 gives
    // "order-orders-12", and a record 12 of another table gets a different key.
    QVariantMap card{
        {QStringLiteral("key"), QStringLiteral("order-") + table + u'-' + id},
        {QStringLiteral("id"), id},
        {QStringLiteral("table"), table},
        {QStringLiteral("app"), appId},
        {QStringLiteral("urgent"), urgent},
        {QStringLiteral("dim"), dim},
        {QStringLiteral("busy"), busy},
    };
    // A record with a null title is shown by its id instead, such as "#12".
    const bool hasTitle = !fields::member(record, "title").is_null();
    card.insert(QStringLiteral("title"), hasTitle ? orderLineWords(w, recordText(record, "title"))
                                                  : QStringLiteral("#") + localDigits(w, id));
    const bool hasCreated = !fields::member(record, "created").is_null();
    card.insert(QStringLiteral("age"),
                hasCreated ? orderAge(w, recordText(record, "created"), input.now) : QString());
    card.insert(QStringLiteral("ageKey"), QStringLiteral("order-age-") + id);
    card.insert(QStringLiteral("status"), status.isEmpty() ? QString() : orderStatusWord(w, status));
    // The tone depends on whether the record is still at the first listed status, so the order of
    // `statuses` matters here.
    const bool first = statuses.isEmpty() || status == statuses.first();
    card.insert(QStringLiteral("tone"), toneName(orderTone(status, first)));
    card.insert(QStringLiteral("stale"), recordFlag(record, "stale"));
    card.insert(QStringLiteral("staleText"), words::word(w, QStringLiteral("stale")));
    QVariantList badges;
    const QString paymentStatus = recordText(record, "payment_status");
    if (!paymentStatus.isEmpty())
        badges << orderStatusWord(w, paymentStatus);
    card.insert(QStringLiteral("badges"), badges);
    // Built once and shared by all cards. It searches for parts of words in the raw status, so
    // "Completed" matches through "complet" and "Out for delivery" through "out for". The
    // translated status text would not match.
    static const QRegularExpression handedOver(
        QStringLiteral("out for|on the way|deliver|done|complet|finish"),
        QRegularExpression::CaseInsensitiveOption);
    // All three conditions must hold: an open workspace, a delivery by type, and a status that
    // says the goods are on their way or finished.
    card.insert(QStringLiteral("evidence"),
                input.workspaceOpen &&
                    recordText(record, "type").contains(QLatin1String("deliver"), Qt::CaseInsensitive) &&
                    handedOver.match(status).hasMatch());
    card.insert(QStringLiteral("evidenceLabel"), words::word(w, QStringLiteral("evidence")));
    card.insert(QStringLiteral("acceptance"), awaiting);
    card.insert(QStringLiteral("acceptanceKey"), table + u'-' + id);
    const std::optional<Json> acceptance = recordAcceptance(record).toJson();
    card.insert(QStringLiteral("acceptanceRecord"),
                acceptance ? platform::toVariant(*acceptance) : QVariant());
    // Records from tables other than "orders" count as bookings. Payment is offered only for an
    // order that is neither closed nor awaiting.
    card.insert(QStringLiteral("booking"), table != QLatin1String("orders"));
    card.insert(QStringLiteral("payment"), !closed && !awaiting && table == QLatin1String("orders"));
    card.insert(QStringLiteral("phone"), customerPhone(record));
    card.insert(QStringLiteral("paymentState"), platform::toVariant(fields::member(record, "payment_state")));
    // The call button reads the order itself: whether the engine can call about it, its items and customer.
    card.insert(QStringLiteral("problemCall"), input.managesWebsite);
    // The whole record is copied into the card only when the call can be offered. Any change in
    // the record then also makes the card's data differ on the next refresh.
    card.insert(QStringLiteral("problemOrder"),
                input.managesWebsite ? platform::toVariant(record) : QVariant());
    const QString type = recordText(record, "type");
    card.insert(QStringLiteral("kind"), type.isEmpty() ? QString() : orderStatusWord(w, type));
    card.insert(QStringLiteral("auto"), recordFlag(record, "auto"));
    card.insert(QStringLiteral("autoText"), words::word(w, QStringLiteral("auto")));
    QVariantList items;
    const Json& lines = fields::member(record, "items");
    if (lines.is_array()) {
        for (const Json& line : lines) {
            // A line with quantity 2 reads "2 × " followed by its name.
            items << localDigits(w, outsideText(fields::member(line, "qty"))) + QStringLiteral(" × ") +
                         orderLineWords(w, outsideText(fields::member(line, "name")));
        }
    }
    card.insert(QStringLiteral("items"), items);
    const QString notes = recordText(record, "notes");
    // Notes made of blanks alone count as none; other notes keep their own spacing.
    card.insert(QStringLiteral("notes"), fields::trimmed(notes).isEmpty() ? QString() : notes);
    card.insert(QStringLiteral("details"), detailsLine(w, fields::member(record, "details")));
    // Cards in the paying and finished groups are built with `dim`, so they offer no driver even
    // when the record itself is not closed.
    const bool driverButton = isDeliveryRecord(record) && !dim && !closed;
    card.insert(QStringLiteral("driverButton"), driverButton);
    card.insert(QStringLiteral("driverKey"), QStringLiteral("assign-driver-") + id);
    const Json& driver = fields::member(record, "driver");
    const QString driverId = fields::trimmed(outsideText(fields::member(driver, "id")));
    QString driverLabel = words::word(w, QStringLiteral("assign"));
    // A driver counts as assigned only with an id that is not blank. A driver object without one
    // still gets the text for assigning.
    if (driver.is_object() && !driverId.isEmpty()) {
        driverLabel = words::fill(w, QStringLiteral("driver"),
                                  {shortDriverName(outsideText(fields::member(driver, "name")), w)});
    }
    card.insert(QStringLiteral("driverLabel"), driverLabel);
    const QStringList actions = orderActions(record, statuses);
    QVariantList more;
    // The first action becomes the main button and the rest go into the menu: three actions give
    // one button and two entries. The loop starts at 1 and the size is signed, so an empty list is
    // skipped.
    for (qsizetype at = 1; at < actions.size(); ++at)
        more << actionView(w, id, actions[at]);
    card.insert(QStringLiteral("more"), more);
    card.insert(QStringLiteral("moreKey"), QStringLiteral("set-") + id + QStringLiteral("-more"));
    card.insert(QStringLiteral("moreTip"), words::word(w, QStringLiteral("more")));
    if (!actions.isEmpty()) {
        QVariantMap main = actionView(w, id, actions.first());
        // Replaces the plain status word from actionView with the "mark" text around it, while
        // status and key stay the same.
        main.insert(QStringLiteral("label"),
                    words::fill(w, QStringLiteral("mark"), {orderStatusWord(w, actions.first())}));
        card.insert(QStringLiteral("action"), main);
    }
    // Without actions the card has no "action" entry at all, so this flag has to be checked before
    // reading it.
    card.insert(QStringLiteral("hasAction"), !actions.isEmpty());
    return card;
}

// Works in a fixed order: check for an answer, gather and filter the records, count the waiting
// ones, sort into groups, then build columns and bookings. The heading is left empty for a single
// app, and fromBlocks then makes no heading row.
QVariantMap appBlock(const SectionViewInput& input, const Json& app, bool several) {
    const QString& w = input.wording;
    const QString section = sectionOf(input.data);
    const QString separator = separatorOf(w);
    const qint64 appId = appIdOf(app);
    const QString idText = QString::number(appId);
    QVariantMap block{{QStringLiteral("app"), appId},
                      {QStringLiteral("heading"),
                       several ? orderLineWords(w, outsideText(fields::member(app, "name"))) : QString()}};
    // Without a map the iterator is a default one that must not be compared. The check below tests
    // the pointer first and so never reaches the comparison in that case.
    const auto answered = input.byApp ? input.byApp->find(appId) : std::map<qint64, Json>::const_iterator();
    if (!input.byApp || answered == input.byApp->end()) {
        // An app without an answer gets a short block with only app, heading and loading; the
        // other entries must not be expected in it.
        block.insert(QStringLiteral("loading"), true);
        return block;
    }
    block.insert(QStringLiteral("loading"), false);
    const Json& answer = answered->second;
    // These tell what the app entry offers, not what the answer holds, so an app that takes orders
    // shows its summary even with no order in the answer.
    const bool hasOrders = !fields::member(app, "orders").is_null();
    const bool hasBookings = !fields::member(app, "bookings").is_null();
    const QStringList orderStatuses = shapeStatuses(app, "orders");
    const QStringList bookingStatuses = shapeStatuses(app, "bookings");

    // Points into the answer instead of copying records, so the answer must not change while the
    // block is built.
    std::vector<const Json*> orders;
    const Json& listed = fields::member(answer, "orders");
    if (listed.is_array()) {
        for (const Json& record : listed) {
            // A driver sees only orders whose title or details mention "deliver" in any letter
            // case, such as "Delivery" or "delivered".
            if (section == QLatin1String("driver")) {
                const QString text =
                    recordText(record, "title") + u' ' + outsideText(fields::member(record, "details"));
                if (!text.contains(QLatin1String("deliver"), Qt::CaseInsensitive))
                    continue;
            }
            orders.push_back(&record);
        }
    }
    const bool manager = section == QLatin1String("manager");
    const bool tabs = manager && hasOrders;
    if (manager) {
        // Counted before the list is cut down to the shown tab, so each tab's label can tell of
        // waiting orders on the other one. After the cut, one of the two counts would always be 0.
        qint64 waitingAway = 0, waitingAtTable = 0;
        for (const Json* record : orders) {
            if (acceptanceState(*record) == QLatin1String("waiting"))
                ++(isAtTable(*record) ? waitingAtTable : waitingAway);
        }
        QString deliveries = words::word(w, QStringLiteral("deliveries"));
        if (waitingAway > 0)
            deliveries += words::fill(w, QStringLiteral("waitingSuffix"), {QString::number(waitingAway)});
        QString tables = words::word(w, QStringLiteral("tables"));
        if (waitingAtTable > 0)
            tables += words::fill(w, QStringLiteral("waitingSuffix"), {QString::number(waitingAtTable)});
        block.insert(QStringLiteral("deliveriesLabel"), deliveries);
        block.insert(QStringLiteral("tablesLabel"), tables);
        // Keeps the table orders when showTables is set and the others when it is not. The
        // summary, groups and empty note below therefore cover only the chosen tab.
        std::erase_if(orders, [&](const Json* record) { return isAtTable(*record) != input.showTables; });
    }
    block.insert(QStringLiteral("tabs"), tabs);
    block.insert(QStringLiteral("showTables"), input.showTables);

    QVariantList todo, going, paying, finished;
    qsizetype finishedCount = 0;
    for (const Json* record : orders) {
        // Finished is decided first: a refunded order goes to the finished group even when its
        // status is still open or it is marked stale.
        const bool done = isFinishedStatus(section, recordText(*record, "status")) ||
                          recordText(*record, "payment_status") == QLatin1String("refunded");
        if (done) {
            if (finishedCount < kFinishedShown)
                finished << orderCardView(input, appId, *record, orderStatuses, false, true);
            ++finishedCount;
            continue;
        }
        const QString state = acceptanceState(*record);
        // Stale is tested before payment, so a stale order that waits for its payment lands in the
        // urgent group and not among the paying ones.
        if (state == QLatin1String("waiting") || recordFlag(*record, "stale"))
            todo << orderCardView(input, appId, *record, orderStatuses, true, false);
        else if (state == QLatin1String("payment"))
            paying << orderCardView(input, appId, *record, orderStatuses, false, true);
        else
            going << orderCardView(input, appId, *record, orderStatuses, false, false);
    }
    block.insert(QStringLiteral("hasOrders"), hasOrders);
    if (hasOrders) {
        QStringList parts;
        if (!todo.isEmpty())
            parts << words::count(w, QStringLiteral("needAction"), todo.size());
        // The counts in progress and finished are always shown, even at zero, while the other two
        // appear only when there are any. Two urgent and three finished orders give "2 need
        // action", "0 in progress" and "3 finished".
        parts << words::count(w, QStringLiteral("inProgress"), going.size());
        if (!paying.isEmpty())
            parts << words::count(w, QStringLiteral("waitingPayment"), paying.size());
        parts << words::count(w, QStringLiteral("finished"), finished.size());
        block.insert(QStringLiteral("summary"), parts.join(separator));
        block.insert(QStringLiteral("summaryKey"), QStringLiteral("orders-summary-") + idText);
        // Finished orders do not count here, so the empty note can stand above a column of
        // finished ones.
        const bool noOpen = todo.isEmpty() && going.isEmpty() && paying.isEmpty();
        block.insert(QStringLiteral("empty"), noOpen);
        block.insert(QStringLiteral("emptyTitle"), words::word(w, QStringLiteral("noOrders")));
        block.insert(QStringLiteral("emptyText"), words::word(w, QStringLiteral("noOrdersText")));
        QVariantList columns;
        if (!todo.isEmpty())
            columns << QVariantMap{
                {QStringLiteral("groups"),
                 QVariantList{headerView(QStringLiteral("todo-") + idText,
                                         words::word(w, QStringLiteral("todo")), QStringLiteral("error"),
                                         true, todo.size(), w, todo)}}};
        QVariantList middle;
        if (!going.isEmpty())
            middle << headerView((todo.isEmpty() ? QStringLiteral("todo-") : QStringLiteral("going-")) +
                                     idText,
                                 words::word(w, QStringLiteral("going")), QStringLiteral("bolt"), false,
                                 going.size(), w, going);
        if (!paying.isEmpty())
            middle << headerView(QStringLiteral("paying-") + idText, words::word(w, QStringLiteral("paying")),
                                 QStringLiteral("timer"), false, paying.size(), w, paying);
        // Going and paying share one column, so there are at most three, and an empty one is left
        // out. The layout choice below depends on how many are left as well as on the width.
        if (!middle.isEmpty())
            columns << QVariantMap{{QStringLiteral("groups"), middle}};
        if (!finished.isEmpty())
            columns << QVariantMap{
                {QStringLiteral("groups"),
                 QVariantList{headerView(
                     QStringLiteral("done-") + idText,
                     words::word(w, manager ? QStringLiteral("finishedToday") : QStringLiteral("earlier")),
                     QStringLiteral("check"), false, finished.size(), w, finished)}}};
        block.insert(QStringLiteral("columns"), columns);
        block.insert(QStringLiteral("sideBySide"), columnsSideBySide(int(columns.size()), input.width));
    }

    const Json& bookings = fields::member(answer, "bookings");
    const bool anyBookings = bookings.is_array() && !bookings.empty();
    // Bookings in the answer are always shown. Without any, the part appears only for an app that
    // takes bookings but no orders, so an app with both does not show an empty bookings part under
    // its orders.
    const bool showBookings = anyBookings || (hasBookings && !hasOrders);
    block.insert(QStringLiteral("showBookings"), showBookings);
    if (showBookings) {
        const Json& title = fields::member(fields::member(app, "bookings"), "title");
        block.insert(QStringLiteral("bookingsTitle"), title.is_null()
                                                          ? words::word(w, QStringLiteral("bookings"))
                                                          : orderStatusWord(w, outsideText(title)));
        block.insert(QStringLiteral("bookingsKey"), QStringLiteral("bookings-") + idText);
        block.insert(QStringLiteral("bookingsEmpty"), !anyBookings);
        block.insert(QStringLiteral("noBookings"), words::word(w, QStringLiteral("noBookings")));
        block.insert(QStringLiteral("noBookingsText"), words::word(w, QStringLiteral("noBookingsText")));
        QVariantList cards;
        if (anyBookings) {
            for (const Json& booking : bookings) {
                // Finished bookings are left out altogether, unlike finished orders, which get a
                // group of their own.
                if (!isFinishedStatus(section, recordText(booking, "status")))
                    cards << orderCardView(input, appId, booking, bookingStatuses, false, false);
            }
        }
        block.insert(QStringLiteral("bookingCards"), cards);
    }
    return block;
}

// Gives an empty list while there is no data or when "apps" is not an array. Headings appear only
// with two or more apps, since one app needs no name to tell it apart.
QVariantList sectionBlocks(const SectionViewInput& input) {
    QVariantList blocks;
    if (!input.data)
        return blocks;
    const Json& apps = fields::member(*input.data, "apps");
    if (!apps.is_array())
        return blocks;
    for (const Json& app : apps)
        blocks << appBlock(input, app, apps.size() > 1);
    return blocks;
}

} // namespace brenvik
