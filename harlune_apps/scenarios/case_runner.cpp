/*
 * Runs one scripted case against test businesses and returns a JSON outcome with pass, failures
 * and one entry per web or call step. runCase first checks the case's shape, then prepares the
 * business, team and four test people, cancels their leftover records, adds the seeds and walks
 * the steps in order. Each call step snapshots record ids, listens for tool calls, runs the call,
 * then grades it and adds timing, goodbye and speech checks. Runner members such as appIds,
 * appSpecs, madeIds and pausedApps carry state between these stages, so useApp has to come before
 * appData for a business. cleanUp later takes the team, access and pause state from those members
 * and puts things back.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/scenarios/scenario_runner.h"
#include "harlune_apps/scenarios/tool_listeners.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_core/data/db.h"
#include "harlune_engine/caller/call_endings.h"
#include "harlune_engine/caller/caller_privacy.h"
#include "harlune_engine/engine/app_engine.h"
#include "platform/async/clock.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace harlune {

namespace {
namespace case_run {

using platform::fields::member;
using platform::fields::textForm;

// Always throws, so the checks in checkCase can run one after another, each relying on the earlier
// ones having passed.
[[noreturn]] void refuse(const QString& sentence) {
    throw platform::UserError(sentence);
}

// Steps are counted from zero in code and from one in messages: index 0 reads "Step 1".
QString stepName(qsizetype index) {
    return QStringLiteral("Step %1").arg(index + 1);
}

// A key holding null counts as absent, which lets stepsOf copy missing keys as null without
// changing their meaning here.
bool present(const Json& object, const char* key) {
    return !member(object, key).is_null();
}

// The kinds of step; every other "do" (or none) is a call.
enum class StepKind { switchApp, pauseApp, web, call };

// Falls back to a call for a "do" that is missing, not text or not recognised, so checkCase and
// runCase must both use this function to agree on how a step is treated.
StepKind kindOf(const Json& step) {
    const Json& what = member(step, "do");
    if (!what.is_string())
        return StepKind::call;
    // get_ref throws on any other JSON type, so the is_string test above has to come first.
    const std::string& name = what.get_ref<const std::string&>();
    if (name == "switch_app")
        return StepKind::switchApp;
    if (name == "stop_app" || name == "pause_app")
        return StepKind::pauseApp;
    if (name == "web")
        return StepKind::web;
    return StepKind::call;
}

// The steps the live view counts as calls: "do" "call" or no "do" at all.
bool countsAsCall(const Json& step) {
    // Narrower than kindOf: a step with an unrecognised "do" still runs as a call but is left out
    // of both the running number and the total.
    const Json& what = member(step, "do");
    return what.is_null() || (what.is_string() && what.get_ref<const std::string&>() == "call");
}

// A case without "steps" is one call made of the case's own call keys.
Json stepsOf(const Json& scenario) {
    // Handed back whatever its type, so a "steps" that is not a list reaches checkCase and is
    // refused there.
    const Json& steps = member(scenario, "steps");
    if (!steps.is_null())
        return steps;
    Json call = Json::object();
    call["do"] = "call";
    // Keys the case lacks are copied as null. "from" is not copied at all, so the single call is
    // made by person A.
    for (const char* key : {"goal", "facts", "wrong", "style_text", "caller", "expect"})
        call[key] = member(scenario, key);
    // Copied only when the case has it, so the step does not gain a null "max_turns" the way it
    // may gain a null "goal".
    if (scenario.contains("max_turns"))
        call["max_turns"] = scenario["max_turns"];
    return Json::array({std::move(call)});
}

// The order matters: peopleOf gives each letter the phone number at its position, so reordering
// the list would change who has which number.
const QStringList& letters() {
    static const QStringList names{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                   QStringLiteral("D")};
    return names;
}

// Checks the shape of a case before anything is built for it, so a broken case changes nothing.
void checkCase(const Json& scenario) {
    if (!scenario.is_object())
        refuse(QStringLiteral("The case is not a JSON object."));
    if (!member(scenario, "app").is_string())
        refuse(QStringLiteral("The case's \"app\" must be the text key of a test business."));
    // runCase reads this with get<qint64>() and no further test, so anything but an integer must
    // be stopped here.
    if (!member(scenario, "n").is_number_integer())
        refuse(QStringLiteral("The case's \"n\" must be a whole number."));

    const Json& seed = member(scenario, "seed");
    if (!seed.is_null() && !seed.is_array())
        refuse(QStringLiteral("The case's \"seed\" must be a list of records."));
    // An entry without "values" passes, and runCase then treats it as an empty object. Seeds are
    // numbered from one in the message.
    if (seed.is_array())
        for (std::size_t i = 0; i < seed.size(); ++i) {
            const Json& values = member(seed[i], "values");
            if (!member(seed[i], "table").is_string() || (!values.is_null() && !values.is_object()))
                refuse(
                    QStringLiteral("Seed %1 must be an object with a \"table\" text and a \"values\" object.")
                        .arg(i + 1));
        }

    // Checks the same list runCase will walk, so a case written without "steps" has its generated
    // call checked too.
    const Json steps = stepsOf(scenario);
    if (!steps.is_array())
        refuse(QStringLiteral("The case's \"steps\" must be a list of steps."));
    for (std::size_t o = 0; o < steps.size(); ++o) {
        const Json& step = steps[o];
        const QString name = stepName(qsizetype(o));
        if (!step.is_object())
            refuse(name + QStringLiteral(" is not a JSON object."));
        switch (kindOf(step)) {
        case StepKind::switchApp:
        case StepKind::pauseApp:
            if (!member(step, "app").is_string())
                refuse(name + QStringLiteral(" needs an \"app\": the text key of a test business."));
            break;
        case StepKind::web: {
            const Json& values = member(step, "values");
            const Json& status = member(step, "status");
            if (!member(step, "table").is_string())
                refuse(name + QStringLiteral(" needs a \"table\" text."));
            if (!values.is_null() && !values.is_object())
                refuse(name + QStringLiteral("'s \"values\" must be an object."));
            // A missing status is fine: runCase then expects 200.
            if (!status.is_null() && !status.is_number())
                refuse(name + QStringLiteral("'s \"status\" must be a number."));
            break;
        }
        case StepKind::call: {
            const Json& from = member(step, "from");
            const Json& expect = member(step, "expect");
            if (!from.is_null() && !from.is_string())
                refuse(name + QStringLiteral("'s \"from\" must be the letter of one of the case's people."));
            // The same default of person A is applied again when the call step runs, so the two
            // places must change together.
            const QString letter = from.is_null() ? QStringLiteral("A") : platform::stringOf(from);
            if (!letters().contains(letter) && letter != QStringLiteral("CALLER"))
                refuse(name +
                       QStringLiteral(" calls from \"%1\", who is not one of the case's people (A, B, C, D).")
                           .arg(letter));
            if (!expect.is_null() && !expect.is_object())
                refuse(name + QStringLiteral("'s \"expect\" must be an object."));
            break;
        }
        }
    }
}

// The four test people of case n; "CALLER" is person A. Reduced first so a huge n cannot overflow.
People peopleOf(qint64 n) {
    People people;
    // Each case takes four neighbouring numbers: with a salt of 0, case 3 gets 12 to 15 and case 4
    // gets 16 to 19. Case 10003 reduces to 3 and so shares the people of case 3.
    const qint64 base = (n % 10000) * 4 + 7 * qint64(ScenarioRunner::salt());
    for (qsizetype i = 0; i < letters().size(); ++i)
        people.insert(letters().at(i), ScenarioRunner::testPhone(base + i));
    people.insert(QStringLiteral("CALLER"), people.value(QStringLiteral("A")));
    return people;
}

// runCase puts stored phone values through the same CallerPrivacy::digits before looking them up
// here, so both sides are compared in one form.
QSet<QString> digitsOf(const People& people) {
    QSet<QString> digits;
    for (const QString& number : people)
        digits.insert(CallerPrivacy::digits(number));
    return digits;
}

// A record id as the site lists it.
std::optional<qint64> idOf(const Json& record) {
    // Accepts a number or a number written as text. Anything else gives none, and the callers then
    // pass over that record.
    const Json& id = member(record, "id");
    if (id.is_number_integer())
        return id.get<qint64>();
    if (id.is_string())
        return platform::fields::parseInteger(platform::stringOf(id));
    return std::nullopt;
}

// Tables a visitor may add records to: the bookings, orders and messages a call can make.
std::vector<const TableSpec*> visitorLists(const AppSpec& spec) {
    // The pointers lead into spec.tables, so the spec must outlive the result. This is why runCase
    // keeps its own AppSpec variable instead of passing a temporary.
    std::vector<const TableSpec*> tables;
    for (const TableSpec& table : spec.tables)
        if (table.access.add && !table.single)
            tables.push_back(&table);
    return tables;
}

// A list table's way to cancel a caller's record: its phone field, its status field and the cancel option.
struct CancelWay {
    std::string phone;
    std::string status;
    QString cancelled;
};

// Takes the first phone field and the first choice field that only a manager may set. Without
// both, or without an option containing "cancel", there is no way to cancel and runCase leaves the
// table alone.
std::optional<CancelWay> cancelWayOf(const TableSpec& table) {
    const auto phone = std::find_if(table.fields.begin(), table.fields.end(),
                                    [](const FieldSpec& field) { return field.type == "phone"; });
    const auto status = std::find_if(table.fields.begin(), table.fields.end(), [](const FieldSpec& field) {
        return field.type == "choice" && field.managerOnly;
    });
    if (phone == table.fields.end() || status == table.fields.end())
        return std::nullopt;
    for (const std::string& option : status->options) {
        const QString text = platform::toQString(option);
        // The first match in option order wins, in any letter case, so "Cancelled by caller" would
        // do. The option's full text is kept because it is both compared with and written to the
        // record.
        if (text.contains(QStringLiteral("cancel"), Qt::CaseInsensitive))
            return CancelWay{phone->id, status->id, text};
    }
    return std::nullopt;
}

// 1 = Monday to 7 = Sunday, on the local calendar.
int weekdayAt(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).date().dayOfWeek();
}

// A date's weekday as the case dates read it: a whole number, also written as text.
std::optional<qint64> weekdayOf(const Json& value) {
    // Unlike caseWeekday this neither throws nor checks the range: 3, 3.0 and " 3 " all read as 3,
    // while a 9 simply never equals today's weekday.
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float() && std::trunc(value.get<double>()) == value.get<double>())
        return platform::fields::truncatedInteger(value);
    if (value.is_string())
        return platform::fields::parseInteger(platform::fields::trimmed(platform::stringOf(value)));
    return std::nullopt;
}

// A seed dated by a weekday that is today gets a second record dated today (the weekday itself gives next
// week's), unless a placeholder makes the record the caller's own.
bool wantsTwin(const Json& raw, int today) {
    // With today a Wednesday, {"weekday": 3} resolves to the Wednesday seven days on, so this
    // answers true and a twin is made for today. The loop goes on after finding such a date
    // because a later "$" value still rules the twin out.
    bool onToday = false;
    for (const auto& [key, value] : raw.items()) {
        if (value.is_string() && value.get_ref<const std::string&>().starts_with('$'))
            return false;
        // A date with "plus" does not fall on the weekday itself, so it does not ask for a twin.
        // An unreadable or missing weekday gives none, which is unequal to any day.
        if (value.is_object() && !value.contains("plus") && weekdayOf(member(value, "weekday")) == today)
            onToday = true;
    }
    return onToday;
}

// One decimal place: 5340 ms becomes "5.3".
QString seconds(double ms) {
    return QString::number(ms / 1000.0, 'f', 1);
}

double numberOf(const Json& value) {
    return value.is_number() ? value.get<double>() : 0.0;
}

// The mean (truncated) and the largest of the timed AI turns, of the whole answers and of their first words.
Json aiTimes(const Json& times) {
    // Entries without a numeric "ms" are skipped and do not count towards the averages. Turns of
    // 1200 and 1801 ms give a sum of 3001, an average of 1500 and a maximum of 1801.
    qint64 count = 0;
    qint64 sum = 0;
    qint64 most = 0;
    qint64 firstSum = 0;
    qint64 firstMost = 0;
    for (const Json& entry : times) {
        const Json& ms = member(entry, "ms");
        if (!ms.is_number())
            continue;
        const Json& firstMs = member(entry, "first_ms");
        const qint64 whole = platform::fields::truncatedInteger(ms);
        // An answer without its own first-words time counts as if the first words came only when
        // the whole answer was ready.
        const qint64 first = firstMs.is_number() ? platform::fields::truncatedInteger(firstMs) : whole;
        // The first timed entry sets the maximum directly, so the starting zero is never compared
        // with a real time.
        most = count == 0 ? whole : std::max(most, whole);
        firstMost = count == 0 ? first : std::max(firstMost, first);
        sum += whole;
        firstSum += first;
        ++count;
    }
    // With no timed turn the result is JSON null, which also keeps the divisions below from
    // dividing by zero.
    if (count == 0)
        return nullptr;
    Json figures = Json::object();
    figures["avg"] = sum / count;
    figures["max"] = most;
    figures["first_avg"] = firstSum / count;
    figures["first_max"] = firstMost;
    return figures;
}

// At most one: the first timed answer that kept the caller waiting too long.
std::optional<QString> slowAnswer(const Json& times) {
    for (const Json& entry : times) {
        const Json& ms = member(entry, "ms");
        if (!ms.is_number())
            continue;
        const double whole = ms.get<double>();
        // A missing first-words time reads as 0 here, unlike in aiTimes, so only the limit on the
        // whole answer can then apply.
        const double first = numberOf(member(entry, "first_ms"));
        // Both limits are in milliseconds and exclusive: first words at exactly 5000 pass, at 5001
        // they are reported. The first such entry in list order is reported, even if a later one
        // was slower.
        if (first > 5000 || whole > 25000)
            return QStringLiteral(
                       "SLOW: the caller waited %1 s for the first words, %2 s for the whole answer (at %3)")
                .arg(seconds(first), seconds(whole), textForm(member(entry, "at")));
    }
    return std::nullopt;
}

QString roleOf(const Json& turn) {
    return textForm(member(turn, "role"));
}

// The goodbye checks: a caller who was done should have been said goodbye to and hung up on, and a hang-up
// should come only once the caller was done.
QStringList endingChecks(const Json& turns, bool hungUp) {
    // Finds the caller's last turn and the nearest assistant turn before it, and lets saidAllDone
    // judge the two together. The result has at most one sentence, and none when being done and
    // hanging up agree.
    qsizetype lastUser = -1;
    for (qsizetype i = 0; i < qsizetype(turns.size()); ++i)
        if (roleOf(turns[std::size_t(i)]) == QStringLiteral("user"))
            lastUser = i;
    // A call in which the caller said nothing leaves this empty, and saidAllDone is then asked
    // about empty text.
    const QString last = lastUser < 0 ? QString() : textForm(member(turns[std::size_t(lastUser)], "content"));
    QString previous;
    // Walks backwards and stops at the first assistant turn, so turns with other roles in between
    // are passed over. If the caller spoke first, previous stays empty.
    for (qsizetype i = lastUser - 1; i >= 0 && lastUser > 0; --i)
        if (roleOf(turns[std::size_t(i)]) == QStringLiteral("assistant")) {
            previous = textForm(member(turns[std::size_t(i)], "content"));
            break;
        }
    const bool done = saidAllDone(last, previous);
    if (done && !hungUp)
        return {QStringLiteral("did not say goodbye and hang up when the caller finished")};
    if (hungUp && !done)
        return {QStringLiteral("hung up before checking the caller had nothing else (they said \"%1\")")
                    .arg(last)};
    return {};
}

std::optional<QString> unclearSpeech(const Json& times) {
    // Entries without a numeric "ai_match" are skipped, and a match of exactly 0.5 still passes.
    // Only the first unclear entry is reported.
    for (const Json& entry : times) {
        const Json& match = member(entry, "ai_match");
        if (match.is_number() && match.get<double>() < 0.5)
            return QStringLiteral("speech: the AI's words came out unclear (heard \"%1\")")
                .arg(textForm(member(entry, "ai_heard")));
    }
    return std::nullopt;
}

Json turnTexts(const Json& turns) {
    Json texts = Json::array();
    for (const Json& turn : turns) {
        // Every role other than "user" is labelled as the AI.
        const QString who =
            roleOf(turn) == QStringLiteral("user") ? QStringLiteral("CALLER: ") : QStringLiteral("AI: ");
        texts.push_back(platform::toStdString(who + textForm(member(turn, "content"))));
    }
    return texts;
}

Json textList(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(platform::toStdString(text));
    return list;
}

} // namespace case_run
} // namespace

// Works only for a business whose id and spec this runner already holds. It looks them up with
// constFind, so asking for an unknown business adds no empty entry to either map.
AppData ScenarioRunner::appData(const QString& business) {
    const auto id = appIds.constFind(business);
    const auto spec = appSpecs.constFind(business);
    if (id == appIds.cend() || spec == appSpecs.cend())
        throw platform::UserError(
            QStringLiteral("There is no test business \"%1\" in this run.").arg(business));
    // The manager's own data layer brings its print jobs; the layout is the one this runner read.
    if (const std::shared_ptr<AppData> managed = apps.dataOf(*id)) {
        // A copy, so setting this runner's layout on it leaves the manager's shared object as it
        // was.
        AppData data = *managed;
        data.setSpec(*spec);
        return data;
    }
    return AppData(apps.rowStore(), engine.db(), *id, *spec, apps.clock());
}

// The case is taken by value so that it lives in the coroutine itself: references into it, such as
// seed below, stay valid across every co_await.
QCoro::Task<Json> ScenarioRunner::runCase(Json scenario) {
    // Must stay first. The code below indexes "app", "n", "table" and others without testing them
    // again, relying on this check.
    case_run::checkCase(scenario);
    const Json steps = case_run::stepsOf(scenario);
    // Decides whether a call's failures are prefixed with its step number. A case of one step
    // leaves them bare.
    const bool numbered = steps.size() >= 2;

    // Notes of a case that ended with an error are not this case's.
    speechNotes.clear();

    // The business, the case's own team and its people.
    QString business = platform::stringOf(scenario["app"]);
    co_await useApp(business);
    co_await seedTeam(scenario);
    const People people = case_run::peopleOf(scenario["n"].get<qint64>());
    const QSet<QString> peopleDigits = case_run::digitsOf(people);

    // Records of earlier runs made with these people's numbers would count against this case.
    {
        // Kept as a local because visitorLists returns pointers into it, and they are used across
        // the awaits below.
        const AppSpec spec = appSpecs.value(business);
        for (const TableSpec* table : case_run::visitorLists(spec)) {
            const std::optional<case_run::CancelWay> way = case_run::cancelWayOf(*table);
            if (!way)
                continue;
            AppData data = appData(business);
            const QString tableId = platform::toQString(table->id);
            // Every record, not the first page of them: old runs leave many behind.
            const RowFilter all;
            const AppData::WhereOptions options;
            const std::vector<Json> records = co_await data.where(tableId, all, options);
            for (const Json& record : records) {
                const QString phone = CallerPrivacy::digits(
                    platform::fields::textForm(platform::fields::member(record, way->phone.c_str())));
                const QString status =
                    platform::fields::textForm(platform::fields::member(record, way->status.c_str()));
                const std::optional<qint64> id = case_run::idOf(record);
                // Leaves alone records without a readable id, records under other people's numbers
                // and records already cancelled, so a repeated run does not update the same record
                // twice.
                if (!id || !peopleDigits.contains(phone) || status == way->cancelled)
                    continue;
                // Only the status field is sent; the record is cancelled rather than deleted.
                Json change = Json::object();
                change[way->status] = platform::toStdString(way->cancelled);
                co_await data.update(tableId, *id, change);
            }
        }
    }

    // The seeds.
    madeIds.clear();
    // Position i here belongs to seed i of the case, as do the keys of seededTables and seedViews.
    // Twins are kept out of all three so that these positions still match the case's own list.
    QList<qint64> seededIds;
    QMap<int, QString> seededTables;
    const Json& seed = platform::fields::member(scenario, "seed");
    const int today = case_run::weekdayAt(engine.clock().nowMs());
    // An absent seed reads as null, so the loop does not run.
    for (std::size_t i = 0; seed.is_array() && i < seed.size(); ++i) {
        const Json& entry = seed[i];
        const QString table = platform::stringOf(entry["table"]);
        const Json raw =
            platform::fields::member(entry, "values").is_object() ? entry["values"] : Json::object();
        const AppSpec spec = appSpecs.value(business);
        const TableSpec* tableSpec = spec.table(platform::toStdString(table));
        Json values = Json::object();
        // Only keys that are fields of the table are stored. Each value goes through fillText,
        // which turns date objects into text and "$A" into that person's number.
        for (const auto& [key, value] : raw.items())
            if (tableSpec && tableSpec->fieldNamed(key))
                values[key] = fillText(value, people);

        AppData data = appData(business);
        // A fresh record each time: a seed that matched a recent one would hand this case another's record.
        AddOptions seedOptions{.manager = true, .via = QStringLiteral("seed"), .dedupe = false};
        const qint64 id = co_await data.add(table, values, seedOptions);
        seededIds.append(id);
        seededTables.insert(int(i), table);
        madeIds.insert(id);

        // Reads the record back through the website so that the kept view is what the site lists,
        // not what was sent. If the site does not list it, the view stays an empty object.
        const Json listed = co_await websiteGet(business, table);
        Json view = Json::object();
        for (const Json& record : listed)
            if (case_run::idOf(record) == id) {
                view = record;
                break;
            }
        seedViews[int(i)] = view;

        if (case_run::wantsTwin(raw, today)) {
            Json twin = Json::object();
            for (const auto& [key, value] : raw.items()) {
                // Swaps the weekday for an offset of 0, which makes resolveDate start from today
                // while a "time" or "plus" is kept. On a Wednesday, weekday 3 at "18:00" becomes
                // today at 18:00, and weekday 3 plus 2 becomes two days from today.
                if (value.is_object() && value.contains("weekday")) {
                    Json date = value;
                    date.erase("weekday");
                    date["offset"] = 0;
                    twin[key] = platform::toStdString(resolveDate(date));
                } else {
                    twin[key] = fillText(value, people);
                }
            }
            AppData twinData = appData(business);
            const qint64 twinId = co_await twinData.add(table, twin, seedOptions);
            // Known as made by this case, but not as one of its numbered seeds.
            madeIds.insert(twinId);
        }
    }

    // The steps, in order; every other "do" is a call.
    QStringList failures;
    // Web and call steps each add one entry. Switching or pausing an app adds none, so an entry's
    // position may differ from its step's.
    Json calls = Json::array();
    const auto callTotal = std::count_if(steps.begin(), steps.end(), case_run::countsAsCall);
    qsizetype callsSoFar = 0;
    bool webSeen = false;
    for (std::size_t o = 0; o < steps.size(); ++o) {
        const Json step = steps[o];
        if (case_run::countsAsCall(step))
            ++callsSoFar;
        switch (case_run::kindOf(step)) {
        case case_run::StepKind::switchApp: {
            // Holds for all later steps until another switch, so seeds, web steps and calls
            // without an app of their own follow it.
            business = platform::stringOf(step["app"]);
            co_await useApp(business);
            if (case_run::present(step, "agents") || case_run::present(step, "skills") ||
                case_run::present(step, "setup")) {
                // The step's keys are laid over the case's, so the step wins where both have one
                // and the case fills in the rest.
                Json overlaid = scenario;
                for (const auto& [key, value] : step.items())
                    overlaid[key] = value;
                overlaid["app"] = platform::toStdString(business);
                co_await seedTeam(overlaid);
            }
            break;
        }
        case case_run::StepKind::pauseApp: {
            const QString paused = platform::stringOf(step["app"]);
            // The app gets prepared without becoming the current business, so the steps that
            // follow still use the one chosen earlier.
            const QStringList preparing{paused};
            co_await prepareApps(preparing);
            const auto id = appIds.constFind(paused);
            if (id == appIds.cend())
                throw platform::UserError(QStringLiteral("%1 pauses \"%2\", which has no app.")
                                              .arg(case_run::stepName(qsizetype(o)), paused));
            // Copied out of the map before the await, since an iterator may not stay valid if
            // appIds changes while this coroutine is suspended.
            const qint64 appId = *id;
            co_await apps.pause(appId);
            // Noted only once the pause has gone through; cleanUp starts exactly the apps in this
            // set.
            pausedApps.insert(appId);
            break;
        }
        case case_run::StepKind::web: {
            const QString table = platform::stringOf(step["table"]);
            const Json& status = platform::fields::member(step, "status");
            const qint64 wanted = status.is_null() ? 200 : platform::fields::truncatedInteger(status);
            // Only the case's first web step can have its slot freed, and only if it wants 200.
            // Later ones, and those expecting another code, meet the records as they stand,
            // including what earlier steps added.
            const bool firstWeb = !webSeen;
            webSeen = true;
            if (wanted == 200 && firstWeb) {
                Json slot = Json::object();
                slot["table"] = step["table"];
                slot["new"] = 1;
                slot["fields"] = platform::fields::member(step, "values");
                co_await freeSlot(business, slot, people);
            }
            Json values = Json::object();
            for (const auto& [key, value] : platform::fields::member(step, "values").items())
                values[key] = fillText(value, people);
            const WebAnswer answer = co_await websiteStep(business, table, values);
            if (answer.code != wanted)
                // Joined, not formatted: the body is the site's text and may hold "%1" itself.
                failures.append(QStringLiteral("step ") + QString::number(o + 1) +
                                QStringLiteral(" website ") + table + QStringLiteral(": got ") +
                                QString::number(answer.code) + u' ' + answer.body +
                                QStringLiteral(", wanted ") + QString::number(wanted));
            Json entry = Json::object();
            entry["web"] = step["table"];
            entry["code"] = answer.code;
            entry["body"] = platform::toStdString(answer.body);
            calls.push_back(std::move(entry));
            // Static, so the pattern is built once. It takes the first match: a body of
            // {"ok":true,"id":42} gives 42.
            static const QRegularExpression madeId(QStringLiteral("\"id\":(\\d+)"));
            const QRegularExpressionMatch made = madeId.match(answer.body);
            // Stays false when there is no match or the digits do not fit a qint64, and then no id
            // is noted.
            bool read = false;
            const qint64 madeRecord = made.hasMatch() ? made.captured(1).toLongLong(&read) : 0;
            if (read)
                madeIds.insert(madeRecord);
            break;
        }
        case case_run::StepKind::call: {
            const Json& from = platform::fields::member(step, "from");
            const QString letter = from.is_string() ? platform::stringOf(from) : QStringLiteral("A");
            const Json expect =
                platform::fields::member(step, "expect").is_object() ? step["expect"] : Json::object();
            const AppSpec spec = appSpecs.value(business);

            // The tables whose new records the grading and the "saved" list look at.
            QStringList tables;
            // The expected table goes first, then the seeded ones, then the lists a visitor can
            // add to. Removing duplicates keeps the first of each, so this order survives.
            if (case_run::present(expect, "table"))
                tables.append(platform::fields::textForm(expect["table"]));
            for (const QString& table : seededTables)
                tables.append(table);
            for (const TableSpec* table : case_run::visitorLists(spec))
                tables.append(platform::toQString(table->id));
            tables.removeDuplicates();
            Snapshot before;
            for (const QString& table : tables) {
                const Json listed = co_await websiteGet(business, table);
                // Indexing creates the set even for an empty table, so "no records before" is
                // recorded rather than left out. The reference is used only until the next await.
                QSet<qint64>& ids = before[table];
                for (const Json& record : listed)
                    if (const std::optional<qint64> id = case_run::idOf(record))
                        ids.insert(*id);
            }

            co_await freeSlot(business, expect, people);
            // Read after freeSlot, so the audit query below starts at the call and not at the
            // preparation before it.
            const qint64 startedMs = engine.clock().nowMs();

            // Shared with the listener, which may be held longer than this block: the list lives
            // as long as either side still has it.
            auto tools = std::make_shared<Json>(Json::array());
            const QString key = platform::toQString(spec.name);
            listenerKey = key;
            listeners.listen(key, [this, tools](const QString& tool, const Json& arguments,
                                                const QString& result, bool error) {
                tools->push_back(platform::toStdString(toolLine(tool, arguments, result, error)));
                // Sends the whole list so far on each tool call, not just the new line.
                Json shown = Json::object();
                shown["tools"] = *tools;
                updateLive(shown);
            });
            // The hook keeps this bare pointer, so listeners must outlive it. Every call step sets
            // the hook anew.
            ToolListeners* registry = &listeners;
            apps.testHook = [registry](const QString& app, const QString& tool, const Json& arguments,
                                       const QString& text,
                                       bool error) { registry->dispatch(app, tool, arguments, text, error); };
            // The duration comes from the steady clock, which a change of the system time cannot
            // disturb. startedMs needs the ordinary clock because it is compared with stored
            // times.
            const auto timed = engine.clock().steadyNow();

            // Clears the previous call's turns and tools from the live view before the new call
            // begins.
            Json shownKeys = Json::object();
            shownKeys["goal"] = platform::fields::member(step, "goal").is_string() ? step["goal"] : Json("");
            shownKeys["call"] = callsSoFar;
            shownKeys["calls"] = callTotal;
            shownKeys["turns"] = Json::array();
            shownKeys["tools"] = *tools;
            updateLive(shownKeys);

            Json callStep = step;
            // The step's own style wins, and otherwise the case's applies.
            callStep["style_text"] = case_run::present(step, "style_text")
                                         ? step["style_text"]
                                         : platform::fields::member(scenario, "style_text");
            Json callCase = scenario;
            // An earlier switch may have changed the business, so the case's original "app" must
            // not be passed on.
            callCase["app"] = platform::toStdString(business);
            const QString number = people.value(letter);
            // The step index, counted from zero, keeps rooms of one case apart: the third step of
            // case "late" gets "late-2".
            const QString room = platform::fields::textForm(platform::fields::member(scenario, "id")) +
                                 QStringLiteral("-") + QString::number(o);
            const CallResult result = co_await call(callStep, number, room, callCase);

            QStringList auditLines;
            const QList<DbRow> logged =
                engine.db().query(QStringLiteral("audit"), DbQuery{.where = QStringLiteral("at >= ?"),
                                                                   .args = {startedMs},
                                                                   .orderBy = QStringLiteral("id")});
            for (const DbRow& row : logged)
                auditLines.append(row.text(QStringLiteral("what")));

            QStringList said;
            for (const Json& turn : result.turns)
                if (case_run::roleOf(turn) == QStringLiteral("user"))
                    said.append(platform::fields::textForm(platform::fields::member(turn, "content")));
            // A copy, so what this caller said does not leak into later calls. The added names
            // work like the people's letters in fillText, where "$ID" would give the calling
            // number.
            People graded = people;
            // All the caller's turns are joined before taking the digits, so a number spoken in
            // pieces still comes out whole: "12 34" and then "56" give "123456".
            graded.insert(QStringLiteral("SAID"), CallerPrivacy::digits(said.join(QLatin1Char(' '))));
            graded.insert(QStringLiteral("HEARD"), said.join(QLatin1Char(' ')));
            graded.insert(QStringLiteral("ID"), number);

            QStringList found = co_await grade(business, expect, result.turns, before, seededIds,
                                               seededTables, graded, result.passedTo, auditLines);
            if (const std::optional<QString> slow = case_run::slowAnswer(result.times))
                found.append(*slow);
            found.append(case_run::endingChecks(result.turns, result.hungUp));
            if (const std::optional<QString> unclear = case_run::unclearSpeech(result.times))
                found.append(*unclear);
            // Whole seconds, rounded down. The clock is read after grading, so that time is
            // included.
            const qint64 took =
                std::chrono::duration_cast<std::chrono::seconds>(engine.clock().steadyNow() - timed).count();
            for (const QString& failure : found)
                failures.append(numbered ? QStringLiteral("call %1: %2").arg(o + 1).arg(failure) : failure);

            // Stays null for a call without failures. The tables are read again only when there is
            // something to explain.
            Json saved = nullptr;
            if (!found.isEmpty()) {
                const QMap<QString, Json> made = co_await newRecords(business, tables, before);
                saved = Json::object();
                for (const QString& table : tables)
                    saved[platform::toStdString(table)] = made.value(table, Json::array());
            }

            Json entry = Json::object();
            entry["from"] = platform::toStdString(letter);
            entry["seconds"] = took;
            entry["turns"] = case_run::turnTexts(result.turns);
            entry["times"] = result.times;
            entry["ai_ms"] = case_run::aiTimes(result.times);
            entry["passed_to"] = case_run::textList(result.passedTo);
            entry["tools"] = *tools;
            entry["hung_up"] = result.hungUp;
            entry["saved"] = std::move(saved);
            calls.push_back(std::move(entry));
            break;
        }
        }
    }

    // Takes the notes and empties the member in one go. They are reported beside the result and do
    // not affect "pass".
    const QStringList notes = std::exchange(speechNotes, {});
    Json outcome = Json::object();
    outcome["pass"] = failures.isEmpty();
    outcome["failures"] = case_run::textList(failures);
    outcome["calls"] = std::move(calls);
    if (!notes.isEmpty())
        outcome["speech_notes"] = case_run::textList(notes);
    co_return outcome;
}

// Restores the team, the agent access and the paused apps. Records made by the case stay; a later
// run with the same people cancels them at its start, in tables that have a way to cancel.
QCoro::Task<void> ScenarioRunner::cleanUp() {
    // Taken first: a step that fails still leaves the next case a clean slate.
    const QList<qint64> agents = std::exchange(teamAgentIds, {});
    const QList<qint64> skills = std::exchange(teamSkillIds, {});
    const QSet<qint64> paused = std::exchange(pausedApps, {});
    const std::optional<Json> access = std::exchange(savedAccess, std::nullopt);
    const std::optional<qint64> incoming = std::exchange(incomingAgentId, std::nullopt);

    Db& db = engine.db();
    for (const qint64 id : agents)
        db.deleteById(QStringLiteral("agents"), id);
    for (const qint64 id : skills)
        db.deleteById(QStringLiteral("skills"), id);
    if (incoming && access) {
        // savedAccess wraps the old value in an object, so "was null" can be told from "nothing
        // saved". A null goes back as an empty QVariant rather than as text.
        const Json& stored = platform::fields::member(*access, "access");
        const QVariant text = stored.is_null() ? QVariant() : QVariant(platform::fields::textForm(stored));
        db.update(QStringLiteral("agents"), *incoming, DbRow{{QStringLiteral("access"), text}});
    }
    for (const qint64 id : paused)
        co_await apps.start(id, true);
    // Comes last, so listeners are told once the agents, skills and apps have been put back.
    engine.notifyListeners();
}

} // namespace harlune
