/*
 * Turns typed method calls into a method name, positional arguments and named arguments for the
 * link, and turns the JSON that comes back into values or an exception. Calls whose caller awaits
 * the answer go through send(), with runCall() and jobCall() on top of it for run states and for
 * the build job; fetchNewJob() and sendRemovePicture() are started detached and call the link
 * themselves. Answers, snapshots and local edits all meet in _runs and _job. _jobSeen describes
 * what was last applied to _job, so code that replaces or drops the job must clear it too.
 */
#include "brenvik_remote_ui/apps/remote_apps.h"

#include "brenvik_remote_ui/rpc/answer_reading.h"

#include "brenvik_remote_ui/rpc/rpc_failure.h"
#include "harlune_apps/app_server/no_vision.h"
#include "harlune_core/data/db_row.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcRemoteApps, "brenvik.remote.apps")

using harlune::AppRun;
using harlune::BuildJob;

// A whole number, also when a peer wrote it as 3.0.
qint64 wholeAnswer(const Json& answer) {
    // Integers are taken as they are. A float counts only when it has no fraction: 12.0 gives 12,
    // while 12.5 ends in unreadable(), which must not return because no value follows it.
    if (answer.is_number_integer())
        return answer.get<qint64>();
    if (answer.is_number_float()) {
        const double value = answer.get<double>();
        // The size test comes before the cast because converting a double outside the range of
        // qint64 is undefined, and a value such as 1e300 does pass the floor test. The maximum
        // rounds up to 2^63 as a double, so the comparison has to be strict: 2^63 itself would not
        // fit.
        if (std::isfinite(value) && std::floor(value) == value &&
            std::abs(value) < static_cast<double>(std::numeric_limits<qint64>::max()))
            return static_cast<qint64>(value);
    }
    answers::unreadable();
}

QStringList textListAnswer(const Json& answer) {
    QStringList texts;
    // The answer must be an array, but its entries are not checked for their type here: each one
    // goes through textForm.
    for (const Json& entry : answers::array(answer))
        texts.append(platform::fields::textForm(entry));
    return texts;
}

std::vector<Json> objectListAnswer(const Json& answer) {
    // The rows are checked as objects in a QList and then copied, because the operations that use
    // this return a std::vector.
    const QList<Json> rows = answers::objects(answer);
    return std::vector<Json>(rows.begin(), rows.end());
}

// A column of an MCP server row as the database would hold it.
QVariant columnValue(const Json& value) {
    if (value.is_string())
        return platform::toQString(value.get<std::string>());
    if (value.is_number_integer())
        return QVariant::fromValue(value.get<qint64>());
    if (value.is_number_float())
        return value.get<double>();
    // A boolean becomes the integer 1 or 0, so true reaches the row as 1 and not as a QVariant of
    // type bool.
    if (value.is_boolean())
        return QVariant::fromValue(qint64(value.get<bool>() ? 1 : 0));
    if (value.is_null())
        return QVariant();
    // What is left is an array or an object, which is kept as its JSON text in a single column.
    return platform::dumpJsonQ(value);
}

Json jobStateOf(const BuildJob& job) {
    // Only the "job" member of the job's state is sent; anything else toState() puts beside it
    // stays here.
    Json state = job.toState();
    return state["job"];
}

Json jobNamed(const std::shared_ptr<BuildJob>& job) {
    // A missing job fails before anything is sent. In jobCall() and addPicture() the error reaches
    // whoever awaits the task; editPlan() and removePicture() are plain functions and return on a
    // null job before they get here.
    if (!job)
        throw platform::UserError(QStringLiteral("There is no app being built."));
    Json named = Json::object();
    named["job"] = jobStateOf(*job);
    return named;
}

// One key of a job state applied on its own, so that a value the job cannot take leaves the others in.
void applyJobKey(BuildJob& job, const std::string& key, const Json& value) {
    Json one = Json::object();
    one[key] = value;
    // Only a UserError is swallowed and logged. Another kind of exception leaves this function and
    // ends the loop in applyJob().
    try {
        job.apply(one);
    } catch (const platform::UserError& error) {
        qCWarning(lcRemoteApps) << "build job key" << platform::toQString(key)
                                << "not applied:" << error.message();
    }
}

qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

harlune::DraftMessage draftReply(const Json& answer) {
    // A reply that cannot be read becomes a message marked as an error instead of an exception, so
    // changeDraft() and draftPicture() still have something to return. A call that fails outright
    // throws before this is reached.
    if (std::optional<harlune::DraftMessage> reply = harlune::DraftMessage::fromJson(answer, nowMs()))
        return *reply;
    harlune::DraftMessage failed;
    failed.text = QStringLiteral("Something went wrong.");
    failed.error = true;
    failed.at = nowMs();
    return failed;
}

} // namespace

RemoteApps::RemoteApps(RemoteLink& link)
    : _link(link) {}

// Destroying _alive with the object is what makes the weak pointers held by fetchNewJob() and
// sendRemovePicture() expire. They test theirs after the await and before touching a member, so no
// lasting second owner of _alive may be added.
RemoteApps::~RemoteApps() = default;

// State from the snapshots

void RemoteApps::applyJob(const Json& jobOrNull) {
    if (jobOrNull.is_null()) {
        // The record goes with the job. If it stayed, the next job would miss each key whose value
        // happens to equal the one last seen for this job.
        _job.reset();
        _jobSeen.clear();
        return;
    }
    // A malformed state is only logged: the current job and its record stay as they were, unlike
    // with null.
    if (!jobOrNull.is_object()) {
        qCWarning(lcRemoteApps) << "build job state is not an object";
        return;
    }
    if (!_job)
        _job = std::make_shared<BuildJob>();
    // The record is rebuilt from the keys of this state. A key that is absent now is forgotten, so
    // it is applied again when it returns, even with its old value; the job itself keeps what it
    // had for that key in the meantime.
    std::map<std::string, std::string> seen;
    for (const auto& [key, value] : jobOrNull.items()) {
        std::string text = platform::dumpJson(value);
        const auto before = _jobSeen.find(key);
        // Values are compared as JSON text with the last state received, not with the job. A
        // change made locally in the job is therefore not overwritten by a state that merely
        // repeats the earlier text. For example, if "[1]" was seen and "[1]" comes again, nothing
        // is applied; "[1,2]" is.
        if (before == _jobSeen.end() || before->second != text) {
            applyJobKey(*_job, key, value);
            if (key == "pictures")
                ++_enginePictures;
        }
        // The text is recorded even when applyJobKey() could not apply the value, so a refused
        // value is logged once and not tried again until it changes.
        seen[key] = std::move(text);
    }
    // The old record is replaced only after the whole loop. If an exception ends the loop early,
    // the old one remains and the changed keys are applied again with the next state.
    _jobSeen = std::move(seen);
}

void RemoteApps::applyJobPictures(const Json& pictures) {
    if (!_job || pictures.is_null())
        return;
    // This path neither reads nor writes _jobSeen: the list is applied and counted each time it
    // arrives, even when it equals the previous one.
    applyJobKey(*_job, "pictures", pictures);
    ++_enginePictures;
}

void RemoteApps::setRuns(const Json& runs) {
    // The map is emptied before the check, so an answer that is not an object leaves no run states
    // and status() gives stopped for every app.
    _runs.clear();
    if (!runs.is_object())
        return;
    for (const auto& [key, value] : runs.items()) {
        const std::optional<qint64> id = platform::fields::parseInteger(platform::toQString(key));
        const std::optional<AppRun> run =
            value.is_string() ? harlune::ui::appRunNamed(platform::toQString(value.get<std::string>()))
                              : std::nullopt;
        // An entry whose key is not a whole number or whose state name is not known is left out,
        // and status() then reports that app as stopped. The other entries are still taken.
        if (id && run)
            _runs[*id] = *run;
    }
}

// Calls

QCoro::Task<Json> RemoteApps::send(QString method, Json args, Json named) {
    // The link's failures are not caught here: they pass through to the operation that awaits
    // this, which can translate them as readMenu() does.
    auto pending = _link.call(method, std::move(args), std::move(named));
    Json answer = co_await std::move(pending);
    co_return answer;
}

QCoro::Task<std::vector<harlune::BuiltApp>> RemoteApps::apps() {
    const QString method = QStringLiteral("apps.apps");
    auto call = send(method, Json::array(), Json::object());
    const Json answer = co_await std::move(call);
    std::vector<harlune::BuiltApp> rows;
    for (const Json& row : answers::array(answer)) {
        // One entry that is not an object fails the whole list, so a caller never gets a list with
        // rows silently missing.
        if (!row.is_object())
            answers::unreadable();
        rows.push_back(harlune::BuiltApp::fromValue(row));
    }
    co_return rows;
}

QCoro::Task<std::optional<harlune::BuiltApp>> RemoteApps::app(qint64 id) {
    const QString method = QStringLiteral("apps.app");
    auto call = send(method, Json::array({id}), Json::object());
    const Json answer = co_await std::move(call);
    // Null is the regular answer for "no such app" and gives an empty optional. It has to be
    // tested first, because answers::object() is meant for objects only.
    if (answer.is_null())
        co_return std::nullopt;
    co_return harlune::BuiltApp::fromValue(answers::object(answer));
}

QCoro::Task<std::vector<harlune::AppVersion>> RemoteApps::versions(qint64 id) {
    const QString method = QStringLiteral("apps.versions");
    auto call = send(method, Json::array({id}), Json::object());
    const Json answer = co_await std::move(call);
    std::vector<harlune::AppVersion> list;
    // Entries that fromJson() turns down are skipped, so the list can be shorter than the answer.
    for (const Json& entry : answers::array(answer))
        if (std::optional<harlune::AppVersion> version = harlune::AppVersion::fromJson(entry))
            list.push_back(std::move(*version));
    co_return list;
}

QCoro::Task<std::optional<harlune::AppDraft>> RemoteApps::draft(qint64 id) {
    const QString method = QStringLiteral("apps.draft");
    auto call = send(method, Json::array({id}), Json::object());
    const Json answer = co_await std::move(call);
    if (answer.is_null())
        co_return std::nullopt;
    co_return harlune::AppDraft::fromJson(answers::object(answer), nowMs());
}

QCoro::Task<Json> RemoteApps::staffAccess(qint64 id) {
    const QString method = QStringLiteral("apps.staffAccess");
    auto call = send(method, Json::array({id}), Json::object());
    const Json answer = co_await std::move(call);
    co_return answers::object(answer);
}

QCoro::Task<QList<harlune::McpServer>> RemoteApps::duzServers(qint64 id) {
    const QString method = QStringLiteral("apps.duzServers");
    auto call = send(method, Json::array({id}), Json::object());
    const Json answer = co_await std::move(call);
    QList<harlune::McpServer> servers;
    for (const Json& row : answers::array(answer)) {
        if (!row.is_object())
            answers::unreadable();
        harlune::DbRow columns;
        // Each member of the JSON row becomes a column of the same name, which lets McpServer be
        // built from a DbRow as it would be from a database row.
        for (const auto& [name, value] : row.items())
            columns.set(platform::toQString(name), columnValue(value));
        servers.append(harlune::McpServer(std::move(columns)));
    }
    co_return servers;
}

QCoro::Task<harlune::SiteDomains> RemoteApps::domains(qint64 id) {
    const QString method = QStringLiteral("apps.domains");
    auto call = send(method, Json::array({id}), Json::object());
    const Json answer = co_await std::move(call);
    co_return harlune::SiteDomains::fromJson(answers::object(answer));
}

QCoro::Task<std::optional<harlune::AddressCheck>> RemoteApps::checkAddress(QString address, qint64 id) {
    const QString method = QStringLiteral("apps.checkAddress");
    Json named = Json::object();
    named["id"] = id;
    auto call = send(method, Json::array({platform::toStdString(address)}), std::move(named));
    const Json answer = co_await std::move(call);
    if (answer.is_null())
        co_return std::nullopt;
    co_return harlune::AddressCheck::fromJson(answers::object(answer));
}

QCoro::Task<harlune::CurrentDetails> RemoteApps::currentDetails(qint64 id) {
    const QString method = QStringLiteral("apps.currentDetails");
    auto call = send(method, Json::array({id}), Json::object());
    const Json answer = co_await std::move(call);
    co_return harlune::CurrentDetails::fromJson(answers::object(answer));
}

QCoro::Task<QList<harlune::ui::SiteLink>> RemoteApps::siteLinks(harlune::BuiltApp app) {
    const QString method = QStringLiteral("apps.siteLinks");
    // Only the id of the app is sent, not its row. The is_object() and contains() tests guard
    // at(), which throws for a missing key; without an id the argument is null.
    const Json id = app.row.is_object() && app.row.contains("id") ? app.row.at("id") : Json();
    auto call = send(method, Json::array({id}), Json::object());
    const Json answer = co_await std::move(call);
    QList<harlune::ui::SiteLink> links;
    for (const Json& pair : answers::array(answer)) {
        // Each link comes as an array of two values. The size is checked before indexing because
        // reading past the end of a const JSON array is undefined.
        if (!pair.is_array() || pair.size() != 2)
            answers::unreadable();
        links.append({platform::fields::textForm(pair[0]), platform::fields::textForm(pair[1])});
    }
    co_return links;
}

QCoro::Task<std::vector<harlune::WebsiteUpdate>> RemoteApps::websiteUpdates() {
    const QString method = QStringLiteral("apps.websiteUpdates");
    auto call = send(method, Json::array(), Json::object());
    const Json answer = co_await std::move(call);
    std::vector<harlune::WebsiteUpdate> updates;
    for (const Json& entry : answers::array(answer)) {
        // An entry that is not an object is passed over here, whereas apps() and duzServers() fail
        // on one.
        if (!entry.is_object())
            continue;
        harlune::WebsiteUpdate update;
        const Json& idValue = platform::fields::member(entry, "id");
        // An id that is missing or not a number leaves the default of WebsiteUpdate in place; the
        // update is still listed. The notes are likewise optional and stay empty unless they are
        // an array.
        if (idValue.is_number())
            update.id = platform::fields::truncatedInteger(idValue);
        update.name = platform::fields::textForm(platform::fields::member(entry, "name"));
        const Json& notes = platform::fields::member(entry, "notes");
        if (notes.is_array())
            for (const Json& note : notes)
                update.notes.append(platform::fields::textForm(note));
        updates.push_back(std::move(update));
    }
    co_return updates;
}

QCoro::Task<harlune::AiChangeCount> RemoteApps::aiChanges() {
    const QString method = QStringLiteral("apps.aiChanges");
    auto call = send(method, Json::array(), Json::object());
    const Json answer = co_await std::move(call);
    const Json& object = answers::object(answer);
    harlune::AiChangeCount count;
    const Json& limit = platform::fields::member(object, "limit");
    // Each number is read on its own, so a missing limit leaves the default limit but does not
    // stop "used" from being read.
    if (limit.is_number())
        count.limit = platform::fields::truncatedInteger(limit);
    const Json& used = platform::fields::member(object, "used");
    if (used.is_number())
        count.used = platform::fields::truncatedInteger(used);
    co_return count;
}

// Running, access and site settings

QCoro::Task<AppRun> RemoteApps::runCall(QString method, qint64 id, Json named) {
    // Shared by start(), stop() and pause(). The state the engine answers with is what gets
    // stored, not the one that was asked for.
    auto call = send(method, Json::array({id}), std::move(named));
    const Json answer = co_await std::move(call);
    const std::optional<AppRun> run = harlune::ui::appRunNamed(answers::text(answer));
    if (!run)
        answers::unreadable();
    // The state is stored before the notification, so a view that calls status() in response
    // already sees the new value. An unknown state name fails above and leaves the stored state
    // untouched.
    _runs[id] = *run;
    _link.notifyModel();
    co_return *run;
}

QCoro::Task<AppRun> RemoteApps::start(qint64 id) {
    Json named = Json::object();
    named["quiet"] = false;
    auto call = runCall(QStringLiteral("apps.start"), id, std::move(named));
    const AppRun run = co_await std::move(call);
    co_return run;
}

QCoro::Task<AppRun> RemoteApps::stop(qint64 id) {
    auto call = runCall(QStringLiteral("apps.stop"), id, Json::object());
    const AppRun run = co_await std::move(call);
    co_return run;
}

QCoro::Task<AppRun> RemoteApps::pause(qint64 id) {
    auto call = runCall(QStringLiteral("apps.pause"), id, Json::object());
    const AppRun run = co_await std::move(call);
    co_return run;
}

QCoro::Task<void> RemoteApps::deleteApp(qint64 id) {
    // The run state held for this app in _runs is not removed here; it goes when setRuns() next
    // replaces the map.
    auto call = send(QStringLiteral("apps.delete"), Json::array({id}), Json::object());
    co_await std::move(call);
}

QCoro::Task<QString> RemoteApps::newPin(qint64 id) {
    const QString method = QStringLiteral("apps.newPin");
    auto call = send(method, Json::array({id}), Json::object());
    const Json answer = co_await std::move(call);
    co_return answers::text(answer);
}

QCoro::Task<QString> RemoteApps::managerLink(qint64 id, QString view) {
    auto call = send(QStringLiteral("apps.managerLink"), Json::array({id, platform::toStdString(view)}),
                     Json::object());
    const Json answer = co_await std::move(call);
    co_return answers::text(answer);
}

QCoro::Task<void> RemoteApps::connectDuz(qint64 id) {
    auto call = send(QStringLiteral("apps.connectDuz"), Json::array({id}), Json::object());
    co_await std::move(call);
}

QCoro::Task<void> RemoteApps::disconnectDuz(qint64 id) {
    auto call = send(QStringLiteral("apps.disconnectDuz"), Json::array({id}), Json::object());
    co_await std::move(call);
}

QCoro::Task<void> RemoteApps::setOnlineTools(qint64 id, bool customers, bool team) {
    Json named = Json::object();
    named["customers"] = customers;
    named["team"] = team;
    auto call = send(QStringLiteral("apps.setOnlineTools"), Json::array({id}), std::move(named));
    co_await std::move(call);
}

QCoro::Task<void> RemoteApps::setAccess(qint64 id, QString table, harlune::Access access) {
    Json args = Json::array({id, platform::toStdString(table), access.toJson()});
    auto call = send(QStringLiteral("apps.setAccess"), std::move(args), Json::object());
    co_await std::move(call);
}

QCoro::Task<void> RemoteApps::setStaffAccess(qint64 id, QString section, std::optional<Json> access) {
    Json args = Json::array({id, platform::toStdString(section)});
    // The third argument is present in both cases: without an access value it is an explicit null,
    // giving for example [7, "orders", null] instead of a shorter list.
    args.push_back(access ? *access : Json());
    auto call = send(QStringLiteral("apps.setStaffAccess"), std::move(args), Json::object());
    co_await std::move(call);
}

QCoro::Task<void> RemoteApps::setStyle(qint64 id, QString style, std::optional<QString> accent) {
    Json named = Json::object();
    // No accent means the key is left out altogether, which is a different message from sending it
    // as null.
    if (accent)
        named["accent"] = platform::toStdString(*accent);
    Json args = Json::array({id, platform::toStdString(style)});
    auto call = send(QStringLiteral("apps.setStyle"), std::move(args), std::move(named));
    co_await std::move(call);
}

QCoro::Task<std::optional<QString>> RemoteApps::setAddress(qint64 id, QString address) {
    const QString method = QStringLiteral("apps.setAddress");
    Json args = Json::array({id, platform::toStdString(address)});
    auto call = send(method, std::move(args), Json::object());
    const Json answer = co_await std::move(call);
    co_return answers::textOrNull(answer);
}

QCoro::Task<QStringList> RemoteApps::updateWebsite(qint64 id) {
    const QString method = QStringLiteral("apps.updateWebsite");
    auto call = send(method, Json::array({id}), Json::object());
    const Json answer = co_await std::move(call);
    co_return textListAnswer(answer);
}

QCoro::Task<QStringList> RemoteApps::fillDetails(qint64 id, harlune::BusinessDetails details) {
    const QString method = QStringLiteral("apps.fillDetails");
    Json args = Json::array({id, details.toJson()});
    auto call = send(method, std::move(args), Json::object());
    const Json answer = co_await std::move(call);
    co_return textListAnswer(answer);
}

QCoro::Task<bool> RemoteApps::undo(qint64 id) {
    const QString method = QStringLiteral("apps.undo");
    auto call = send(method, Json::array({id}), Json::object());
    const Json answer = co_await std::move(call);
    co_return answers::boolean(answer);
}

QCoro::Task<qint64> RemoteApps::createFromTemplate(harlune::AppTemplate from, harlune::SetupAnswers answers) {
    const QString method = QStringLiteral("apps.createFromTemplate");
    const harlune::SetupAnswers& details = answers;
    Json named = Json::object();
    named["duz"] = details.duz();
    named["name"] = details.name;
    named["phone"] = details.phone;
    named["address"] = details.address;
    named["email"] = details.email;
    named["examples"] = details.examples;
    // A setup that is not an object is sent as an empty one, so the engine receives an object
    // under this key in either case.
    named["setup"] = details.setup.is_object() ? details.setup : Json::object();
    // The coordinates are tested for presence, not for their value, so a latitude of 0 is still
    // sent. Each is sent independently of the other.
    if (details.lat)
        named["lat"] = *details.lat;
    if (details.lng)
        named["lng"] = *details.lng;
    auto call = send(method, Json::array({from.id}), std::move(named));
    const Json answer = co_await std::move(call);
    co_return wholeAnswer(answer);
}

// Changes asked in words

QCoro::Task<std::optional<QString>> RemoteApps::changeAnything(qint64 id, QString text) {
    const QString method = QStringLiteral("apps.changeAnything");
    Json args = Json::array({id, platform::toStdString(text)});
    auto call = send(method, std::move(args), Json::object());
    const Json answer = co_await std::move(call);
    co_return answers::textOrNull(answer);
}

QCoro::Task<std::optional<QString>> RemoteApps::changeLook(qint64 id, QString text,
                                                           std::optional<QString> pictureBase64) {
    const QString method = QStringLiteral("apps.changeLook");
    Json named = Json::object();
    // The key is sent even without a picture, with null as its value, unlike the accent in
    // setStyle().
    named["pictureBase64"] = pictureBase64 ? Json(platform::toStdString(*pictureBase64)) : Json();
    Json args = Json::array({id, platform::toStdString(text)});
    auto call = send(method, std::move(args), std::move(named));
    const Json answer = co_await std::move(call);
    co_return answers::textOrNull(answer);
}

QCoro::Task<std::optional<QString>> RemoteApps::changePage(qint64 id, QString page, QString text) {
    const QString method = QStringLiteral("apps.changePage");
    Json args = Json::array({id, platform::toStdString(page), platform::toStdString(text)});
    auto call = send(method, std::move(args), Json::object());
    const Json answer = co_await std::move(call);
    co_return answers::textOrNull(answer);
}

QCoro::Task<std::optional<QString>> RemoteApps::changeTable(qint64 id, QString table, QString text) {
    const QString method = QStringLiteral("apps.changeTable");
    Json args = Json::array({id, platform::toStdString(table), platform::toStdString(text)});
    auto call = send(method, std::move(args), Json::object());
    const Json answer = co_await std::move(call);
    co_return answers::textOrNull(answer);
}

QCoro::Task<void> RemoteApps::removePart(qint64 id, std::optional<QString> page,
                                         std::optional<QString> table) {
    Json named = Json::object();
    // Page and table are independent: the call carries whichever are given, and with neither it
    // carries only the app id.
    if (table)
        named["table"] = platform::toStdString(*table);
    if (page)
        named["page"] = platform::toStdString(*page);
    auto call = send(QStringLiteral("apps.removePart"), Json::array({id}), std::move(named));
    co_await std::move(call);
}

QCoro::Task<int> RemoteApps::addRows(qint64 id, QString table, std::vector<Json> rows) {
    const QString method = QStringLiteral("apps.addRows");
    Json list = Json::array();
    for (Json& row : rows)
        list.push_back(std::move(row));
    Json args = Json::array({id, platform::toStdString(table)});
    // The rows are pushed as one nested array, so the call has three positional arguments however
    // many rows there are: two rows give [7, "orders", [{...}, {...}]].
    args.push_back(std::move(list));
    auto call = send(method, std::move(args), Json::object());
    const Json answer = co_await std::move(call);
    co_return static_cast<int>(wholeAnswer(answer));
}

// Drafts

QCoro::Task<harlune::AppDraft> RemoteApps::startDraft(qint64 id) {
    auto call = send(QStringLiteral("apps.startDraft"), Json::array({id}), Json::object());
    const Json answer = co_await std::move(call);
    std::optional<harlune::AppDraft> started = harlune::AppDraft::fromJson(answer, nowMs());
    // draft() may come back empty, but starting a draft has to yield one, so a missing or
    // unreadable draft is reported as an error to the user.
    if (!started)
        throw platform::UserError(QStringLiteral("No draft came back."));
    co_return std::move(*started);
}

QCoro::Task<harlune::DraftMessage> RemoteApps::changeDraft(qint64 id, QString text) {
    Json args = Json::array({id, platform::toStdString(text)});
    auto call = send(QStringLiteral("apps.changeDraft"), std::move(args), Json::object());
    const Json answer = co_await std::move(call);
    co_return draftReply(answer);
}

QCoro::Task<harlune::DraftMessage> RemoteApps::draftPicture(qint64 id, QString picture, QString use) {
    Json named = Json::object();
    named["use"] = platform::toStdString(use);
    Json args = Json::array({id, platform::toStdString(picture)});
    auto call = send(QStringLiteral("apps.draftPicture"), std::move(args), std::move(named));
    const Json answer = co_await std::move(call);
    co_return draftReply(answer);
}

QCoro::Task<void> RemoteApps::confirmDraft(qint64 id) {
    auto call = send(QStringLiteral("apps.confirmDraft"), Json::array({id}), Json::object());
    co_await std::move(call);
}

QCoro::Task<void> RemoteApps::discardDraft(qint64 id) {
    auto call = send(QStringLiteral("apps.discardDraft"), Json::array({id}), Json::object());
    co_await std::move(call);
}

// Menus and pictures

QCoro::Task<std::vector<Json>> RemoteApps::readMenu(int first, QStringList photos, QString text, int total) {
    const QString method = QStringLiteral("apps.readMenu");
    Json pages = Json::array();
    for (const QString& photo : photos)
        pages.push_back(platform::toStdString(photo));
    Json named = Json::object();
    named["photos"] = std::move(pages);
    named["text"] = platform::toStdString(text);
    named["first"] = first;
    named["total"] = total;
    auto call = send(method, Json::array(), std::move(named));
    // Declared outside the try so that the answer is read after it: only a failure of the call
    // itself is examined for the "no_vision" code, and an unreadable answer takes the ordinary
    // path.
    Json answer;
    try {
        answer = co_await std::move(call);
    } catch (const RpcFailure& failure) {
        // This code becomes the same NoVision exception that addPicture() throws, so callers can
        // handle both alike. Other failures are rethrown unchanged.
        if (failure.code() == QStringLiteral("no_vision"))
            throw harlune::NoVision();
        throw;
    }
    co_return objectListAnswer(answer);
}

QCoro::Task<std::vector<Json>> RemoteApps::rowsFromPicture(qint64 id, QString table, QString picture) {
    const QString method = QStringLiteral("apps.rowsFromPicture");
    Json args = Json::array({id, platform::toStdString(table), platform::toStdString(picture)});
    auto call = send(method, std::move(args), Json::object());
    const Json answer = co_await std::move(call);
    co_return objectListAnswer(answer);
}

QCoro::Task<int> RemoteApps::saveMenu(qint64 id, std::vector<Json> rows, bool replace) {
    const QString method = QStringLiteral("apps.saveMenu");
    Json list = Json::array();
    for (Json& row : rows)
        list.push_back(std::move(row));
    Json args = Json::array({id});
    args.push_back(std::move(list));
    Json named = Json::object();
    named["replace"] = replace;
    auto call = send(method, std::move(args), std::move(named));
    const Json answer = co_await std::move(call);
    co_return static_cast<int>(wholeAnswer(answer));
}

// The build job

std::shared_ptr<BuildJob> RemoteApps::newJob() {
    // The caller gets an empty job at once and the engine's state is filled into that same object
    // later by fetchNewJob(). Holders of the previous job keep their object, but it is no longer
    // the current one.
    _job = std::make_shared<BuildJob>();
    // The new job has none of the recorded values. Without this, a key whose text matches the
    // previous job's would be skipped and stay unset in the new one.
    _jobSeen.clear();
    std::shared_ptr<BuildJob> made = _job;
    platform::startGuarded(nullptr, fetchNewJob(made));
    _link.notifyModel();
    return made;
}

QCoro::Task<void> RemoteApps::fetchNewJob(std::weak_ptr<BuildJob> asked) {
    // The task can outlive this object, so the weak pointer and the link reference are copied into
    // locals, which can be used after the await without going through the object.
    const std::weak_ptr<int> alive = _alive;
    RemoteLink& link = _link;
    const QString method = QStringLiteral("apps.newJob");
    auto call = link.call(method, Json::array(), Json::object());
    Json answer;
    try {
        answer = co_await std::move(call);
        // Called for its check alone. Inside the try, an answer of the wrong type that raises a
        // UserError is shown to the user in the same way as a failed call.
        answers::object(answer);
    } catch (const platform::UserError& failure) {
        if (!alive.expired())
            link.toast(failure.message());
        co_return;
    }
    if (alive.expired())
        co_return;
    // A second newJob made another job meanwhile: this answer belongs to the one it replaced.
    const std::shared_ptr<BuildJob> job = asked.lock();
    // The null test matters after cancelJob(): if the asked job is gone and _job is null too, the
    // two compare equal, and applyJob() would create a job again from the late answer.
    if (!job || job != _job)
        co_return;
    // Without this key applyJob() leaves the job's pictures alone, does not raise _enginePictures,
    // and has no pictures on record, so the next state that carries them is applied.
    answer.erase("pictures");
    applyJob(answer);
    _link.notifyModel();
}

void RemoteApps::cancelJob() {
    // The job is gone for the views at once, without waiting for the engine. An answer to newJob()
    // that is still on its way is then dropped by fetchNewJob().
    _job.reset();
    _jobSeen.clear();
    _link.callUnawaited(QStringLiteral("apps.cancelJob"));
    _link.notifyModel();
}

QCoro::Task<void> RemoteApps::jobCall(QString method, Json args, std::shared_ptr<BuildJob> job) {
    // The job's state is read before the call goes out, so changes made to the job while the call
    // is running are not part of it.
    Json named = jobNamed(job);
    auto call = send(method, std::move(args), std::move(named));
    co_await std::move(call);
}

QCoro::Task<void> RemoteApps::build(std::shared_ptr<BuildJob> job) {
    auto call = jobCall(QStringLiteral("apps.build"), Json::array(), std::move(job));
    co_await std::move(call);
}

QCoro::Task<void> RemoteApps::askQuestions(std::shared_ptr<BuildJob> job) {
    auto call = jobCall(QStringLiteral("apps.askQuestions"), Json::array(), std::move(job));
    co_await std::move(call);
}

QCoro::Task<void> RemoteApps::makePlan(std::shared_ptr<BuildJob> job) {
    auto call = jobCall(QStringLiteral("apps.makePlan"), Json::array(), std::move(job));
    co_await std::move(call);
}

QCoro::Task<void> RemoteApps::changePlan(std::shared_ptr<BuildJob> job, QString text) {
    Json args = Json::array({platform::toStdString(text)});
    auto call = jobCall(QStringLiteral("apps.changePlan"), std::move(args), std::move(job));
    co_await std::move(call);
}

QCoro::Task<void> RemoteApps::retryFrom(std::shared_ptr<BuildJob> job) {
    auto call = jobCall(QStringLiteral("apps.retryFrom"), Json::array(), std::move(job));
    co_await std::move(call);
}

void RemoteApps::editPlan(std::shared_ptr<BuildJob> job, harlune::AppSpec spec) {
    if (!job)
        return;
    // The engine gets the plan as it is shown here: cleaned.
    harlune::AppSpec cleaned = spec.cleaned();
    // The argument is built before the plan is moved into the job on the next line, since a
    // moved-from plan could no longer be relied on. jobNamed() runs after that move and so reads
    // the job with the new plan in it.
    Json args = Json::array({cleaned.toJson()});
    job->plan = std::move(cleaned);
    _link.callUnawaited(QStringLiteral("apps.editPlan"), std::move(args), jobNamed(job));
    _link.notifyModel();
}

QCoro::Task<std::optional<QString>> RemoteApps::addPicture(std::shared_ptr<BuildJob> job, QString picture) {
    const QString method = QStringLiteral("apps.addPicture");
    Json named = jobNamed(job);
    auto call = send(method, Json::array({platform::toStdString(picture)}), std::move(named));
    const Json answer = co_await std::move(call);
    std::optional<QString> read = answers::textOrNull(answer);
    // Here the missing ability arrives as an ordinary text answer, not as a failure code as in
    // readMenu(). A null answer is an empty optional, which never equals the text and is returned
    // as it is. The local picture list is not changed by this method.
    if (read == QStringLiteral("novision"))
        throw harlune::NoVision();
    co_return read;
}

void RemoteApps::removePicture(std::shared_ptr<BuildJob> job, int index) {
    if (!job)
        return;
    // The state is taken before the picture is erased, so it belongs to the same list that index
    // refers to. With pictures A, B, C and index 1, it is read while B is still there, and the job
    // is then left with A, C.
    Json named = jobNamed(job);
    std::optional<harlune::BuildPicture> removed;
    // An index outside the list erases nothing and leaves "removed" empty. The call is still sent,
    // and if it fails there is nothing to put back.
    if (index >= 0 && static_cast<std::size_t>(index) < job->pictures.size()) {
        removed = job->pictures[static_cast<std::size_t>(index)];
        job->pictures.erase(job->pictures.begin() + index);
    }
    platform::startGuarded(nullptr, sendRemovePicture(job, index, std::move(removed), std::move(named)));
    _link.notifyModel();
}

QCoro::Task<void> RemoteApps::sendRemovePicture(std::shared_ptr<BuildJob> job, int index,
                                                std::optional<harlune::BuildPicture> removed, Json named) {
    const std::weak_ptr<int> alive = _alive;
    // The count is noted before the call goes out. Any picture list that the engine sends while
    // the call is running raises it, which is how the code below tells whether the local list is
    // still the one the picture was taken from.
    const quint64 picturesBefore = _enginePictures;
    RemoteLink& link = _link;
    auto call = link.call(QStringLiteral("apps.removePicture"), Json::array({index}), std::move(named));
    try {
        co_await std::move(call);
        co_return;
    } catch (const platform::UserError& failure) {
        // The object may be gone by now, so this comes before the toast and before any use of
        // _job, _enginePictures or _link below.
        if (alive.expired())
            co_return;
        link.toast(failure.message());
    }
    // The engine kept the picture: show it again, unless the engine has sent the job's pictures since.
    if (!removed || job != _job || _enginePictures != picturesBefore)
        co_return;
    // The list may have shrunk during the call, so the position is limited to its end. If index 3
    // was removed and only one picture is left, min(3, 1) puts it back at position 1, after that
    // one; begin() + 3 would be out of range.
    const std::size_t at = std::min(static_cast<std::size_t>(index), job->pictures.size());
    job->pictures.insert(job->pictures.begin() + static_cast<std::ptrdiff_t>(at), std::move(*removed));
    _link.notifyModel();
}

// Answered here

AppRun RemoteApps::status(qint64 id) const {
    const auto found = _runs.find(id);
    // An app without a known run state counts as stopped, so callers cannot tell "stopped" from
    // "not reported".
    return found == _runs.end() ? AppRun::stopped : found->second;
}

bool RemoteApps::isOverAllowance(qint64 id) const {
    const Json over = _link.stateValue(QStringLiteral("overAllowance"));
    if (!over.is_array())
        return false;
    // The type is tested before the conversion, so entries that are not numbers are passed over. A
    // state value that is missing or not an array means no app is over its allowance.
    return std::any_of(over.begin(), over.end(), [id](const Json& entry) {
        return entry.is_number() && platform::fields::truncatedInteger(entry) == id;
    });
}

std::optional<int> RemoteApps::maxApps() const {
    const Json most = _link.stateValue(QStringLiteral("maxApps"));
    // An empty result means that no limit is known, which callers must keep apart from a limit of
    // 0.
    if (!most.is_number())
        return std::nullopt;
    return static_cast<int>(platform::fields::truncatedInteger(most));
}

std::map<qint64, QString> RemoteApps::editing() const {
    std::map<qint64, QString> labels;
    const Json editing = _link.stateValue(QStringLiteral("editing"));
    if (!editing.is_object())
        return labels;
    // The keys are app ids written as text, as in setRuns(). A key that does not parse is skipped
    // and the remaining labels are kept.
    for (const auto& [key, value] : editing.items())
        if (const std::optional<qint64> id = platform::fields::parseInteger(platform::toQString(key)))
            labels[*id] = platform::fields::textForm(value);
    return labels;
}

QString RemoteApps::siteUrl(const harlune::BuiltApp& app) const {
    return harlune::ui::appSiteUrl(app);
}

QString RemoteApps::previewUrl(const harlune::BuiltApp& app, const harlune::AppDraft& draft) const {
    // The token becomes part of a query, so characters with a meaning there have to be encoded:
    // "a&b" turns into "a%26b" and stays one value. The encoded form is plain ASCII, so fromLatin1
    // loses nothing.
    return siteUrl(app) + QStringLiteral("/?preview=") +
           QString::fromLatin1(QUrl::toPercentEncoding(draft.token));
}

} // namespace brenvik
