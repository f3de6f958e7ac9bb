/*
 * Turns a stored order into the lines of a printed ticket. ticket reads the order, sorts the
 * table's columns into Fields once, and appends the sections in print order, awaiting itemLines,
 * totalLines and extraPairs one after another. Columns with a place of their own are recorded in
 * the shown set, which extraPairs uses to print what is left without repeating them. Item prices,
 * totals and the payment line appear in the full style alone, with the prices worked out by
 * OrderPricing while the ticket is made.
 */
#include "harlune_apps/order_apps/order_tickets.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/app_data/money_text.h"
#include "harlune_apps/app_data/order_pricing.h"
#include "harlune_apps/app_data/order_roles.h"
#include "harlune_apps/app_data/record_numbers.h"
#include "harlune_apps/orders/source_label.h"
#include "harlune_model/apps/spec_queries.h"
#include "platform/json/json_fields.h"

#include <QDate>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <deque>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>

Q_LOGGING_CATEGORY(lcOrderTickets, "harlune.apps.orders")

namespace harlune {

namespace {

// Stands in for a linked record that cannot be found or whose name is blank, so an old order can
// still be printed.
constexpr char kGoneTicketItem[] = "An item no longer on the menu";

QString lowerFieldId(const FieldSpec& field) {
    return platform::toQString(field.id).toLower();
}

// Looks for the parts anywhere in the lower-cased id, so "address" also fits "Delivery_Address".
// The parts themselves must be given in lower case or they cannot match.
bool fieldIdHasAny(const FieldSpec& field, std::initializer_list<const char*> parts) {
    const QString id = lowerFieldId(field);
    for (const char* part : parts)
        if (id.contains(QLatin1String(part)))
            return true;
    return false;
}

// The result points into the table's own field list, so it is valid only as long as that table
// stays unchanged. Null means no field passed the test.
template <typename Test>
const FieldSpec* firstTicketField(const TableSpec& table, Test test) {
    for (const FieldSpec& field : table.fields)
        if (test(field))
            return &field;
    return nullptr;
}

QString ticketText(const Json& value) {
    return platform::fields::trimmed(recordText(value));
}

// Lets callers ask for a field the table may not have: a null field reads as a null value. The
// static gives that case something lasting to refer to; otherwise the reference points into order,
// which must outlive it.
const Json& orderValue(const Json& order, const FieldSpec* field) {
    static const Json none;
    return field ? platform::fields::member(order, field->id.c_str()) : none;
}

// Pence of a price in ten-thousandths, halves away from zero.
qint64 penceOfFine(qint64 fine) {
    // 12350 gives 124 and 12349 gives 123. Negative amounts are rounded as positive ones and
    // negated afterwards, because integer division drops the fraction towards zero: adding 50 to
    // -12350 directly would give -123 and not -124.
    return fine >= 0 ? (fine + 50) / 100 : -((-fine + 50) / 100);
}

// The lines of a ticket as they are written: a text or pair whose text is blank is left out, and what is
// kept is trimmed.
class TicketLineWriter {
public:
    void text(const QString& text, TicketAlign align, bool bold = false,
              TicketSize size = TicketSize::normal) {
        const QString kept = platform::fields::trimmed(text);
        if (!kept.isEmpty())
            lines.push_back(TicketText{.text = kept, .align = align, .bold = bold, .size = size});
    }
    // The right side alone decides whether the pair is kept, so a label whose value is blank
    // leaves no line.
    void pair(const QString& left, const QString& right, bool bold = false,
              TicketSize size = TicketSize::normal) {
        const QString kept = platform::fields::trimmed(right);
        if (!kept.isEmpty())
            lines.push_back(TicketPair{.left = left, .right = kept, .bold = bold, .size = size});
    }
    void rule(bool heavy = false) { lines.push_back(TicketRule{.heavy = heavy}); }
    // Lines added here skip the blank test and the trimming; whoever built them has seen to that
    // or wants them as they are.
    void add(std::vector<TicketLine> more) {
        for (TicketLine& line : more)
            lines.push_back(std::move(line));
    }

    std::vector<TicketLine> lines;
};

} // namespace

// The notable fields of an orders table, each the first in field order that matches.
struct OrderTickets::Fields {
    // These pointers lead into the table passed to of() and are null where it has no such field.
    // Copies of Fields go to the helper coroutines, so the table has to outlive those as well.
    const FieldSpec* phone = nullptr;
    const FieldSpec* address = nullptr;
    const FieldSpec* postcode = nullptr;
    const FieldSpec* wantedTime = nullptr;
    const FieldSpec* notes = nullptr;
    const FieldSpec* payment = nullptr;
    const FieldSpec* total = nullptr;
    const FieldSpec* size = nullptr;
    const FieldSpec* platform = nullptr;
    const TableSpec* table = nullptr;
    // Fields printed in their own places, never among the extra pairs.
    std::set<std::string> shown;

    static Fields of(const TableSpec& table) {
        Fields found;
        found.table = &table;
        found.phone = firstTicketField(table, [](const FieldSpec& f) { return f.type == "phone"; });
        // Links are passed over because their value is a record id, which would be printed in
        // place of an address.
        found.address = firstTicketField(
            table, [](const FieldSpec& f) { return f.type != "link" && fieldIdHasAny(f, {"address"}); });
        found.postcode = firstTicketField(table, [](const FieldSpec& f) {
            return fieldIdHasAny(f, {"postcode", "post_code", "zip"});
        });
        found.wantedTime = firstTicketField(table, [](const FieldSpec& f) {
            return fieldIdHasAny(f, {"ready", "for_time", "pickup_time", "collect_at", "deliver_at"});
        });
        // Field order decides between the two tests: a long text "special_requests" that stands
        // before "notes" is taken, and "notes" then prints among the extra pairs.
        found.notes = firstTicketField(table, [](const FieldSpec& f) {
            return f.id == "notes" || (f.type == "longtext" && fieldIdHasAny(f, {"note", "request"}));
        });
        found.payment = firstTicketField(
            table, [](const FieldSpec& f) { return f.type == "choice" && fieldIdHasAny(f, {"payment"}); });
        found.total = OrderRoles::totalField(table);
        found.size = OrderRoles::sizeField(table);
        found.platform = firstTicketField(
            table, [](const FieldSpec& f) { return f.id == "platform" && f.type == "choice"; });

        // One field may fill several roles; the set takes it once.
        for (const FieldSpec* member : {found.phone, found.address, found.postcode, found.wantedTime,
                                        found.notes, found.payment, found.total, found.size, found.platform})
            if (member)
                found.shown.insert(member->id);
        // Type and table make up the ticket's heading, and status is not printed. The link test
        // looks at the field's id and its target together, so a field "seat" linked to
        // "dining_tables" counts. It has to stay in step with the search for atTable in ticket, or
        // a table would be printed twice or not at all.
        for (const FieldSpec& field : table.fields)
            if (field.id == "status" || field.id == "type" ||
                (field.type == "link" && platform::toQString(field.id + " " + field.link.value_or(""))
                                             .contains(u"table", Qt::CaseInsensitive)))
                found.shown.insert(field.id);
        return found;
    }
};

// "_no" goes before "order_no"; a value that is not a whole number counts as missing. ticket falls
// back to the record's id if both fail.
std::optional<qint64> orderNumberOf(const Json& order) {
    if (const std::optional<qint64> number = integerValue(platform::fields::member(order, "_no")))
        return number;
    return integerValue(platform::fields::member(order, "order_no"));
}

// The section named exactly "kitchen" overrides the style asked for; any other section, or none,
// leaves it.
TicketStyle OrderTickets::styleFor(const std::optional<QString>& section, TicketStyle style) {
    return section == QStringLiteral("kitchen") ? TicketStyle::kitchen : style;
}

// Shortens a date or a date with time to the form "5 Mar 18:30", dropping year and seconds. What
// does not fit the pattern, such as "in 20 minutes" or a time with a zone after it, comes back as
// entered apart from the trimming.
QString OrderTickets::when(const Json& value) {
    static const QRegularExpression moment(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::\\d{2}(?:\\.\\d{1,9})?)?)?\\z"));
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QString text = ticketText(value);
    const QRegularExpressionMatch m = moment.match(text);
    if (!m.hasMatch())
        return text;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The pattern checks digits only, so a month 13 or a 31 February gets this far. The test also
    // keeps the index into months within its twelve entries.
    if (!date.isValid())
        return text;
    QString written = QString::number(date.day()) + u' ' + QLatin1String(months[date.month() - 1]);
    // The date part is exactly 10 characters long, and the pattern lets nothing but a complete
    // time follow it, so a longer text has captures 4 and 5 filled.
    if (text.size() > 10) {
        if (m.captured(4).toInt() > 23 || m.captured(5).toInt() > 59)
            return text;
        written += u' ' + m.captured(4) + u':' + m.captured(5);
    }
    return written;
}

// Gives the name to print for a linked record. If the table is unknown or the value is not a whole
// number, there is nothing to look up and the value's own text is used. The arguments are taken by
// value because the coroutine still needs them after it has been suspended.
QCoro::Task<QString> OrderTickets::linkName(QString table, Json value) {
    const TableSpec* target = _data.spec().table(platform::toStdString(table));
    const std::optional<qint64> id = integerValue(value);
    if (!target || !id)
        co_return recordText(value);
    const std::optional<Json> record = co_await _data.row(table, *id, true);
    if (record) {
        const std::string label = SpecQueries::labelField(*target);
        const QString name = recordText(platform::fields::member(*record, label.c_str()));
        if (!platform::fields::trimmed(name).isEmpty())
            co_return name;
    }
    co_return QString::fromLatin1(kGoneTicketItem);
}

// Splits the amount without its sign, since the remainder of a negative number would be negative
// too. 1205 pence gives 12 and 5, padded to "12.05". The minus goes between currency and digits,
// so -1250 with "£" reads "£-12.50". A site without a currency gets the bare number.
QString OrderTickets::money(qint64 pence) const {
    const std::string* currency = _data.spec().siteValue("currency");
    const qint64 whole = (pence < 0 ? -pence : pence) / 100;
    const qint64 cents = (pence < 0 ? -pence : pence) % 100;
    return (currency ? platform::toQString(*currency) : QString()) +
           (pence < 0 ? QStringLiteral("-") : QString()) + QString::number(whole) + u'.' +
           QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
}

// Three sources are asked in turn: the card payment state, the order's payment choice, and last
// the label of where the order came from. The first that says something decides, so a card payment
// outranks a choice that still reads "unpaid".
std::optional<QString> OrderTickets::paymentLine(const Json& order, const Fields& fields,
                                                 const std::optional<QString>& label) const {
    const Json& pay = platform::fields::member(order, "pay");
    // A malformed state must not stop the ticket, so it is logged and treated as absent.
    if (!pay.is_null() && !pay.is_object())
        qCWarning(lcOrderTickets).noquote() << "order" << recordText(platform::fields::member(order, "id"))
                                            << "has a card payment state that is not a map; read as none";
    const QString state =
        pay.is_object() ? platform::fields::textForm(platform::fields::member(pay, "state")) : QString();
    // An authorized card counts as paid here, so nobody is told to collect the money again.
    if (state == u"paid" || state == u"authorized")
        return QStringLiteral("PAID BY CARD");
    if (state == u"refunded")
        return QStringLiteral("REFUNDED");

    const QString payment = ticketText(orderValue(order, fields.payment));
    // No payment choice is recorded. An order with a source label is taken as paid there; without
    // one nothing is known, and no payment line is printed.
    if (payment.isEmpty()) {
        if (!label)
            return std::nullopt;
        // The label may carry a reference after the name, which is cut off here: "Name #12" gives
        // "PAID ON NAME".
        const qsizetype reference = label->indexOf(QStringLiteral(" #"));
        return QStringLiteral("PAID ON ") + (reference < 0 ? *label : label->left(reference)).toUpper();
    }
    // Any choice that does not begin with "unpaid" is printed as it is, in capitals: "Cash"
    // becomes "CASH".
    if (!payment.startsWith(QStringLiteral("unpaid"), Qt::CaseInsensitive))
        return payment.toUpper();
    const Json& total = orderValue(order, fields.total);
    // A missing, non-numeric or zero total gives 0, and the line then says just "NOT PAID" without
    // a sum to take.
    const qint64 due = total.is_number() ? penceOf(total.get<double>()) : 0;
    if (due > 0)
        return QStringLiteral("NOT PAID: TAKE ") + money(due);
    return QStringLiteral("NOT PAID");
}

// Returns nothing if the table or the order does not exist. The order of the statements below is
// the order of the lines on paper.
QCoro::Task<std::optional<Ticket>> OrderTickets::ticket(QString table, qint64 id, TicketStyle style) {
    const AppSpec& spec = _data.spec();
    const TableSpec* orders = spec.table(platform::toStdString(table));
    if (!orders)
        co_return std::nullopt;
    const std::optional<Json> read = co_await _data.row(table, id, true);
    if (!read)
        co_return std::nullopt;
    const Json& order = *read;
    const Fields fields = Fields::of(*orders);
    const bool full = style == TicketStyle::full;
    // A setting the site lacks gives an empty text, which the writer leaves out, so the head of
    // the ticket has no blank lines.
    auto site = [&spec](const char* key) {
        const std::string* value = spec.siteValue(key);
        return value ? platform::toQString(*value) : QString();
    };
    TicketLineWriter out;

    if (full) {
        out.text(platform::toQString(spec.name), TicketAlign::center, true, TicketSize::tall);
        out.text(site("address"), TicketAlign::center);
        out.text(site("phone"), TicketAlign::center);
        out.rule(true);
    }
    const std::optional<QString> source = sourceLabel(order, orderValue(order, fields.platform));
    if (source)
        out.text(source->toUpper(), TicketAlign::center, true, TicketSize::tall);
    const qint64 number = orderNumberOf(order).value_or(id);
    out.text(QStringLiteral("ORDER #%1").arg(number), TicketAlign::center, true, TicketSize::big);

    // Eat-in orders at a table are headed by the table; any other service type is the heading.
    static const QRegularExpression eatIn(QStringLiteral("dine|table|eat.?in"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString type = ticketText(platform::fields::member(order, "type"));
    // The link must have a value as well as fit the name test, so an order without a table is
    // headed by its type.
    const FieldSpec* atTable = firstTicketField(*orders, [&order](const FieldSpec& f) {
        return f.type == "link" &&
               (platform::toQString(f.id).contains(u"table", Qt::CaseInsensitive) ||
                platform::toQString(f.link.value_or("")).contains(u"table", Qt::CaseInsensitive)) &&
               !platform::fields::member(order, f.id.c_str()).is_null();
    });
    QString heading = type.isEmpty() ? QStringLiteral("Order") : type;
    // With a table set, "Dine in" or no type gives "TABLE" and its name, while "Collection" stays
    // "COLLECTION". With neither table nor type the heading is "ORDER".
    if (atTable && (type.isEmpty() || eatIn.match(type).hasMatch())) {
        Json tableValue = platform::fields::member(order, atTable->id.c_str());
        const QString tableName = co_await _data.tableName(std::move(tableValue));
        heading = QStringLiteral("Table ") + tableName;
    }
    out.text(heading.toUpper(), TicketAlign::center, true, TicketSize::big);
    if (platform::fields::member(platform::fields::member(order, "accept"), "auto") == Json(true))
        out.text(QStringLiteral("Accepted automatically"), TicketAlign::center);
    out.lines.push_back(TicketGap{});
    out.pair(QStringLiteral("Placed"), when(platform::fields::member(order, "created_at")));
    // orderValue copes with a null field, but reading its label does not, hence the test.
    if (fields.wantedTime)
        out.pair(platform::toQString(fields.wantedTime->label), when(orderValue(order, fields.wantedTime)),
                 true, TicketSize::tall);
    if (full)
        if (const std::optional<QString> payment = paymentLine(order, fields, source))
            out.text(*payment, TicketAlign::center, true, TicketSize::tall);
    out.rule();

    const std::string labelField = SpecQueries::labelField(*orders);
    const QString label = ticketText(platform::fields::member(order, labelField.c_str()));
    out.text(label, TicketAlign::left, true, TicketSize::tall);
    if (full) {
        out.text(recordText(orderValue(order, fields.phone)), TicketAlign::left);
        out.text(recordText(orderValue(order, fields.address)), TicketAlign::left, true);
        out.text(recordText(orderValue(order, fields.postcode)), TicketAlign::left);
        // A pointer is used because the choice may change: "_distance_km" goes first and
        // "distance_km" is the fallback. A value that is not a number prints nothing; 2.34 prints
        // "2.3 km away".
        const Json* distance = &platform::fields::member(order, "_distance_km");
        if (distance->is_null())
            distance = &platform::fields::member(order, "distance_km");
        if (distance->is_number())
            out.text(QString::number(distance->get<double>(), 'f', 1) + QStringLiteral(" km away"),
                     TicketAlign::left);
    }
    // In the shorter style a blank label means nothing was written since the last rule, and a
    // second one would stand directly below it.
    if (!label.isEmpty() || full)
        out.rule();

    std::vector<TicketLine> items = co_await itemLines(table, order, fields, full);
    out.add(std::move(items));
    if (full) {
        std::vector<TicketLine> totals = co_await totalLines(table, order, fields);
        out.add(std::move(totals));
    }
    const QString notes = ticketText(orderValue(order, fields.notes));
    if (!notes.isEmpty()) {
        out.rule();
        out.text(QStringLiteral("NOTE: ") + notes, TicketAlign::left, true);
    }
    // The pairs are gathered before the rule is drawn, so an order without extra fields gets no
    // empty section.
    std::vector<TicketLine> extras = co_await extraPairs(order, fields, full);
    if (!extras.empty()) {
        out.rule();
        out.add(std::move(extras));
    }
    out.rule(true);
    out.text(QStringLiteral("Printed ") + when(platform::toStdString(_data.localStamp())),
             TicketAlign::center);
    if (full)
        out.text(QStringLiteral("Thank you!"), TicketAlign::center, true);
    Ticket made{.title = QStringLiteral("Order #%1").arg(number), .lines = std::move(out.lines)};
    co_return made;
}

QCoro::Task<std::vector<TicketLine>> OrderTickets::itemLines(QString table, Json order, Fields fields,
                                                             bool full) {
    // Unit prices by item table and record, taken in line order: two lines of one dish at different sizes
    // each keep their own price.
    std::map<std::pair<QString, qint64>, std::deque<double>> units;
    // Outside the full style the map stays empty, so the lookups below find nothing and the items
    // carry no price.
    if (full) {
        OrderPricing pricing(_data);
        QString pricedTable = table;
        std::optional<PriceLists> readForThisOrder;
        const std::vector<LineItem> priced =
            co_await pricing.lineItems(std::move(pricedTable), order, std::move(readForThisOrder));
        // Prices queue up per dish. If dish 7 is ordered at 8.00 and then at 10.00, its queue is
        // 8.00, 10.00, and the loop below takes them from the front. This depends on lineItems
        // giving the lines in the same order as that loop visits them.
        for (const LineItem& line : priced)
            units[{line.link, line.id}].push_back(line.unit);
    }
    // This size belongs to the order as a whole, so it is noted on each item. Any value containing
    // "large" counts, in upper or lower case.
    const bool large = fields.size && platform::fields::textForm(orderValue(order, fields.size))
                                          .contains(QStringLiteral("large"), Qt::CaseInsensitive);

    std::vector<TicketLine> lines;
    qint64 count = 0;
    for (const FieldSpec& field : fields.table->fields) {
        const Json& entries = platform::fields::member(order, field.id.c_str());
        if (field.type != "links" || !field.link || !entries.is_array())
            continue;
        const QString link = platform::toQString(*field.link);
        for (const Json& entry : entries) {
            // An entry is either an object with an id and details, or a bare id, which stands for
            // one piece.
            Json itemId = entry.is_object() ? platform::fields::member(entry, "id") : entry;
            const qint64 qty = entry.is_object() ? OrderRoles::lineQty(entry) : 1;
            QStringList choices;
            const Json& picked =
                platform::fields::member(platform::fields::member(entry, "_priced"), "choices");
            if (picked.is_array())
                for (const Json& choice : picked)
                    if (choice.is_object() && platform::fields::has(choice, "name"))
                        choices << recordText(platform::fields::member(choice, "name"));
            const QString note = ticketText(platform::fields::member(entry, "note"));

            TicketItem item{.qty = qty, .name = {}, .price = std::nullopt, .notes = {}};
            // An item whose id is not a whole number, or for which no price is left in the queue,
            // is still printed, just without a price.
            if (const std::optional<qint64> record = integerValue(itemId)) {
                const auto found = units.find({link, *record});
                if (found != units.end() && !found->second.empty()) {
                    // The line is multiplied in ten-thousandths and rounded once. Three at 2.345
                    // make 3 x 23450 = 70350, which is 704 pence; rounding the unit to 235 first
                    // would give 705.
                    const qint64 unitFine = tenThousandthsOf(found->second.front());
                    found->second.pop_front();
                    qint64 fine = 0;
                    // The builtin returns true on overflow. The price is then left out, so a
                    // wrapped number is not printed.
                    if (!__builtin_mul_overflow(unitFine, qty, &fine))
                        item.price = money(penceOfFine(fine));
                }
            }
            // link is needed again for the next entry, so a copy is moved away. itemId can be
            // given up here because the price lookup above is done with it.
            QString target = link;
            item.name = co_await linkName(std::move(target), std::move(itemId));
            // Avoids saying "Large" twice if the item's own choices already include it.
            if (large && !choices.contains(QStringLiteral("Large")))
                item.notes << QStringLiteral("Large");
            item.notes << choices;
            // A note that merely repeats the choices is dropped: with choices "Large" and "Extra
            // cheese", the note "Large, Extra cheese" adds nothing.
            if (!note.isEmpty() && note != choices.join(QStringLiteral(", ")))
                item.notes << note;
            count += qty;
            lines.push_back(std::move(item));
        }
    }
    // Quantities are counted, not lines: 2 of one dish and 1 of another give "3 items".
    if (count > 0)
        lines.push_back(TicketText{
            .text = QStringLiteral("%1 item%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s")),
            .align = TicketAlign::right});
    co_return lines;
}

// Prices the order anew and prints the sums. The stored total is used only when pricing gives no
// result, as the parts that make it up are then unknown.
QCoro::Task<std::vector<TicketLine>> OrderTickets::totalLines(QString table, Json order, Fields fields) {
    OrderPricing pricing(_data);
    std::optional<PriceLists> readForThisOrder;
    const std::optional<PricedOrder> priced =
        co_await pricing.priceOrder(std::move(table), order, std::move(readForThisOrder));
    TicketLineWriter out;
    const Json& stored = orderValue(order, fields.total);
    // Without a numeric stored total either, the code goes on and prints sums of zero.
    if (!priced && stored.is_number()) {
        out.rule();
        out.pair(QStringLiteral("TOTAL"), money(penceOf(stored.get<double>())), true, TicketSize::tall);
        co_return out.lines;
    }
    // An order none of whose lines has a price comes to nothing.
    const PricedOrder sums = priced.value_or(PricedOrder{});
    out.rule();
    out.pair(QStringLiteral("Subtotal"), money(penceOf(sums.items)));
    // The test is made on whole pence, the amount that would be printed, so a fee that comes to 0
    // pence gets no line.
    if (const qint64 fee = penceOf(sums.fee); fee > 0)
        out.pair(QStringLiteral("Delivery"), money(fee));
    // The discount is held as a positive amount and the minus is put before the currency, so 200
    // pence reads "-£2.00".
    if (const qint64 discount = penceOf(sums.discount); discount > 0)
        out.pair(QStringLiteral("Offers and points"), QStringLiteral("-") + money(discount));
    // The total is taken from the pricing result and not added up here from the printed lines.
    out.pair(QStringLiteral("TOTAL"), money(penceOf(sums.total)), true, TicketSize::tall);
    co_return out.lines;
}

// Prints the filled fields that have no place elsewhere on the ticket, in field order. The label
// field is tested separately because Fields does not put it in the shown set for being the label.
QCoro::Task<std::vector<TicketLine>> OrderTickets::extraPairs(Json order, Fields fields, bool full) {
    const std::string labelField = SpecQueries::labelField(*fields.table);
    std::vector<TicketLine> pairs;
    for (const FieldSpec& field : fields.table->fields) {
        const Json& value = platform::fields::member(order, field.id.c_str());
        const QString text = recordText(value);
        if (platform::fields::trimmed(text).isEmpty() || fields.shown.contains(field.id) ||
            field.id == labelField)
            continue;
        const std::string& type = field.type;
        // Links lists are the order's items, which itemLines prints. Leaving out money fields also
        // keeps sums off the shorter ticket.
        if (type == "links" || type == "yesno" || type == "image" || type == "money")
            continue;
        // Fields has the first phone field in its shown set already; this keeps further phone
        // numbers and email addresses off the shorter ticket.
        if (!full && (type == "phone" || type == "email"))
            continue;
        // As entered: the value is not trimmed here.
        QString right = text;
        // The stored value of a link is a record id, so the record's name is printed in its place.
        // Copies are made because value refers into order and must not be moved from.
        if (type == "link") {
            QString target = platform::toQString(field.link.value_or(""));
            Json linked = value;
            right = co_await linkName(std::move(target), std::move(linked));
        }
        pairs.push_back(TicketPair{.left = platform::toQString(field.label), .right = std::move(right)});
    }
    co_return pairs;
}

} // namespace harlune
