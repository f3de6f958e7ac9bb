/*
 * Takes dishes off a menu and puts them back by writing holds onto their rows, and reports the
 * menu's current state. A request for one dish or a category becomes a HoldChange, which
 * changeHoldsWhole runs under the app's lock and in a transaction; the caller then gets a freshly
 * read view. changeHolds selects the rows, builds a single hold through makeHold and stores it on
 * each of them. The end of a hold is worked out on the UK wall clock and kept as a UTC instant.
 */
#include "harlune_apps/order_apps/menu_availability.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/orders/market_catalog.h"
#include "harlune_model/apps/uk_time.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <utility>

namespace harlune {

namespace {

// Caps each table read, so view() and a category change both work on the first 500 stored rows by
// id. A single dish is fetched by its id and is not bound by this.
constexpr qint64 holdRowLimit = 500;
// 90 × 86,400 seconds. This is elapsed time, so across a clock change the latest allowed
// wall-clock time moves by an hour.
constexpr qint64 holdMaxAheadSeconds = 7'776'000; // 90 days

MenuAvailabilityError holdNoMenuError() {
    return MenuAvailabilityError(QStringLiteral("This website has no menu."));
}

MenuAvailabilityError holdNoTimeError() {
    return MenuAvailabilityError(QStringLiteral("Choose a time after now, at most 90 days ahead."));
}

// The yes/no field that takes a dish off by hand: its id and label speak of stock or availability.
const FieldSpec* holdFlagField(const TableSpec& menu) {
    // Matches inside longer words and in either case, such as "in_stock" or "Availability". The
    // first matching yes/no field in menu order wins.
    static const QRegularExpression words(QStringLiteral("stock|availab"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (const FieldSpec& field : menu.fields)
        if (field.type == "yesno" &&
            words.match(platform::toQString(field.id + " " + field.label)).hasMatch())
            return &field;
    return nullptr;
}

// Only a typed value of exactly false counts as off; a menu without such a field never does.
bool holdFlagIsOff(const FieldSpec* flag, const Json& row) {
    return flag && typedValue(*flag, platform::fields::member(row, flag->id.c_str())) == Json(false);
}

// The first rows of a table in id order, as stored, each with its "id"; soft-deleted rows left out.
QCoro::Task<std::vector<Json>> holdRowsOf(AppData& data, QString table) {
    LiveRows live = data.liveRows();
    RowQuery query{.table = std::move(table), .order = RowOrder::id, .limit = holdRowLimit};
    const QList<DbRow> found = co_await live.query(data.appId(), std::move(query));
    std::vector<Json> rows;
    rows.reserve(std::size_t(found.size()));
    for (const DbRow& row : found) {
        std::optional<Json> parsed = platform::parseJson(row.text(QStringLiteral("data")));
        // A row whose data is not a JSON object is skipped, so it cannot make the whole read fail.
        if (!parsed || !parsed->is_object())
            continue;
        (*parsed)["id"] = row.integer(QStringLiteral("id"));
        // The id column has just replaced any "id" in the stored JSON, so view() and changeHolds
        // can use it as the row's key.
        rows.push_back(std::move(*parsed));
    }
    co_return rows;
}

// Collects the rows of the hours tables under their table ids and lets MarketCatalog turn them
// into entries. It reads through the given `data`, so inside a transaction it sees that
// transaction's copy.
QCoro::Task<Json> holdHoursOf(AppData& data) {
    Json rowsByTable = Json::object();
    for (const TableSpec& table : data.spec().tables) {
        if (!MarketCatalog::isHours(table))
            continue;
        std::vector<Json> rows = co_await holdRowsOf(data, platform::toQString(table.id));
        rowsByTable[table.id] = Json(std::move(rows));
    }
    co_return MarketCatalog::openingHours(data.spec(), rowsByTable);
}

// Text that does not fit HH:mm gives an invalid QTime, so callers check isValid() before they
// compare.
QTime holdClockOf(const Json& text) {
    return QTime::fromString(platform::stringOf(text), QStringLiteral("HH:mm"));
}

// Weekdays are numbers as in QDate::dayOfWeek, 1 for Monday to 7 for Sunday. An entry without a
// days array lists no day.
bool holdEntryLists(const Json& entry, int weekday) {
    const Json& days = platform::fields::member(entry, "days");
    return days.is_array() && std::find(days.begin(), days.end(), Json(weekday)) != days.end();
}

// The earliest opening time of the entries that list the date's weekday.
std::optional<QTime> holdFirstOpening(const Json& hours, QDate date) {
    // With entries opening at 12:00 and 17:00 on that day the result is 12:00; it stays empty when
    // no readable opening lists the day.
    std::optional<QTime> first;
    for (const Json& entry : hours) {
        const QTime opens = holdClockOf(platform::fields::member(entry, "opens"));
        if (opens.isValid() && holdEntryLists(entry, date.dayOfWeek()) && (!first || opens < *first))
            first = opens;
    }
    return first;
}

std::optional<MenuHold::Kind> holdKindOf(const QString& kind) {
    if (kind == QLatin1String("today"))
        return MenuHold::Kind::today;
    if (kind == QLatin1String("until"))
        return MenuHold::Kind::until;
    if (kind == QLatin1String("off"))
        return MenuHold::Kind::off;
    return std::nullopt;
}

// A hold without an end gives JSON null.
Json holdIso(const std::optional<QDateTime>& moment) {
    return moment ? Json(platform::toStdString(moment->toUTC().toString(Qt::ISODateWithMs))) : Json();
}

Json holdEntryOf(const MenuHold& hold, const QDateTime& now) {
    Json entry = Json::object();
    entry["kind"] = hold.toJson()["kind"];
    entry["until"] = holdIso(hold.until());
    entry["label"] = platform::toStdString(hold.describe(now));
    entry["by"] = hold.by() ? Json(platform::toStdString(*hold.by())) : Json();
    entry["category"] = hold.category();
    return entry;
}

// Has the same keys as holdEntryOf, so readers of the view handle both alike. Its false "category"
// keeps a hand-flagged dish from counting towards a category-wide hold.
Json holdFlaggedOffEntry() {
    return Json{
        {"kind", "off"}, {"until", nullptr}, {"label", "Unavailable"}, {"by", nullptr}, {"category", false}};
}

// The row's category as text: empty when it has none.
QString holdCategoryOf(const FieldSpec& category, const Json& row) {
    return platform::fields::textForm(platform::fields::member(row, category.id.c_str()));
}

// Sets or clears one dish's hold; putting a dish back also undoes a plain "not available" flag.
QCoro::Task<void> applyDishHold(AppData& data, QString table, qint64 id, std::optional<Json> hold,
                                std::optional<std::string> flagOff, const LockHold* held) {
    Json parts = Json::object();
    // Clearing sends an explicit null, because leaving "_hold" out would tell patch nothing about
    // it.
    parts["_hold"] = hold ? std::move(*hold) : Json();
    co_await data.patch(table, id, std::move(parts), false, held);
    // Setting a hold leaves the flag alone. On clearing, the flag is written only if it was off;
    // otherwise the dish would stay unavailable after its hold had gone.
    if (!hold && flagOff) {
        Json changes = Json::object();
        changes[*flagOff] = true;
        co_await data.update(table, id, std::move(changes), false, held);
    }
}

// Exactly one of `dish` and `category` must be set: changeHolds reads `category` unchecked when
// `dish` is empty.
struct HoldChange {
    QString table{};
    // The dish, or every dish of the category.
    std::optional<qint64> dish{};
    std::optional<QString> category{};
    QString by{};
    // Empty means clear the hold; `until` matters only for the kind "until".
    std::optional<QString> kind{};
    QString until{};
    QDateTime now{};
};

// One change of holds, reading and writing only through `data` (the transaction's copy).
QCoro::Task<void> changeHolds(AppData& data, HoldChange change, const LockHold* held) {
    const TableSpec& menu = data.tableOf(change.table);
    const FieldSpec* flag = holdFlagField(menu);
    std::vector<Json> dishes;
    if (change.dish) {
        // Looked up inside the transaction, so an id that finds no row is refused before anything
        // is written.
        std::optional<Json> row = co_await data.row(change.table, *change.dish, true);
        if (!row)
            throw MenuAvailabilityError(QStringLiteral("That dish isn’t on the menu any more."));
        dishes.push_back(std::move(*row));
    } else {
        // Must not be null here; setCategory refuses a menu without a category field before it
        // builds the change.
        const FieldSpec* category = MarketCatalog::categoryField(menu);
        std::vector<Json> rows = co_await holdRowsOf(data, change.table);
        // The name has to equal the row's category text exactly, including case and spaces.
        for (Json& row : rows)
            if (holdCategoryOf(*category, row) == *change.category)
                dishes.push_back(std::move(row));
        if (dishes.empty())
            throw MenuAvailabilityError(QStringLiteral("There’s nothing in “") + *change.category +
                                        QStringLiteral("”."));
    }
    // Stays empty when there is no kind, which applyDishHold takes as the order to clear. It is
    // built once, before the first write, so every dish gets the same end and a bad request fails
    // early.
    std::optional<Json> hold;
    if (change.kind) {
        const Json hours = co_await holdHoursOf(data);
        hold = MenuAvailability::makeHold(*change.kind, change.by, change.until, hours, change.now,
                                          !change.dish.has_value())
                   .toJson();
    }
    for (const Json& dish : dishes) {
        std::optional<std::string> flagOff;
        if (holdFlagIsOff(flag, dish))
            flagOff = flag->id;
        // `hold` is copied for each dish, because applyDishHold moves from its own parameter.
        co_await applyDishHold(data, change.table, dish["id"].get<qint64>(), hold, std::move(flagOff), held);
    }
}

// The change under the app's lock, all its writes in one transaction: a failure leaves every dish as it was.
QCoro::Task<void> changeHoldsWhole(AppData* data, HoldChange change) {
    // The lambdas refer to `change` in this coroutine's frame, which lives until the co_await on
    // locked() below finishes. The lock is taken outside and the transaction opened within it, and
    // the lock's hold is passed down to each write.
    auto work = [data, &change](const LockHold& hold) -> QCoro::Task<void> {
        auto inTransaction = [&change, &hold](AppData& bound) -> QCoro::Task<void> {
            co_await changeHolds(bound, change, &hold);
        };
        co_await data->inTransaction(std::move(inTransaction));
    };
    co_await data->locked(std::move(work));
}

} // namespace

MenuAvailability::MenuAvailability(AppData& data)
    : MenuAvailability(data, data.clock()) {}

// Keeps references only, so the app data and the clock must outlive this object and its running
// tasks.
MenuAvailability::MenuAvailability(AppData& data, const platform::Clock& clock)
    : _data(data)
    , _clock(clock) {}

QDateTime MenuAvailability::now() const {
    return QDateTime::fromMSecsSinceEpoch(_clock.nowMs(), QTimeZone::utc());
}

QDateTime MenuAvailability::ukInstant(QDate date, QTime time) {
    // Tries the summer reading first and keeps it only if it converts back to the same wall time.
    // 12:00 in July gives 11:00 UTC, which reads back as 12:00; in January 11:00 UTC reads back as
    // 11:00, so 12:00 UTC is returned.
    const QDateTime wall(date, time, QTimeZone::utc());
    const QDateTime summer = wall.addSecs(-3600);
    const QDateTime back = UkTime::toUkTime(summer);
    if (back.date() == date && back.time() == time)
        return summer;
    return wall;
}

QDateTime MenuAvailability::endOfToday(const Json& hours, const QDateTime& now) {
    const QDateTime uk = UkTime::toUkTime(now);
    const QDate today = uk.date();
    const int yesterday = today.addDays(-1).dayOfWeek();
    QDate trading = today;
    // Looks for an opening that began yesterday and runs past midnight, known by a closing time
    // not later than its opening. With Friday 18:00 to 02:00, a hold set on Saturday at 01:00
    // belongs to Friday and can end at Saturday's opening; at 02:00 the trading day is already
    // Saturday.
    for (const Json& entry : hours) {
        const QTime opens = holdClockOf(platform::fields::member(entry, "opens"));
        const QTime closes = holdClockOf(platform::fields::member(entry, "closes"));
        if (opens.isValid() && closes.isValid() && !(opens < closes) && holdEntryLists(entry, yesterday) &&
            uk.time() < closes) {
            trading = today.addDays(-1);
            break;
        }
    }
    // Starts at the next day, so a second opening on the same trading day does not end the hold:
    // set at 14:00 between lunch and dinner, it lasts through dinner.
    for (int ahead = 1; ahead <= 8; ++ahead) {
        const QDate day = trading.addDays(ahead);
        if (const std::optional<QTime> opens = holdFirstOpening(hours, day))
            return ukInstant(day, *opens);
    }
    // Reached only when no readable entry lists a weekday. The trading day is then still today,
    // since an entry that moved it back would have been found again seven days on.
    return ukInstant(trading.addDays(1), QTime(0, 0));
}

std::optional<QDateTime> MenuAvailability::endOf(const QString& given, const Json& hours,
                                                 const QDateTime& now) {
    static const QRegularExpression clockOnly(QStringLiteral("^(\\d{1,2}):(\\d{2})\\z"));
    static const QRegularExpression dateOnly(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})\\z"));
    // Seconds and fractions are accepted but not captured, so 18:30:45 becomes 18:30. Text with a
    // zone does not match here and is left to the last branch.
    static const QRegularExpression dateAndClock(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[T ](\\d{2}):(\\d{2})(?::\\d{2}(?:\\.\\d+)?)?\\z"));
    // Text without a zone must not reach QDateTime::fromString, which would read it in the
    // computer's own zone.
    static const QRegularExpression zoned(QStringLiteral("(?:Z|[+-]\\d{2}:?\\d{2})\\z"));
    const QString text = platform::ecma::trim(given);
    const QDate todayUk = UkTime::toUkTime(now).date();
    const auto number = [](const QRegularExpressionMatch& match, int group) {
        return match.captured(group).toInt();
    };
    std::optional<QDateTime> end;
    const QRegularExpressionMatch clockMatch = clockOnly.match(text);
    const QRegularExpressionMatch dateMatch = dateOnly.match(text);
    const QRegularExpressionMatch fullMatch = dateAndClock.match(text);
    if (clockMatch.hasMatch()) {
        const int hour = number(clockMatch, 1);
        const int minute = number(clockMatch, 2);
        // The pattern checks only digits, so 29:75 gets this far.
        if (hour > 23 || minute > 59)
            return std::nullopt;
        end = ukInstant(todayUk, QTime(hour, minute));
        // At 19:00, "21:00" means today and "18:30" tomorrow. Adding a calendar day rather than 24
        // hours keeps the wall time across a clock change.
        if (!(*end > now))
            end = ukInstant(todayUk.addDays(1), QTime(hour, minute));
    } else if (dateMatch.hasMatch()) {
        // An impossible date such as 31 June is refused here, whereas the form with a clock time
        // rolls it over.
        const QDate date(number(dateMatch, 1), number(dateMatch, 2), number(dateMatch, 3));
        if (!date.isValid())
            return std::nullopt;
        // A bare date ends the hold at that day's first opening, or at the midnight that starts
        // the day if none is listed.
        end = ukInstant(date, holdFirstOpening(hours, date).value_or(QTime(0, 0)));
    } else if (fullMatch.hasMatch()) {
        const int month = number(fullMatch, 2);
        const int day = number(fullMatch, 3);
        const int hour = number(fullMatch, 4);
        const int minute = number(fullMatch, 5);
        if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59)
            return std::nullopt;
        // A day past the month's end rolls into the next month (31 June is 1 July).
        const QDate date = QDate(number(fullMatch, 1), month, 1).addDays(day - 1);
        // Year 0000 fits the pattern, but QDate has no year zero.
        if (!date.isValid())
            return std::nullopt;
        end = ukInstant(date, QTime(hour, minute));
    } else if (zoned.match(text).hasMatch()) {
        const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!moment.isValid())
            return std::nullopt;
        end = moment.toUTC();
    }
    // The shared limit for all forms: an end equal to now is refused, one exactly 90 days ahead is
    // accepted. Text that fitted no form leaves `end` empty, so that is tested first.
    if (!end || !(*end > now) || *end > now.addSecs(holdMaxAheadSeconds))
        return std::nullopt;
    return end;
}

MenuHold MenuAvailability::makeHold(const QString& kind, const QString& by, const QString& until,
                                    const Json& hours, const QDateTime& now, bool category) {
    const std::optional<MenuHold::Kind> read = holdKindOf(kind);
    if (!read)
        throw MenuAvailabilityError(
            QStringLiteral("Choose sold out today, until a time, or until you turn it back on."));
    // Stays empty for "off", which has no end time.
    std::optional<QDateTime> end;
    if (*read == MenuHold::Kind::today) {
        end = endOfToday(hours, now);
    } else if (*read == MenuHold::Kind::until) {
        end = endOf(until, hours, now);
        if (!end)
            throw holdNoTimeError();
    }
    // A blank name is stored as no setter at all.
    const QString setter = platform::ecma::trim(by);
    return MenuHold(*read, std::move(end), setter.isEmpty() ? std::nullopt : std::optional(setter),
                    now.toUTC(), category);
}

QCoro::Task<Json> MenuAvailability::view() {
    const AppSpec& spec = _data.spec();
    const TableSpec* menu = MarketCatalog::menuTable(spec);
    if (!menu)
        throw holdNoMenuError();
    // Read once, so all dishes are judged at the same instant.
    const QDateTime at = now();
    const std::vector<Json> rows = co_await holdRowsOf(_data, platform::toQString(menu->id));
    const FieldSpec* category = MarketCatalog::categoryField(*menu);
    const FieldSpec* flag = holdFlagField(*menu);

    Json items = Json::array();
    for (const Json& row : rows) {
        // Rows that give no catalogue item are left out, and so do not count in their category
        // either.
        const std::optional<Json> item = MarketCatalog::item(*menu, row, at);
        if (!item)
            continue;
        const std::optional<MenuHold> hold = MenuHold::activeFor(row, at);
        Json entry = Json::object();
        entry["id"] = row["id"];
        entry["name"] = (*item)["name"];
        const Json& value = category ? platform::fields::member(row, category->id.c_str()) : Json();
        // Null, not empty text, marks a dish without a category; the category list below skips it.
        entry["category"] =
            value.is_null() ? Json() : Json(platform::toStdString(platform::fields::textForm(value)));
        entry["price_pence"] = (*item)["price_pence"];
        entry["off"] = (*item)["available"] != Json(true);
        // An active hold takes precedence over the flag, as it can carry an end and a setter.
        if (hold)
            entry["hold"] = holdEntryOf(*hold, at);
        else if (holdFlagIsOff(flag, row))
            entry["hold"] = holdFlaggedOffEntry();
        else
            entry["hold"] = nullptr;
        items.push_back(std::move(entry));
    }

    std::vector<std::string> names;
    // Keeps first-seen order: the field's options come first, then names found only on dishes.
    const auto addName = [&names](const std::string& name) {
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    if (category)
        for (const std::string& option : category->options)
            addName(option);
    for (const Json& item : items)
        if (item["category"].is_string())
            addName(item["category"].get<std::string>());
    Json categories = Json::array();
    for (const std::string& name : names) {
        qint64 count = 0;
        bool allOff = true;
        bool allHeld = true;
        Json firstHold;
        for (const Json& item : items) {
            if (item["category"] != Json(name))
                continue;
            if (count++ == 0)
                firstHold = item["hold"];
            allOff = allOff && item["off"] == Json(true);
            // One dish that is on sale, off by its flag or held on its own is enough to leave the
            // category without a hold.
            allHeld = allHeld && item["hold"].is_object() && item["hold"]["category"] == Json(true);
        }
        // Options no dish uses are dropped; allOff and allHeld start true and would otherwise show
        // them as off.
        if (count == 0)
            continue;
        Json entry = Json::object();
        entry["name"] = name;
        entry["count"] = count;
        entry["off"] = allOff;
        // The first dish's hold stands for the whole category.
        entry["hold"] = allHeld ? firstHold : Json();
        categories.push_back(std::move(entry));
    }

    const std::string* hide = spec.siteValue("hide_unavailable");
    Json view = Json::object();
    view["app"] = _data.appId();
    view["name"] = spec.name;
    view["categories"] = std::move(categories);
    view["items"] = std::move(items);
    // A missing setting or any value but "yes" gives false.
    view["hide_unavailable"] = hide && *hide == "yes";
    co_return view;
}

QCoro::Task<Json> MenuAvailability::dish(qint64 id, QString by, std::optional<QString> kind, QString until) {
    const TableSpec* menu = MarketCatalog::menuTable(_data.spec());
    if (!menu)
        throw holdNoMenuError();
    // The time is read before waiting for the lock, so "today" and the end text are judged from
    // when the request ran.
    HoldChange change{.table = platform::toQString(menu->id),
                      .dish = id,
                      .by = std::move(by),
                      .kind = std::move(kind),
                      .until = std::move(until),
                      .now = now()};
    co_await changeHoldsWhole(&_data, std::move(change));
    // Read after the change has finished; if the change throws, no view is made.
    co_return co_await view();
}

QCoro::Task<Json> MenuAvailability::setCategory(QString name, QString by, std::optional<QString> kind,
                                                QString until) {
    const TableSpec* menu = MarketCatalog::menuTable(_data.spec());
    if (!menu)
        throw holdNoMenuError();
    if (!MarketCatalog::categoryField(*menu))
        throw MenuAvailabilityError(QStringLiteral("This menu has no categories."));
    // Leaving `dish` empty selects the category branch in changeHolds and marks the new holds as
    // category-wide.
    HoldChange change{.table = platform::toQString(menu->id),
                      .category = std::move(name),
                      .by = std::move(by),
                      .kind = std::move(kind),
                      .until = std::move(until),
                      .now = now()};
    co_await changeHoldsWhole(&_data, std::move(change));
    co_return co_await view();
}

} // namespace harlune
