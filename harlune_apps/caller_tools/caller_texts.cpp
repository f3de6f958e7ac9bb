/*
 * Turns records, changes and totals into short English phrases for an assistant that speaks to a
 * caller. The text functions share a few helpers: sentenceName words a field, shownValue a value,
 * and itemsText an item list by looking names up in the linked table. callerView drops identifying
 * fields before the record is described, then rewrites the ids in the finished text. fillResource
 * works the other way, putting what was heard into a booking's values. The functions that read
 * data are coroutines and take their records and strings by value, so these outlive a suspension;
 * the AppData reference must stay valid until the task ends.
 */
#include "harlune_apps/caller_tools/caller_texts.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/booking_shape.h"
#include "harlune_apps/app_data/money_text.h"
#include "harlune_apps/app_data/order_facts.h"
#include "harlune_apps/app_data/record_search.h"
#include "harlune_apps/app_data/site_pay.h"
#include "harlune_apps/caller_tools/caller_proof.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/llm/day_words.h"
#include "platform/json/json_fields.h"

#include <QDate>
#include <QRegularExpression>

#include <cstdlib>
#include <map>

namespace harlune {

namespace {

using platform::toQString;
using platform::fields::member;
using platform::fields::textForm;

// Five-thousandths of a unit, in the ten-thousandths amounts are read as: below it a total "stays".
constexpr qint64 kTotalMoves = 50;

// Null when the table has no field of that id; the callers then fall back to the bare key or plain
// text.
const FieldSpec* callerFieldOf(const TableSpec& table, const QString& id) {
    return table.fieldNamed(platform::toStdString(id));
}

// A field as a sentence names it: its label (or the key), lower-cased, the first "your " taken out.
QString sentenceName(const TableSpec& table, const QString& key, bool dropBrackets) {
    const FieldSpec* field = callerFieldOf(table, key);
    QString name = field ? toQString(field->label) : key;
    if (dropBrackets) {
        // Greedy, so it cuts from the first opening bracket to the last closing one: "Time
        // (today)" becomes "Time".
        static const QRegularExpression brackets(QStringLiteral("\\s*\\(.*\\)"));
        name.remove(brackets);
    }
    name = name.toLower();
    // Searched after lower-casing, so "Your name" gives "name". The 5 removed characters are the
    // word and its space.
    const qsizetype your = name.indexOf(QStringLiteral("your "));
    if (your >= 0)
        name.remove(your, 5);
    return name;
}

QString signOf(const AppSpec& spec) {
    const std::string* currency = spec.siteValue("currency");
    return currency ? toQString(*currency) : QString();
}

// An amount held as ten-thousandths, written as money in whole pence.
QString moneyOfTenThousandths(const AppSpec& spec, qint64 amount) {
    // Rounds half a penny away from zero. Integer division truncates towards zero, so negative
    // amounts are negated first: 12350 gives 124 pence and -12350 gives -124.
    const qint64 pence = amount >= 0 ? (amount + 50) / 100 : -((-amount + 50) / 100);
    return formatMoney(double(pence) / 100.0, signOf(spec));
}

// The "null" and empty results are signals as well as text: changesMade checks for both and then
// leaves out the old value.
QString shownValue(const FieldSpec* field, const Json& value) {
    if (value.is_null())
        return QStringLiteral("null");
    if (field && field->type == "date")
        return shortDay(textForm(value));
    if (field && field->type == "links" && field->link)
        return QString();
    return textForm(value);
}

} // namespace

const FieldSpec* itemsField(const TableSpec& table) {
    for (const FieldSpec& field : table.fields)
        if (field.type == "links" && field.qty && field.link && !field.link->empty())
            return &field;
    return nullptr;
}

// The label field is included whatever its type; the other fields must be text. CallerProof::of
// matches a said name against these fields and callerView hides them, so a new word in the pattern
// changes both what can prove a caller and what is withheld.
std::set<std::string> nameFields(const TableSpec& table) {
    static const QRegularExpression personWords(
        QStringLiteral("name|parent|guardian|customer|guest|student|patient|booker|contact"),
        QRegularExpression::CaseInsensitiveOption);
    std::set<std::string> ids{SpecQueries::labelField(table)};
    for (const FieldSpec& field : table.fields)
        if (field.type == "text" &&
            personWords.match(toQString(field.id) + u' ' + toQString(field.label)).hasMatch())
            ids.insert(field.id);
    return ids;
}

QString shortDay(const QString& text) {
    QDate day = QDate::fromString(text, Qt::ISODate);
    if (!day.isValid()) {
        const QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
        if (moment.isValid())
            day = moment.date();
    }
    // Text that is neither a date nor a date-time comes back untouched, so free text in a date
    // field still shows.
    if (!day.isValid())
        return text;
    static const char* const weekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Qt counts weekdays from Monday as 1 and months from 1, hence the minus ones: 2026-04-01 has
    // weekday 3 and month 4, giving "Wed 1 Apr". The fixed tables keep the names English in every
    // locale.
    return QStringLiteral("%1 %2 %3")
        .arg(QLatin1String(weekdays[day.dayOfWeek() - 1]))
        .arg(day.day())
        .arg(QLatin1String(months[day.month() - 1]));
}

QString clockText(const QDateTime& time) {
    return QStringLiteral("%1:%2")
        .arg(time.time().hour(), 2, 10, QLatin1Char('0'))
        .arg(time.time().minute(), 2, 10, QLatin1Char('0'));
}

QCoro::Task<QString> changesMade(AppData& data, QString table, Json before, Json after, QStringList changed) {
    const TableSpec& spec = data.tableOf(table);
    QStringList phrases;
    for (const QString& key : changed) {
        const FieldSpec* field = callerFieldOf(spec, key);
        const QString name = sentenceName(spec, key, true);
        const Json& newValue = member(after, platform::toStdString(key).c_str());
        // Item lists are told by their new content only. They need a lookup in the linked table,
        // which shownValue cannot do.
        if (field && field->type == "links" && field->link) {
            const QString items = co_await itemsText(data, *field, newValue);
            phrases << QStringLiteral("the ") + name + QStringLiteral(" to ") + items;
            continue;
        }
        const QString oldText = shownValue(field, member(before, platform::toStdString(key).c_str()));
        const QString newText = shownValue(field, newValue);
        // There are three forms. With an old value and a new one of at most 80 characters, both
        // are told; a longer new value leaves just the field's name; without an old value the new
        // one is quoted, as in: the notes to "no nuts". The three-argument arg() fills the places
        // in one pass, so a "%1" inside a stored value is not expanded again.
        if (!oldText.isEmpty() && oldText != QStringLiteral("null") && newText.size() <= 80)
            phrases << QStringLiteral("the %1 from %2 to %3").arg(name, oldText, newText);
        else if (newText.size() > 80)
            phrases << QStringLiteral("the ") + name;
        else
            phrases << QStringLiteral("the %1 to \"%2\"").arg(name, newText);
    }
    co_return phrases.join(QStringLiteral(", "));
}

// Works from the planned value alone, so no old value is told. Unlike changesMade it keeps the
// label's brackets and words dates with spokenDate.
QString plannedChange(const TableSpec& table, const QString& field, const Json& value) {
    const FieldSpec* spec = callerFieldOf(table, field);
    QString text = textForm(value);
    if (spec && spec->type == "date")
        text = spokenDate(text);
    return QStringLiteral("the ") + sentenceName(table, field, false) + QStringLiteral(" to ") + text;
}

QString totalText(const AppSpec& spec, double before, double after, bool would) {
    const qint64 from = tenThousandthsOf(before);
    const qint64 to = tenThousandthsOf(after);
    const qint64 difference = to - from;
    // Compared as whole ten-thousandths, so floating-point noise does not count as a change. A
    // difference of 40 stays; one of 50 is told and rounds to a full penny, so the amount "more"
    // or "less" is never zero.
    if (std::llabs(difference) < kTotalMoves)
        return QStringLiteral("\nThe total ") +
               (would ? QStringLiteral("stays") : QStringLiteral("is unchanged")) + QStringLiteral(" (") +
               moneyOfTenThousandths(spec, to) + QStringLiteral(").");
    QString card;
    // Card payment is mentioned only when the site has a pay table and online payment is set; the
    // table's id completes the tool name the assistant is given.
    if (const TableSpec* payTable = SitePay::of(spec); payTable && !spec.payOnline().empty())
        card = QStringLiteral(", or by card with a texted link (text_pay_") + toQString(payTable->id) +
               QStringLiteral(")");
    // The direction goes into the word, so the amount is always passed on as positive.
    const QString moved = difference > 0 ? moneyOfTenThousandths(spec, difference) + QStringLiteral(" more")
                                         : moneyOfTenThousandths(spec, -difference) + QStringLiteral(" less");
    // With would set: "The total would go from £10 to £12.50 (£2.50 more)". Without it: "The total
    // was £10 and is now £12.50 (£2.50 more)".
    return QStringLiteral("\nThe total ") + (would ? QStringLiteral("would go") : QStringLiteral("was")) +
           u' ' + (would ? QStringLiteral("from ") : QString()) + moneyOfTenThousandths(spec, from) + u' ' +
           (would ? QStringLiteral("to") : QStringLiteral("and is now")) + u' ' +
           moneyOfTenThousandths(spec, to) + QStringLiteral(" (") + moved +
           QStringLiteral("): tell the caller. It is paid when they collect or receive it") + card +
           QStringLiteral(".");
}

QCoro::Task<QString> itemsText(AppData& data, FieldSpec field, Json items) {
    std::map<qint64, QString> names;
    const QString linked = toQString(field.link.value_or(std::string()));
    // The linked rows are read once and indexed by id, instead of one query per item. An unknown
    // table leaves the index empty, and a row beyond the limit of 5000 is not in it; such items
    // are still listed, under the plain word "item".
    if (const TableSpec* target = data.spec().table(field.link.value_or(std::string()))) {
        const std::string label = SpecQueries::labelField(*target);
        const AppData::RowsOptions options{.limit = 5000, .manager = true};
        const std::vector<Json> rows = co_await data.rows(linked, options);
        for (const Json& row : rows)
            if (const Json& id = member(row, "id"); id.is_number_integer())
                names[id.get<qint64>()] = textForm(member(row, label.c_str()));
    }
    QStringList phrases;
    // Anything but an array yields an empty text, and entries that are not objects are skipped. If
    // id 3 is Soup and id 9 is unknown, quantities 2 and null give "2 Soup and 1 item".
    if (items.is_array())
        for (const Json& item : items) {
            if (!item.is_object())
                continue;
            const Json& qty = member(item, "qty");
            const QString count = qty.is_null() ? QStringLiteral("1") : textForm(qty);
            QString name = QStringLiteral("item");
            if (const Json& id = member(item, "id"); id.is_number_integer())
                if (const auto found = names.find(id.get<qint64>()); found != names.end())
                    name = found->second;
            phrases << count + u' ' + name;
        }
    if (phrases.size() <= 1)
        co_return phrases.join(QString());
    const QString last = phrases.takeLast();
    co_return phrases.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QString idTag(qint64 id) {
    return QStringLiteral("[id %1: for the tools only, never say it]").arg(id);
}

QCoro::Task<QString> callerView(AppData& data, QString table, Json record, bool withId) {
    const TableSpec& spec = data.tableOf(table);
    const std::set<std::string> names = nameFields(spec);
    // Compared by address below, so it has to point into the fields of this same table object, not
    // of a copy.
    const FieldSpec* postcode = CallerProof::field(spec);
    const TableSpec* orders = StaffAccess(data.spec()).ordersTable();
    const bool isOrders = orders && orders->id == spec.id;
    const std::optional<BookingShape> shape = BookingShape::of(data.spec(), spec);
    static const QRegularExpression address(QStringLiteral("address"),
                                            QRegularExpression::CaseInsensitiveOption);

    Json shown = Json::object();
    // Kept even when the id is not to be shown: the description's "id N" line start is found and
    // replaced further down.
    shown["id"] = member(record, "id");
    for (const FieldSpec& field : spec.fields) {
        // One reason is enough to hide a field. Addresses are recognised by the field's id, not
        // its label, and time fields are hidden only in the orders table.
        const bool hidden = names.count(field.id) || &field == postcode || field.type == "phone" ||
                            field.type == "email" || address.match(toQString(field.id)).hasMatch() ||
                            (isOrders && field.type == "time");
        // A status is shown even if it is for managers only, since the caller may ask how things
        // stand. A booking table can name its status field differently, so the shape is asked too.
        const bool status =
            field.id == "status" || (shape && shape->statusField && shape->statusField->id == field.id);
        if (hidden || (field.managerOnly && !status))
            continue;
        if (record.is_object() && record.contains(field.id))
            shown[field.id] = record[field.id];
    }
    std::vector<Json> rows{shown};
    const QString described = co_await OrderFacts::describeRows(data, table, std::move(rows));
    QStringList lines = described.split(u'\n');
    // Matches "id 7 · " before further text or a bare "id 7" filling the line. Without withId, "id
    // 7 · New" becomes "New"; with it, the tag and a space come before "New", and a bare line gets
    // the tag without the space. Other lines stay as they are.
    static const QRegularExpression lineStart(QStringLiteral("^id (\\d+)( · |$)"));
    for (QString& line : lines) {
        const QRegularExpressionMatch start = lineStart.match(line);
        if (!start.hasMatch())
            continue;
        const bool bare = start.captured(2).isEmpty();
        QString replacement;
        if (withId)
            replacement = idTag(start.captured(1).toLongLong()) + (bare ? QString() : QStringLiteral(" "));
        line.replace(0, start.capturedLength(), replacement);
    }
    co_return lines.join(u'\n');
}

QCoro::Task<Json> fillResource(AppData& data, QString table, Json values, QStringList heard) {
    const TableSpec* spec = data.spec().table(platform::toStdString(table));
    if (!spec || heard.isEmpty())
        co_return values;
    const std::optional<BookingShape> shape = BookingShape::of(data.spec(), *spec);
    if (!shape)
        co_return values;
    RecordSearch search(data);
    const std::string link = shape->resourceLink.id;
    // The order of the attempts sets the priority: a match in the last sentence replaces even a
    // resource already in the values, an existing value comes next, and all sentences together are
    // searched only when the link is blank.
    const std::optional<QString> last = co_await search.matchRecord(*shape, heard.last());
    if (last) {
        // Values that are not an object are replaced by an empty one, so the link can be set by
        // key.
        Json filled = values.is_object() ? values : Json::object();
        filled[link] = platform::toStdString(*last);
        co_return filled;
    }
    if (!platform::fields::trimmed(textForm(member(values, link.c_str()))).isEmpty())
        co_return values;
    // Joined by line breaks so that the words of separate sentences do not run together.
    const std::optional<QString> any = co_await search.matchRecord(*shape, heard.join(u'\n'));
    if (!any)
        co_return values;
    Json filled = values.is_object() ? values : Json::object();
    filled[link] = platform::toStdString(*any);
    co_return filled;
}

} // namespace harlune
