/*
 * Turns a site's order records into two short public lists and limits how often a client may guess
 * the screen code. For the lists, board reads the newest orders and passes them to the static
 * boardOf, which sorts each one by status and keeps just a number and an initial, so no full name
 * reaches the result. For the code, check asks locked first, then compares, and a mismatch goes
 * through noteWrongCode into the per-client times that locked reads next time.
 */
#include "harlune_apps/site_services/screen/screen_board.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/store/row_filter.h"
#include "harlune_model/apps/value_readers.h"
#include "platform/async/clock.h"
#include "platform/crypto/same_secret.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <string>

namespace harlune {

namespace {

// The name field of an orders table: the first public text field whose id says "name".
const FieldSpec* screenNameField(const TableSpec& orders) {
    // The first match in field order wins, and the search is case-sensitive anywhere in the id, so
    // "customer_name" matches and "Name" does not. Without a match the board still works, with
    // empty initials.
    for (const FieldSpec& field : orders.fields) {
        if (field.type == "text" && !field.managerOnly && field.id.find("name") != std::string::npos)
            return &field;
    }
    return nullptr;
}

// \z, not $: a status ending in a line break is not one of these.
bool screenIsPreparing(const QString& status) {
    // Lower case only, so the caller lowers the status first.
    static const QRegularExpression preparing(
        QStringLiteral("^(new|preparing|cooking|making|baking|in the (kitchen|oven))\\z"));
    return preparing.match(status).hasMatch();
}

// The time a view says the record was made, read as local time; none when it is missing or unreadable.
std::optional<QDateTime> screenCreatedAt(const Json& record) {
    const Json& value = platform::fields::member(record, "created_at");
    if (value.is_null())
        return std::nullopt;
    QString text = valueText(value);
    const qsizetype space = text.indexOf(u' ');
    // "2024-05-01 18:30:00" becomes "2024-05-01T18:30:00"; with no offset in the text, Qt takes it
    // as local time.
    if (space >= 0)
        text[space] = u'T';
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

// The daily number, else the record id.
Json screenNumberOf(const Json& record) {
    const Json* number = &platform::fields::member(record, "_no");
    if (number->is_null())
        number = &platform::fields::member(record, "order_no");
    // A "_no" that is present but not an integer, such as the text "12", goes straight to the id;
    // "order_no" is tried only when "_no" is null.
    if (number->is_number_integer())
        return *number;
    return platform::fields::member(record, "id");
}

// The first letter of a name, upper-cased, and "."; empty when the name does not begin with a letter.
QString screenInitialOf(const Json& value) {
    const QString name = value.is_null() ? QString() : valueText(value).trimmed();
    if (name.isEmpty())
        return {};
    // A letter outside the basic plane takes two UTF-16 units, so both are joined before the
    // letter test; half a pair would fail it.
    char32_t first = name.at(0).unicode();
    if (name.at(0).isHighSurrogate() && name.size() > 1 && name.at(1).isLowSurrogate())
        first = QChar::surrogateToUcs4(name.at(0), name.at(1));
    if (!QChar::isLetter(first))
        return {};
    return QString::fromUcs4(&first, 1).toUpper() + u'.';
}

// The id serves for sorting and is not put in the output.
struct ScreenEntry {
    qint64 id = 0;
    Json number;
    QString initial;
};

Json screenListOf(std::vector<ScreenEntry>& entries) {
    // Stable, so entries with equal ids, such as the 0 given to records without an integer id,
    // keep the order they were read in.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ScreenEntry& a, const ScreenEntry& b) { return a.id < b.id; });
    Json list = Json::array();
    for (const ScreenEntry& entry : entries)
        list.push_back(Json{{"n", entry.number}, {"i", platform::toStdString(entry.initial)}});
    return list;
}

Json screenEmptyBoard() {
    return Json{{"preparing", Json::array()}, {"ready", Json::array()}};
}

} // namespace

ScreenBoard::ScreenBoard(AppData& data)
    : _data(data)
    , _code(data.db(), data.appId()) {}

Json ScreenBoard::boardOf(const TableSpec& orders, const std::vector<Json>& records,
                          const QDateTime& cutOff) {
    const FieldSpec* nameField = screenNameField(orders);
    std::vector<ScreenEntry> preparing;
    std::vector<ScreenEntry> ready;
    for (const Json& record : records) {
        if (!record.is_object())
            continue;
        // An order whose time is missing or unreadable stays on the board, as does one made
        // exactly at the cut-off.
        if (const std::optional<QDateTime> created = screenCreatedAt(record); created && *created < cutOff)
            continue;
        const Json& statusValue = platform::fields::member(record, "status");
        const QString status = statusValue.is_null() ? QString() : valueText(statusValue).toLower();
        const bool isReady = status == u"ready";
        // Any other status, such as "collected", puts the order in neither list.
        if (!isReady && !screenIsPreparing(status))
            continue;
        const Json& id = platform::fields::member(record, "id");
        ScreenEntry entry{
            .id = id.is_number_integer() ? id.get<qint64>() : 0,
            .number = screenNumberOf(record),
            .initial = nameField ? screenInitialOf(platform::fields::member(record, nameField->id.c_str()))
                                 : QString(),
        };
        (isReady ? ready : preparing).push_back(std::move(entry));
    }
    return Json{{"preparing", screenListOf(preparing)}, {"ready", screenListOf(ready)}};
}

QCoro::Task<Json> ScreenBoard::board() {
    const TableSpec* orders = StaffAccess(_data.spec()).ordersTable();
    if (!orders)
        co_return screenEmptyBoard();
    // Only what the board shows is read of each order; the system keys come with every view.
    std::vector<std::string> shown{"status"};
    if (const FieldSpec* name = screenNameField(*orders))
        shown.push_back(name->id);
    // Newest first decides which orders survive the limit; screenListOf turns them back to oldest
    // first.
    AppData::WhereOptions options{.limit = ordersRead, .newestFirst = true, .fields = std::move(shown)};
    const QString table = platform::toQString(orders->id);
    RowFilter everyOrder;
    const std::vector<Json> records = co_await _data.where(table, std::move(everyOrder), std::move(options));
    // At 20:00 the cut-off is 08:00, so an order from 07:59 is left out.
    const QDateTime cutOff = _data.now().addMSecs(-shownForMs);
    co_return boardOf(*orders, records, cutOff);
}

bool ScreenBoard::locked(const QString& clientKey) {
    // A lookup with find, so asking about an unknown client adds no entry.
    const auto found = _wrongCodes.find(clientKey);
    if (found == _wrongCodes.end())
        return false;
    std::deque<qint64>& times = *found;
    const qint64 now = _data.clock().nowMs();
    // Wrong codes at minutes 0, 1, 2, 3 and 4 lock the client until minute 15, when the first is
    // dropped and four remain.
    while (!times.empty() && now - times.front() >= wrongCodeWindowMs)
        times.pop_front();
    return qsizetype(times.size()) >= maxWrongCodes;
}

// An attempt made while locked is not counted, so it does not prolong the lock, and a right code
// does not clear earlier wrong ones.
QCoro::Task<bool> ScreenBoard::check(QString clientKey, QString sent) {
    if (locked(clientKey))
        co_return false;
    const QString code = co_await _code.current();
    if (platform::sameSecret(sent.trimmed(), code))
        co_return true;
    noteWrongCode(clientKey, _data.clock().nowMs());
    co_return false;
}

void ScreenBoard::noteWrongCode(const QString& clientKey, qint64 nowMs) {
    if (_wrongCodes.size() > maxClients) {
        _wrongCodes.removeIf([nowMs](const auto& entry) {
            const std::deque<qint64>& times = entry.value();
            // The newest time decides: a client with one recent wrong code keeps its entry.
            return times.empty() || nowMs - times.back() >= wrongCodeWindowMs;
        });
    }
    // Appending keeps the times oldest first, which the trimming in locked relies on.
    _wrongCodes[clientKey].push_back(nowMs);
}

} // namespace harlune
