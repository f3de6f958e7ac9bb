// The deliveries settings of the hosted engine's ordering app (driver location, drivers taking
// deliveries, how deliveries are given out), the report by order platform, a delivery's hand-over state and
// records, receipts read through the engine's own reader, and answers scripted for the client's tests.

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/route_inputs.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/delivery_shape.h"
#include "harlune_apps/deliveries/receipt_draft.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/llm/open_ai_server.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/json/json.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/routes/delivery_evidence.h"
#include "tools/standins/cloud/rpc/deliveries_rows.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"

#include <QHash>
#include <QUrl>

#include <deque>
#include <map>
#include <memory>
#include <string>

namespace cloud_standin {

namespace deliveries_rows {

namespace fields = platform::fields;

namespace {

// The report's window is 30 × 86,400,000 = 2,592,000,000 ms, more than a 32-bit int can hold, so
// both factors are qint64.
constexpr qint64 kReportDays = 30;
constexpr qint64 kDayMs = 86'400'000;
constexpr int kLongestNote = 2000;
// The refusal text in readReceipt spells this limit out as "12", so the two have to change
// together.
constexpr std::size_t kMostPhotos = 12;
// One limit for the whole list, across apps and orders, not a limit for each order.
constexpr std::size_t kMostHandoverRecords = 1000;

const char* const kAssignmentKey = "delivery_assignment";
const char* const kCapacityKey = "delivery_capacity";
// The engine keeps no preparation time of its own; the stand-in keeps it beside the other two.
const char* const kPrepKey = "delivery_prep_minutes";

// Applies a batch of site settings to a copy of the app's spec and stores it with one save, so
// settings sent together are saved together. The list is taken by value because the coroutine's
// frame must own it across the await. The keys are bare pointers, so pass literals or constants
// that outlive the call.
QCoro::Task<void> changeSettings(RpcCall& call,
                                 std::vector<std::pair<const char*, std::optional<std::string>>> changes) {
    std::shared_ptr<harlune::AppData> data = deliveryData(call, optNamedInt(call, "app"));
    harlune::AppSpec spec = data->spec();
    // Each pass hands the site list to withSetting and takes the result back, so a later change
    // builds on the earlier ones. An empty optional is passed on as it is; setShare and setTake
    // use it for their default state.
    for (auto& [key, value] : changes)
        spec.site = harlune::route_inputs::withSetting(std::move(spec.site), key, std::move(value));
    auto saving = appsOf(call).saveSpec(data->appId(), std::move(spec));
    co_await std::move(saving);
}

// A missing setting gives nullopt rather than a number, which leaves the default to the caller:
// capacity is then left out of the board, while preparation time becomes 15.
std::optional<qint64> storedWhole(const harlune::AppSpec& spec, const char* key) {
    const std::string* value = spec.siteValue(key);
    if (!value)
        return std::nullopt;
    return fields::parseInteger(QString::fromStdString(*value));
}

// A hand-over record as the page sends it: a note, or a hand-over without the customer's code.
struct HandoverRecord {
    // App and order are compared together when records are counted, so an equal order id in
    // another app does not add to the count.
    qint64 app = 0;
    qint64 order = 0;
    // The object as it was sent, including fields the handover row does not look at.
    Json record{};
};

// The list lives in memory for as long as the process does and is handed out by reference, so
// handover's changes are seen by later calls.
std::vector<HandoverRecord>& handoverRecords() {
    static std::vector<HandoverRecord> records;
    return records;
}

// Answers the next calls of a method in place of its row, oldest first.
std::map<QString, std::deque<Json>>& scriptedAnswers() {
    // Keyed by the full method name. scriptAnswer adds at the back and scriptedOrOwn takes from
    // the front; a queue that has run out stays in the map, empty.
    static std::map<QString, std::deque<Json>> answers;
    return answers;
}

} // namespace

// Lays the stored settings over a board made elsewhere, or over an empty object, as setAssignment
// does. With "suggest" and "4" stored and no preparation time, an empty object becomes assignment
// "suggest", capacity 4 and prep_minutes 15.
Json withAssignmentSettings(Json board, const harlune::AppSpec& spec) {
    if (!board.is_object())
        return board;
    const std::string* mode = spec.siteValue(kAssignmentKey);
    // With no stored mode, or one outside these three, the board keeps whatever "assignment" it
    // came with.
    if (mode && (*mode == "suggest" || *mode == "auto" || *mode == "manual"))
        board["assignment"] = *mode;
    if (const std::optional<qint64> capacity = storedWhole(spec, kCapacityKey))
        board["capacity"] = *capacity;
    // Unlike capacity, this key is set on every board that is an object, so a client can count on
    // finding it.
    board["prep_minutes"] = storedWhole(spec, kPrepKey).value_or(15);
    return board;
}

QCoro::Task<Json> setShare(RpcCall& call) {
    // Sharing is on unless switched off in so many words, as the engine's own route keeps it.
    const bool on = named(call, "on") != Json(false);
    // The default state is stored as no value and only the departure from it as a word: here "no"
    // for off. setTake mirrors this, with off as its default and "yes" stored for on.
    std::optional<std::string> stored;
    if (!on)
        stored = "no";
    auto changing = changeSettings(call, {{"share_driver_location", std::move(stored)}});
    co_await std::move(changing);
    co_return Json{{"share_driver_location", on}};
}

QCoro::Task<Json> setTake(RpcCall& call) {
    // Only a literal true switches this on; the text "true" counts as off.
    const bool on = named(call, "take") == Json(true);
    std::optional<std::string> stored;
    if (on)
        stored = "yes";
    auto changing = changeSettings(call, {{"drivers_take", std::move(stored)}});
    co_await std::move(changing);
    co_return Json{{"drivers_take", on}};
}

// Every argument is checked before the single save at the end, so a refused capacity or
// preparation time leaves the stored mode as it was too.
QCoro::Task<Json> setAssignment(RpcCall& call) {
    const QString mode = namedString(call, "mode");
    if (mode != u"manual" && mode != u"suggest" && mode != u"auto")
        throw platform::UserError(QStringLiteral("\"mode\" must be manual, suggest or auto."));
    std::vector<std::pair<const char*, std::optional<std::string>>> changes{
        {kAssignmentKey, mode.toStdString()}};
    // An omitted number adds no change, so a call that sends just the mode does not touch a
    // capacity stored earlier. The same goes for the preparation time below, where 0 is allowed.
    if (const std::optional<qint64> capacity = optNamedInt(call, "capacity")) {
        if (*capacity < 1 || *capacity > 20)
            throw platform::UserError(QStringLiteral("\"capacity\" must be from 1 to 20."));
        changes.emplace_back(kCapacityKey, std::to_string(*capacity));
    }
    if (const std::optional<qint64> prep = optNamedInt(call, "prep_minutes")) {
        if (*prep < 0 || *prep > 240)
            throw platform::UserError(QStringLiteral("\"prep_minutes\" must be from 0 to 240."));
        changes.emplace_back(kPrepKey, std::to_string(*prep));
    }
    auto changing = changeSettings(call, std::move(changes));
    co_await std::move(changing);
    // The answer is built from the app's spec after the save, not from the arguments, so it also
    // carries settings this call left out.
    std::shared_ptr<harlune::AppData> data = deliveryData(call, optNamedInt(call, "app"));
    co_return withAssignmentSettings(Json::object(), data->spec());
}

// Deliveries of the last 30 days by the platform they came through ("Direct" for the business's own).
QCoro::Task<Json> platformReport(RpcCall& call) {
    std::shared_ptr<harlune::Deliveries> deliveries = deliveriesOf(call);
    const harlune::DeliveryShape shape = deliveries->requireShape();
    harlune::AppData& data = deliveries->data();
    // A rolling window counted back from the app's own clock, not from midnight; a test that sets
    // that clock moves the window with it.
    const qint64 since = data.clock().nowMs() - kReportDays * kDayMs;
    auto reading = deliveries->recentRows(shape.tableId(), harlune::RowFilter{}, since);
    const std::vector<harlune::Deliveries::RecentRow> rows = co_await std::move(reading);
    struct Tally {
        // Orders still under way count in deliveries but in neither completed nor cancelled, so
        // those two need not add up to it. unknownTotals is a part of completed.
        qint64 deliveries = 0, completed = 0, cancelled = 0, unknownTotals = 0, completedPence = 0;
    };
    // A list rather than a map, so platforms are reported in the order in which they first turn up
    // in the rows.
    std::vector<std::pair<QString, Tally>> tallies;
    for (const harlune::Deliveries::RecentRow& row : rows) {
        const Json& order = row.record;
        if (!shape.isDelivery(order))
            continue;
        // The app's own platform field comes first, then the platform on the receipt, then
        // "Direct". Names are trimmed but compared exactly, so two spellings that differ in case
        // give two entries.
        QString platform = shape.textOf(shape.platform, order).trimmed();
        if (platform.isEmpty())
            platform =
                fields::textForm(fields::member(fields::member(order, "_receipt"), "platform")).trimmed();
        if (platform.isEmpty())
            platform = QStringLiteral("Direct");
        auto found = std::find_if(tallies.begin(), tallies.end(),
                                  [&platform](const auto& entry) { return entry.first == platform; });
        if (found == tallies.end())
            found = tallies.insert(tallies.end(), {platform, Tally{}});
        // This reference is good for the current pass only: inserting another platform later can
        // move the list's elements.
        Tally& tally = found->second;
        ++tally.deliveries;
        const QString status = shape.textOf(shape.status, order);
        // Delivered is tested first, so a status that both patterns match counts as completed.
        // What matches only the finished pattern is counted as cancelled.
        if (harlune::Deliveries::_delivered().match(status).hasMatch()) {
            ++tally.completed;
            const Json& total = shape.valueOf(shape.total, order);
            // Rounding matters here: 19.99 * 100 is 1998.9999999999998 as a double, which a plain
            // cast would cut to 1998 instead of 1999. A total that is no number adds nothing to
            // the sum and is counted as unknown.
            if (total.is_number())
                tally.completedPence += qint64(std::llround(total.get<double>() * 100));
            else
                ++tally.unknownTotals;
        } else if (harlune::Deliveries::_finished().match(status).hasMatch()) {
            ++tally.cancelled;
        }
    }
    Json platforms = Json::array();
    for (const auto& [platform, tally] : tallies)
        platforms.push_back(Json{{"platform", platform.toStdString()},
                                 {"deliveries", tally.deliveries},
                                 {"completed", tally.completed},
                                 {"cancelled", tally.cancelled},
                                 {"unknown_totals", tally.unknownTotals},
                                 {"completed_pence", tally.completedPence}});
    co_return Json{{"platforms", std::move(platforms)}};
}

// With the order alone: how it is handed over. With "handover": a note or a hand-over without the code,
// kept for the stand-in's readers.
QCoro::Task<Json> handover(RpcCall& call) {
    const qint64 id = orderIdOf(call);
    std::shared_ptr<harlune::Deliveries> deliveries = deliveriesOf(call);
    auto finding = deliveries->find(id);
    const Json order = co_await std::move(finding);
    const qint64 app = deliveries->data().appId();
    const Json& given = named(call, "handover");
    // A null "handover" means the caller is asking, and falls through to the payment answer below;
    // anything else is a record to keep.
    if (!given.is_null()) {
        if (!given.is_object())
            throw platform::UserError(QStringLiteral("\"handover\" must be an object."));
        const QString note = fields::textForm(fields::member(given, "note"));
        if (note.size() > kLongestNote)
            throw platform::UserError(QStringLiteral("The note is too long."));
        // Both flags must be a literal true. {"without_code": true} alone is refused, with
        // "accept_responsibility": true it is kept as "without_code", and an object without the
        // first flag is kept as a "note".
        const bool withoutCode = fields::member(given, "without_code") == Json(true);
        if (withoutCode && fields::member(given, "accept_responsibility") != Json(true))
            throw platform::UserError(QStringLiteral("Handing over without a code needs your say-so."));
        std::vector<HandoverRecord>& kept = handoverRecords();
        // A long test run keeps the latest records only.
        if (kept.size() >= kMostHandoverRecords)
            kept.erase(kept.begin());
        kept.push_back(HandoverRecord{app, id, given});
        // Counted after the new record is in, so the answer is at least 1.
        const qint64 records = std::count_if(kept.begin(), kept.end(), [&](const HandoverRecord& record) {
            return record.app == app && record.order == id;
        });
        co_return Json{{"ok", true}, {"kind", withoutCode ? "without_code" : "note"}, {"records", records}};
    }
    auto shaping = deliveries->toJson(order, true);
    const Json record = co_await std::move(shaping);
    const Json& total = fields::member(record, "total_pence");
    // A total that is no number is treated as nothing due.
    const qint64 due = total.is_number() ? fields::truncatedInteger(total) : 0;
    const QString platform = fields::textForm(fields::member(fields::member(order, "_receipt"), "platform"));
    const bool paid = fields::textForm(fields::member(order, "_pay")) == u"paid";
    Json payment{{"due_pence", due}, {"currency", "gbp"}, {"handover_allowed", true}};
    // A platform on the receipt outweighs the order's own "_pay" mark. In each branch paid and
    // left add up to due: an unpaid order of 1850 pence gives 0 paid and 1850 left.
    if (!platform.isEmpty()) {
        payment["state"] = "platform_paid";
        payment["label"] = platform::toStdString(QStringLiteral("Paid on ") + platform);
        payment["paid_pence"] = due;
        payment["left_pence"] = 0;
    } else if (paid) {
        payment["state"] = "paid";
        payment["label"] = "Paid";
        payment["paid_pence"] = due;
        payment["left_pence"] = 0;
    } else {
        payment["state"] = "not_paid";
        payment["label"] = "Not paid";
        payment["paid_pence"] = 0;
        payment["left_pence"] = due;
    }
    payment["refunded_pence"] = 0;
    const QString orderText = QString::number(id);
    co_return Json{{"payment_state", std::move(payment)},
                   {"required", false},
                   {"photo", ""},
                   {"photo_recorded", hasEvidencePhoto(app, orderText)},
                   {"imported", !platform.isEmpty()},
                   {"contactless", false}};
}

QCoro::Task<Json> readReceipt(RpcCall& call) {
    QStringList photos;
    const Json& given = namedArray(call, "photos");
    // The count is checked before the texts are copied and before the app is looked up, so an
    // empty or oversized list costs no reading.
    if (given.empty() || given.size() > kMostPhotos)
        throw platform::UserError(QStringLiteral("Send from 1 to 12 photos of the receipt."));
    for (const Json& photo : given) {
        if (!photo.is_string())
            throw platform::UserError(QStringLiteral("\"photos\" must be a list of texts."));
        photos.append(QString::fromStdString(photo.get<std::string>()));
    }
    std::shared_ptr<harlune::AppData> data = deliveryData(call, optNamedInt(call, "app"));
    // The engine's reader: the photos checked, its vision model asked through its AI client.
    auto reading = appsOf(call).readReceipt(data->appId(), std::move(photos));
    const harlune::ReceiptDraft draft = co_await std::move(reading);
    co_return Json{{"draft", draft.toJson()}};
}

// Points the hosted engine's AI at an OpenAI-compatible server on this machine (a test's stub).
QCoro::Task<Json> useAi(RpcCall& call) {
    const QUrl url(namedString(call, "url"));
    const QString host = url.host();
    // The host is compared by name, not resolved, so other ways of naming this machine, such as
    // [::1], are refused.
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") ||
        (host != u"127.0.0.1" && host != u"localhost"))
        throw platform::UserError(QStringLiteral("The AI server must be on this machine."));
    // The cast gives null when the call's model is not the hosted engine's, and the row then
    // refuses instead of going on without an engine.
    auto* engine = dynamic_cast<harlune::ui::testing::EngineTestModel*>(&call.model);
    if (!engine)
        throw platform::UserError(QStringLiteral("The business apps aren’t available."));
    harlune::OpenAiServer server;
    server.baseUrl = url.toString();
    server.model = optNamedString(call, "model").value_or(QStringLiteral("reader"));
    auto connecting = engine->engine().ai().connectOpenAiServer(std::move(server));
    co_await std::move(connecting);
    co_return Json{{"ok", true}};
}

QCoro::Task<Json> scriptAnswer(RpcCall& call) {
    const QString method = namedString(call, "method");
    // These are the same two prefixes that addScriptedDeliveryAnswers wraps; an answer queued
    // under another name would not be picked up.
    if (!method.startsWith(u"deliveries.") && !method.startsWith(u"receipts."))
        throw platform::UserError(QStringLiteral("Only delivery and receipt answers can be scripted."));
    scriptedAnswers()[method].push_back(named(call, "answer"));
    co_return Json{{"ok", true}};
}

} // namespace deliveries_rows

void addDeliverySettingsMethods(RpcMethods& methods) {
    // These entries are the plain rows. They have to be in the table before
    // addScriptedDeliveryAnswers runs, since it wraps just what it finds there; the two "standin."
    // rows stay unwrapped.
    methods[QStringLiteral("deliveries.setShare")] = deliveries_rows::setShare;
    methods[QStringLiteral("deliveries.setTake")] = deliveries_rows::setTake;
    methods[QStringLiteral("deliveries.setAssignment")] = deliveries_rows::setAssignment;
    methods[QStringLiteral("deliveries.platformReport")] = deliveries_rows::platformReport;
    methods[QStringLiteral("deliveries.handover")] = deliveries_rows::handover;
    methods[QStringLiteral("receipts.read")] = deliveries_rows::readReceipt;
    methods[QStringLiteral("standin.useAi")] = deliveries_rows::useAi;
    methods[QStringLiteral("standin.scriptAnswer")] = deliveries_rows::scriptAnswer;
}

namespace {

// The row and its name are taken by value so that the coroutine's frame holds its own copies while
// it waits. The call is a reference and has to outlive the task.
QCoro::Task<Json> scriptedOrOwn(RpcMethod own, QString name, RpcCall& call) {
    auto& waiting = deliveries_rows::scriptedAnswers();
    const auto found = waiting.find(name);
    // With two answers queued for "deliveries.handover", the first two calls get them in order and
    // the third runs the real row. A scripted call skips that row altogether: its arguments are
    // not checked and nothing is saved.
    if (found != waiting.end() && !found->second.empty()) {
        Json answer = std::move(found->second.front());
        found->second.pop_front();
        co_return answer;
    }
    auto running = own(call);
    co_return co_await std::move(running);
}

} // namespace

void addScriptedDeliveryAnswers(RpcMethods& methods) {
    for (auto& [name, row] : methods) {
        if (!name.startsWith(u"deliveries.") && !name.startsWith(u"receipts."))
            continue;
        // The captures copy the old row and the name. The copy of the row is made before the
        // assignment replaces it, so the wrapper calls the original and not itself.
        row = [own = row, name = name](RpcCall& call) { return scriptedOrOwn(own, name, call); };
    }
}

} // namespace cloud_standin
