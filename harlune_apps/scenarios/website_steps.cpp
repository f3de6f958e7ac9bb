#include "harlune_apps/scenarios/scenario_runner.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/booking_checks.h"
#include "harlune_apps/app_data/booking_shape.h"
#include "harlune_apps/app_data/clock_minutes.h"
#include "harlune_apps/app_data/stay_checks.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_engine/caller/caller_privacy.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/llm/day_words.h"
#include "platform/core/user_error.h"
#include "platform/http/http_client.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>
#include <QUrl>

#include <chrono>

namespace harlune {

namespace {

// Every request goes to the business's own server on this machine.
constexpr std::chrono::seconds webRequestTimeout{30};

QUrl webTableUrl(qint64 port, const QString& table) {
    // The table id goes into the path encoded, so an odd id can never reach another route.
    return QUrl(QStringLiteral("http://127.0.0.1:%1/api/t/%2")
                    .arg(port)
                    .arg(QString::fromLatin1(QUrl::toPercentEncoding(table))));
}

// Which records the bench may cancel to clear a slot: test records (drama-range numbers, seeds, numbers
// and caller names of the case files) that are not this case's own people's or made by this case.
struct SlotRules {
    QStringList peopleDigits{};
    const QSet<QString>* caseNumbers = nullptr;
    const QSet<QString>* callerNames = nullptr;
    const QSet<qint64>* madeIds = nullptr;
    std::string labelKey{};

    bool ofThePeople(const QString& digits) const {
        for (const QString& person : peopleDigits)
            if (digits == person || ScenarioRunner::same(digits, person))
                return true;
        return false;
    }

    bool mayCancel(const Json& record) const {
        static const QRegularExpression dramaRanges(QStringLiteral(
            "^44(7700900|2079460|1614960|1214960|1134960|1314960|1174960|1154960|2890180|2920180)"));
        const QString d =
            CallerPrivacy::digits(platform::fields::textForm(platform::fields::member(record, "phone")));
        const QString via = platform::fields::textForm(platform::fields::member(record, "via"));
        const QString label =
            platform::fields::trimmed(
                platform::fields::textForm(platform::fields::member(record, labelKey.c_str())))
                .toLower();
        const bool ofTests = d.startsWith(QLatin1String("447700")) || dramaRanges.match(d).hasMatch() ||
                             via == QLatin1String("seed") ||
                             (d.size() >= 9 && caseNumbers->contains(d.right(9))) ||
                             callerNames->contains(label);
        if (!ofTests)
            return false;
        const Json& idValue = platform::fields::member(record, "id");
        const bool made = idValue.is_number_integer() && madeIds->contains(idValue.get<qint64>());
        return !ofThePeople(d) && !made;
    }
};

std::optional<qint64> webRecordId(const Json& record) {
    const Json& id = platform::fields::member(record, "id");
    if (id.is_number_integer())
        return id.get<qint64>();
    return std::nullopt;
}

// The app row of a test business; an error naming the business when it has none.
BuiltApp webAppOf(const QHash<QString, qint64>& appIds, AppsManager& apps, const QString& business) {
    const auto id = appIds.constFind(business);
    if (id == appIds.cend())
        throw platform::UserError(QStringLiteral("There is no test business \"%1\".").arg(business));
    std::optional<BuiltApp> app = apps.app(*id);
    if (!app)
        throw platform::UserError(
            QStringLiteral("The app of the test business \"%1\" is gone.").arg(business));
    return std::move(*app);
}

} // namespace

QCoro::Task<Json> ScenarioRunner::websiteGet(QString business, QString table) {
    const BuiltApp app = webAppOf(appIds, apps, business);
    if (!client)
        client = std::make_unique<platform::http::HttpClient>();

    platform::http::ClientRequest request;
    request.url = webTableUrl(app.port(), table);
    request.setHeader("x-key", QByteArray::fromStdString(app.pin()));
    request.timeout = webRequestTimeout;
    const platform::http::ClientResponse response = co_await client->send(request);

    const QString body = QString::fromUtf8(response.body);
    if (response.status != 200)
        throw platform::UserError(
            QStringLiteral("website %1: %2 %3").arg(table, QString::number(response.status), body));
    std::optional<Json> records = platform::parseJson(response.body);
    const bool listOfRecords =
        records && records->is_array() &&
        std::all_of(records->begin(), records->end(), [](const Json& record) { return record.is_object(); });
    if (!listOfRecords)
        throw platform::UserError(
            QStringLiteral("website %1: the answer is not a list of records").arg(table));
    // The website lists only a table's first records, as its lists for visitors do; a case is graded on
    // every record, so the later ones are read from the business's data in the same manager's view.
    if (qint64(records->size()) >= AppData::RowsOptions{}.limit) {
        const qint64 last = webRecordId(records->back()).value_or(0);
        AppData data = appData(business);
        std::vector<Json> every = co_await data.where(table, RowFilter{}, AppData::WhereOptions{});
        for (Json& record : every)
            if (webRecordId(record).value_or(0) > last)
                records->push_back(std::move(record));
    }
    co_return std::move(*records);
}

QCoro::Task<WebAnswer> ScenarioRunner::websiteStep(QString business, QString table, Json values) {
    const BuiltApp app = webAppOf(appIds, apps, business);
    if (!client)
        client = std::make_unique<platform::http::HttpClient>();

    platform::http::ClientRequest request;
    request.method = "POST";
    request.url = webTableUrl(app.port(), table);
    request.setHeader("content-type", "application/json");
    // An empty key: the record comes from a visitor, as the website's own forms send it.
    request.setHeader("x-key", QByteArray(""));
    request.body =
        QByteArray::fromStdString(platform::dumpJson(values.is_object() ? values : Json::object()));
    request.timeout = webRequestTimeout;
    const platform::http::ClientResponse response = co_await client->send(request);
    co_return WebAnswer{QString::fromUtf8(response.body), response.status};
}

QCoro::Task<void> ScenarioRunner::freeSlot(QString business, Json expect, People people) {
    const Json& tableValue = platform::fields::member(expect, "table");
    const Json& fields = platform::fields::member(expect, "fields");
    const Json& isNew = platform::fields::member(expect, "new");
    if (!tableValue.is_string() || !fields.is_object() || !isNew.is_number() || isNew != 1)
        co_return;
    if (!appSpecs.contains(business) || !appIds.contains(business))
        co_return;
    const QString tableId = platform::stringOf(tableValue);
    AppData data = appData(business);
    const AppSpec spec = data.spec();
    const TableSpec* table = spec.table(platform::toStdString(tableId));
    if (!table)
        co_return;

    const FieldSpec* status = nullptr;
    for (const FieldSpec& field : table->fields)
        if (field.type == "choice" && field.managerOnly) {
            status = &field;
            break;
        }
    if (!status)
        co_return;
    std::optional<QString> cancelOption;
    for (const std::string& option : status->options)
        if (platform::toQString(option).contains(QLatin1String("cancel"), Qt::CaseInsensitive)) {
            cancelOption = platform::toQString(option);
            break;
        }
    if (!cancelOption)
        co_return;

    SlotRules rules;
    for (const QString& value : people) {
        const QString digits = CallerPrivacy::digits(value);
        // A person without digits identifies no record.
        if (!digits.isEmpty())
            rules.peopleDigits.append(digits);
    }
    rules.caseNumbers = &caseNumbers;
    rules.callerNames = &callerNames;
    rules.madeIds = &madeIds;
    rules.labelKey = SpecQueries::labelField(*table);

    Json cancelled = Json::object();
    cancelled[status->id] = platform::toStdString(*cancelOption);
    QSet<qint64> done;

    if (const std::optional<BookingShape> shape = BookingShape::of(spec, *table)) {
        const Json& date = platform::fields::member(fields, "date");
        const Json& time = platform::fields::member(fields, "time");
        if (!date.is_null() && time.is_string()) {
            const std::optional<QString> start = clockTime(platform::stringOf(time));
            const std::optional<int> startMinutes = start ? minutesOf(*start) : std::nullopt;
            if (!startMinutes)
                co_return;
            BookingChecks checks(data);
            const int length = checks.bookingMinutes();
            const QStringList days = weekDates(date, people);
            for (const QString& day : days) {
                const QString dayText = day.left(10);
                const std::vector<BookingChecks::Interval> holds =
                    co_await checks.bookingsOn(*shape, dayText);
                for (const BookingChecks::Interval& hold : holds) {
                    const std::optional<qint64> id = webRecordId(hold.row);
                    if (!id || done.contains(*id))
                        continue;
                    if (!(hold.from < *startMinutes + length && *startMinutes < hold.to) ||
                        !rules.mayCancel(hold.row))
                        continue;
                    done.insert(*id);
                    try {
                        co_await data.update(tableId, *id, cancelled);
                    } catch (const std::exception&) {
                        // Clearing the way is best effort: the next record is tried all the same.
                    }
                }
            }
            co_return;
        }
    }

    StayChecks stays(data);
    const std::optional<StayShape> stay = stays.stayOf(*table);
    if (!stay)
        co_return;
    const Json& firstValue = platform::fields::member(fields, stay->checkIn.id.c_str());
    if (firstValue.is_null())
        co_return;
    const QStringList firsts = weekDates(firstValue, people);
    const Json& lastValue = platform::fields::member(fields, stay->checkOut.id.c_str());
    const QStringList lasts = lastValue.is_null() ? firsts : weekDates(lastValue, people);
    if (firsts.isEmpty() || lasts.isEmpty())
        co_return;

    // Every stay, however many the table holds: a clash past the first few hundred still counts.
    const std::vector<Json> records = co_await data.where(tableId, RowFilter{}, AppData::WhereOptions{});
    for (qsizetype i = 0; i < firsts.size(); ++i) {
        const QString& first = firsts[i];
        const QString& last = i < lasts.size() ? lasts[i] : lasts[0];
        for (const Json& record : records) {
            const std::optional<qint64> id = webRecordId(record);
            if (!id || done.contains(*id))
                continue;
            const QString from =
                platform::fields::textForm(platform::fields::member(record, stay->checkIn.id.c_str()));
            const QString to =
                platform::fields::textForm(platform::fields::member(record, stay->checkOut.id.c_str()));
            if (from.isEmpty() || to.isEmpty() || !(first < to) || from > last)
                continue;
            const QString now =
                platform::fields::textForm(platform::fields::member(record, status->id.c_str()));
            if (now == *cancelOption || !rules.mayCancel(record))
                continue;
            done.insert(*id);
            try {
                co_await data.update(tableId, *id, cancelled);
            } catch (const std::exception&) {
                // As above: one refused change does not stop the clearing.
            }
        }
    }
}

} // namespace harlune
