// The "apps." methods of the remote link, each answered by the hosted engine's apps service in process.

#include "tools/standins/cloud/rpc/rpc_methods.h"

#include "harlune_apps/app_server/no_vision.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/apps_api.h"
#include "platform/json/json.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

namespace cloud_standin {

// Named rather than anonymous: the method-row files share unity batches.
namespace apps_rows {

using harlune::ui::AppsApi;

// A reference to the service in the call's model, not a copy, so changes made through it are made
// in the hosted engine.
AppsApi& appsOf(RpcCall& call) {
    return call.model.apps();
}

Json textJson(const QString& value) {
    return Json(platform::toStdString(value));
}

// No value becomes null, while a text that is present but empty stays "", so the client can tell
// the two apart.
Json optionalTextJson(const std::optional<QString>& value) {
    return value ? textJson(*value) : Json();
}

// The list starts as an array, as a default Json is null: no texts are answered as [] and not as
// null.
Json textListJson(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(textJson(text));
    return list;
}

// Ids and names: text that must not be empty.
QString nonEmptyArg(const RpcCall& call, std::size_t index) {
    QString value = argString(call, index);
    // Only a text of length zero is refused; one made of spaces passes, as nothing is trimmed
    // here. The index counts from 0 and the message from 1, so index 0 reads "Argument 1 must not
    // be empty."
    if (value.isEmpty())
        throw platform::UserError(QStringLiteral("Argument %1 must not be empty.").arg(index + 1));
    return value;
}

// Brings a 64-bit number from the client to the nearest int instead of letting the cast wrap it:
// 3000000000 becomes 2147483647. The template argument is needed because the bounds are ints and
// std::clamp takes a single type.
int clampedInt(qint64 value) {
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

// Copies the rows out only if each one is an object; the first that is not refuses the whole list,
// so callers never go on with part of it. An empty list passes and gives an empty vector. The text
// in "what" opens the message, as in "Argument 3 must be a list of records."
std::vector<Json> objectRows(const Json& list, const QString& what) {
    std::vector<Json> rows;
    for (const Json& row : list) {
        if (!row.is_object())
            throw platform::UserError(what + QStringLiteral(" must be a list of records."));
        rows.push_back(row);
    }
    return rows;
}

// The way back from objectRows, for answers; no rows give [].
Json objectRowsJson(const std::vector<Json>& rows) {
    Json list = Json::array();
    for (const Json& row : rows)
        list.push_back(row);
    return list;
}

// The job the client's call is about: the engine's current one (made when there is none), with the owner's
// edits the client sent under "job" applied first.
std::shared_ptr<harlune::BuildJob> jobOf(RpcCall& call) {
    AppsApi& apps = appsOf(call);
    std::shared_ptr<harlune::BuildJob> job = apps.job();
    if (!job)
        job = apps.newJob();
    // A null "job" means the client sent no edits, and the job is used as it stands.
    const Json& edits = named(call, "job");
    if (!edits.is_null()) {
        // Checked before apply, so that a list or a plain text never reaches the job.
        if (!edits.is_object())
            throw platform::UserError(QStringLiteral("\"job\" must be an object."));
        // The edits go into the job behind the shared pointer, not into a copy. They therefore
        // stay in it even if the calling method fails later, for example when removePicture then
        // refuses its index.
        job->apply(edits);
    }
    return job;
}

// The job as the client keeps it, its pictures left out (the client takes them from the state).
Json newJobAnswer(const harlune::BuildJob& job) {
    // The "job" part of the saved state is the base, and the lines below add to it or replace what
    // it holds under the same key. It is a copy, so the job itself is not changed.
    Json out = job.toState()["job"];
    Json choices = Json::object();
    // Each choice is keyed by its name and holds two fields, for example {"Colour": {"multi":
    // false, "options": ["Red", "Blue"]}}. Without choices the answer has {} here.
    for (const auto& [name, choice] : job.choices)
        choices[name] = Json{{"multi", choice.multi}, {"options", choice.options}};
    out["choices"] = std::move(choices);
    out["questions"] = job.questions;
    // The plan, app id, busy text and error are written even when the job has none, as null. The
    // client can then clear an old value instead of having to notice a missing key.
    out["plan"] = job.plan ? job.plan->toJson() : Json();
    out["appId"] = job.appId ? Json(*job.appId) : Json();
    out["busy"] = job.busy ? Json(*job.busy) : Json();
    out["error"] = job.error ? Json(*job.error) : Json();
    return out;
}

// Turns a missing app into an error the user can read, for methods that cannot go on without one.
// The method "app" answers null for the same id instead.
QCoro::Task<harlune::BuiltApp> existingApp(RpcCall& call, qint64 id) {
    auto lookup = appsOf(call).app(id);
    std::optional<harlune::BuiltApp> app = co_await std::move(lookup);
    if (!app)
        throw platform::UserError(QStringLiteral("No such app."));
    // Moved out of the optional to spare a copy of the app, which is why the local above is not
    // const.
    co_return std::move(*app);
}

// Queries

QCoro::Task<Json> apps(RpcCall& call) {
    auto listing = appsOf(call).apps();
    const std::vector<harlune::BuiltApp> rows = co_await std::move(listing);
    Json list = Json::array();
    // The app's own record is sent as it stands, without picking fields.
    for (const harlune::BuiltApp& row : rows)
        list.push_back(row.row);
    co_return list;
}

QCoro::Task<Json> app(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto lookup = appsOf(call).app(id);
    const std::optional<harlune::BuiltApp> found = co_await std::move(lookup);
    // An id that names no app is answered with null, not with an error.
    co_return found ? found->row : Json();
}

QCoro::Task<Json> versions(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    // The pattern of nearly all methods here: read the arguments, start the engine's task in a
    // named local, await it, then turn the result into JSON. The local keeps the task alive in the
    // coroutine's frame until the await is over.
    auto listing = appsOf(call).versions(id);
    const std::vector<harlune::AppVersion> list = co_await std::move(listing);
    Json out = Json::array();
    for (const harlune::AppVersion& version : list)
        out.push_back(version.toJson());
    co_return out;
}

QCoro::Task<Json> draft(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto lookup = appsOf(call).draft(id);
    const std::optional<harlune::AppDraft> found = co_await std::move(lookup);
    // Null tells the client that the app has no draft.
    co_return found ? found->toJson() : Json();
}

QCoro::Task<Json> staffAccess(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto view = appsOf(call).staffAccess(id);
    Json access = co_await std::move(view);
    co_return access;
}

QCoro::Task<Json> duzServers(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto listing = appsOf(call).duzServers(id);
    const QList<harlune::McpServer> servers = co_await std::move(listing);
    Json out = Json::array();
    for (const harlune::McpServer& server : servers) {
        // The row is made afresh for this answer, so taking a key out of it leaves the engine's
        // server record whole. Each other field goes to the client, so a new private field in the
        // row must be erased here too.
        Json row = server.row().toJson();
        // The sealed credentials stay with the engine.
        row.erase("secret");
        out.push_back(std::move(row));
    }
    co_return out;
}

QCoro::Task<Json> domains(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto lookup = appsOf(call).domains(id);
    const harlune::SiteDomains found = co_await std::move(lookup);
    co_return found.toJson();
}

QCoro::Task<Json> checkAddress(RpcCall& call) {
    const QString address = argString(call, 0);
    // The id is read by name, while the address is the first argument by place.
    const qint64 id = namedInt(call, "id");
    auto check = appsOf(call).checkAddress(address, id);
    const std::optional<harlune::AddressCheck> found = co_await std::move(check);
    // An empty result is passed on as null, apart from any check that was made.
    co_return found ? found->toJson() : Json();
}

QCoro::Task<Json> currentDetails(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto lookup = appsOf(call).currentDetails(id);
    const harlune::CurrentDetails details = co_await std::move(lookup);
    co_return details.toJson();
}

QCoro::Task<Json> siteLinks(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    // The app is looked up first because siteLinks takes the whole app and not its id. An unknown
    // id ends the call here with "No such app."
    auto lookup = existingApp(call, id);
    harlune::BuiltApp found = co_await std::move(lookup);
    auto linking = appsOf(call).siteLinks(std::move(found));
    const QList<harlune::ui::SiteLink> links = co_await std::move(linking);
    Json out = Json::array();
    // A link is sent as a list of two texts, the label first and then the address. The client
    // reads them by place, so the order is part of the answer's form.
    for (const auto& [label, address] : links)
        out.push_back(Json::array({textJson(label), textJson(address)}));
    co_return out;
}

QCoro::Task<Json> websiteUpdates(RpcCall& call) {
    auto listing = appsOf(call).websiteUpdates();
    const std::vector<harlune::WebsiteUpdate> updates = co_await std::move(listing);
    Json out = Json::array();
    // The fields are picked by hand here, so a field added to WebsiteUpdate does not reach the
    // client until it is named in this list.
    for (const harlune::WebsiteUpdate& update : updates)
        out.push_back(
            Json{{"id", update.id}, {"name", textJson(update.name)}, {"notes", textListJson(update.notes)}});
    co_return out;
}

QCoro::Task<Json> aiChanges(RpcCall& call) {
    auto counting = appsOf(call).aiChanges();
    const harlune::AiChangeCount count = co_await std::move(counting);
    // A missing limit is sent as null and not as 0, which would read as no changes allowed:
    // {"limit": null, "used": 3} against {"limit": 20, "used": 3}.
    co_return Json{{"limit", count.limit ? Json(*count.limit) : Json()}, {"used", count.used}};
}

// Running, access and site settings

QCoro::Task<Json> start(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto starting = appsOf(call).start(id);
    const harlune::AppRun run = co_await std::move(starting);
    // The client gets the name of the run state the engine answered with, not a plain yes or no;
    // stop and pause answer in the same way.
    co_return Json(harlune::appRunName(run));
}

QCoro::Task<Json> stop(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto stopping = appsOf(call).stop(id);
    const harlune::AppRun run = co_await std::move(stopping);
    co_return Json(harlune::appRunName(run));
}

QCoro::Task<Json> pause(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto pausing = appsOf(call).pause(id);
    const harlune::AppRun run = co_await std::move(pausing);
    co_return Json(harlune::appRunName(run));
}

// Named apart from its row "delete", which is a C++ keyword and cannot name a function. The null
// answer only says that the engine's task ended without an exception, as in the other methods that
// answer nothing.
QCoro::Task<Json> deleteApp(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto deleting = appsOf(call).deleteApp(id);
    co_await std::move(deleting);
    co_return Json();
}

QCoro::Task<Json> newPin(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto making = appsOf(call).newPin(id);
    const QString pin = co_await std::move(making);
    co_return textJson(pin);
}

QCoro::Task<Json> managerLink(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    // The second argument is passed on even when it is an empty text, as it is not read through
    // nonEmptyArg.
    auto making = appsOf(call).managerLink(id, argString(call, 1));
    const QString link = co_await std::move(making);
    co_return textJson(link);
}

QCoro::Task<Json> connectDuz(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto connecting = appsOf(call).connectDuz(id);
    co_await std::move(connecting);
    co_return Json();
}

QCoro::Task<Json> disconnectDuz(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto disconnecting = appsOf(call).disconnectDuz(id);
    co_await std::move(disconnecting);
    co_return Json();
}

QCoro::Task<Json> setOnlineTools(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    // Neither flag is given a default here, and the engine is handed both on each call, so a
    // client that changes one sends the other along with it.
    const bool customers = namedBool(call, "customers");
    const bool team = namedBool(call, "team");
    auto setting = appsOf(call).setOnlineTools(id, customers, team);
    co_await std::move(setting);
    co_return Json();
}

QCoro::Task<Json> setAccess(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    const QString table = nonEmptyArg(call, 1);
    // The access is parsed before the engine is called, so a failure in parsing leaves the app's
    // settings as they were.
    const harlune::Access access = harlune::Access::fromJson(argArray(call, 2));
    auto setting = appsOf(call).setAccess(id, table, access);
    co_await std::move(setting);
    co_return Json();
}

QCoro::Task<Json> setStaffAccess(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    const QString section = nonEmptyArg(call, 1);
    // Without a third argument this stays empty, and the engine can tell that from an object with
    // nothing in it. Don't replace it with a default object, which would merge the two cases.
    std::optional<Json> access;
    if (hasArg(call, 2))
        access = argObject(call, 2);
    auto setting = appsOf(call).setStaffAccess(id, section, access);
    co_await std::move(setting);
    co_return Json();
}

QCoro::Task<Json> setStyle(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    const QString style = nonEmptyArg(call, 1);
    // Without an accent the engine receives an empty optional, not an empty text.
    const std::optional<QString> accent = optNamedString(call, "accent");
    auto setting = appsOf(call).setStyle(id, style, accent);
    co_await std::move(setting);
    co_return Json();
}

QCoro::Task<Json> setAddress(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    // Unlike an id or a table name, the address may be empty here; the engine decides what that
    // means and answers with a text or with nothing.
    const QString address = argString(call, 1);
    auto setting = appsOf(call).setAddress(id, address);
    const std::optional<QString> outcome = co_await std::move(setting);
    co_return optionalTextJson(outcome);
}

QCoro::Task<Json> updateWebsite(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto updating = appsOf(call).updateWebsite(id);
    const QStringList notes = co_await std::move(updating);
    co_return textListJson(notes);
}

QCoro::Task<Json> fillDetails(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    harlune::BusinessDetails details = harlune::BusinessDetails::fromJson(argObject(call, 1));
    auto filling = appsOf(call).fillDetails(id, std::move(details));
    const QStringList notes = co_await std::move(filling);
    co_return textListJson(notes);
}

QCoro::Task<Json> undo(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto undoing = appsOf(call).undo(id);
    const bool undone = co_await std::move(undoing);
    // False is a normal answer, not an error.
    co_return Json(undone);
}

QCoro::Task<Json> createFromTemplate(RpcCall& call) {
    const QString templateId = nonEmptyArg(call, 0);
    const harlune::AppTemplate* from = harlune::templateById(platform::toStdString(templateId));
    // The lookup gives a plain pointer, null for an unknown id, and it is dereferenced below, so
    // this check has to come first. Nothing here frees it.
    if (!from)
        throw platform::UserError(QStringLiteral("There is no such template."));
    harlune::SetupAnswers details;
    // The two switches have opposite defaults: "duz" is on unless the client sends false, and
    // "examples" further down is off unless it sends true.
    details.features.emplace_back("duz", optNamedBool(call, "duz").value_or(true));
    // A missing name, phone, address or email becomes an empty text, so the engine sees no
    // difference between one left out and one left blank.
    details.name = platform::toStdString(optNamedString(call, "name").value_or(QString()));
    details.phone = platform::toStdString(optNamedString(call, "phone").value_or(QString()));
    details.address = platform::toStdString(optNamedString(call, "address").value_or(QString()));
    details.email = platform::toStdString(optNamedString(call, "email").value_or(QString()));
    details.examples = optNamedBool(call, "examples").value_or(false);
    // Without "setup" the field keeps the value SetupAnswers starts with.
    if (hasNamed(call, "setup"))
        details.setup = namedObject(call, "setup");
    // No fallback for the position: 0 is a real latitude and longitude, so a missing one must not
    // be turned into it.
    details.lat = optNamedNumber(call, "lat");
    details.lng = optNamedNumber(call, "lng");
    auto creating = appsOf(call).createFromTemplate(*from, std::move(details));
    const qint64 id = co_await std::move(creating);
    co_return Json(id);
}

// Changes asked in words

QCoro::Task<Json> changeAnything(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    // The words may be empty here. The same holds for the other methods of this group, which
    // insist only on the page or table they name.
    const QString text = argString(call, 1);
    auto changing = appsOf(call).changeAnything(id, text);
    const std::optional<QString> outcome = co_await std::move(changing);
    co_return optionalTextJson(outcome);
}

QCoro::Task<Json> changeLook(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    const QString text = argString(call, 1);
    // The picture stays the base64 text the client sent; it is not decoded here.
    const std::optional<QString> picture = optNamedString(call, "pictureBase64");
    auto changing = appsOf(call).changeLook(id, text, picture);
    const std::optional<QString> outcome = co_await std::move(changing);
    co_return optionalTextJson(outcome);
}

QCoro::Task<Json> changePage(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    const QString page = nonEmptyArg(call, 1);
    const QString text = argString(call, 2);
    auto changing = appsOf(call).changePage(id, page, text);
    const std::optional<QString> outcome = co_await std::move(changing);
    co_return optionalTextJson(outcome);
}

QCoro::Task<Json> changeTable(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    const QString table = nonEmptyArg(call, 1);
    const QString text = argString(call, 2);
    auto changing = appsOf(call).changeTable(id, table, text);
    const std::optional<QString> outcome = co_await std::move(changing);
    co_return optionalTextJson(outcome);
}

QCoro::Task<Json> removePart(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    // Both names are optional, and the engine receives them as sent, with an empty optional for
    // the one left out.
    const std::optional<QString> page = optNamedString(call, "page");
    const std::optional<QString> table = optNamedString(call, "table");
    auto removing = appsOf(call).removePart(id, page, table);
    co_await std::move(removing);
    co_return Json();
}

QCoro::Task<Json> addRows(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    const QString table = nonEmptyArg(call, 1);
    // All rows are checked before addRows is called, so one bad row among many means that none is
    // added. The argument has index 2, hence "Argument 3" in the message.
    std::vector<Json> rows = objectRows(argArray(call, 2), QStringLiteral("Argument 3"));
    auto adding = appsOf(call).addRows(id, table, std::move(rows));
    const int added = co_await std::move(adding);
    co_return Json(added);
}

// Drafts

QCoro::Task<Json> startDraft(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto starting = appsOf(call).startDraft(id);
    const harlune::AppDraft started = co_await std::move(starting);
    co_return started.toJson();
}

QCoro::Task<Json> changeDraft(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    const QString text = argString(call, 1);
    auto changing = appsOf(call).changeDraft(id, text);
    // The engine's reply message is the answer, not the changed draft.
    const harlune::DraftMessage reply = co_await std::move(changing);
    co_return reply.toJson();
}

QCoro::Task<Json> draftPicture(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    const QString picture = argString(call, 1);
    const QString use = namedString(call, "use");
    auto sending = appsOf(call).draftPicture(id, picture, use);
    const harlune::DraftMessage reply = co_await std::move(sending);
    co_return reply.toJson();
}

QCoro::Task<Json> confirmDraft(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto confirming = appsOf(call).confirmDraft(id);
    co_await std::move(confirming);
    co_return Json();
}

QCoro::Task<Json> discardDraft(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto discarding = appsOf(call).discardDraft(id);
    co_await std::move(discarding);
    co_return Json();
}

// Menus and pictures

QCoro::Task<Json> readMenu(RpcCall& call) {
    // Stays empty when the client sends no "photos", so a menu can be read from text alone.
    QStringList photos;
    if (hasNamed(call, "photos"))
        for (const Json& photo : namedArray(call, "photos")) {
            // One entry that is not text refuses the whole call before any reading starts.
            if (!photo.is_string())
                throw platform::UserError(QStringLiteral("\"photos\" must be a list of pictures."));
            photos.append(platform::stringOf(photo));
        }
    const QString text = optNamedString(call, "text").value_or(QString());
    const int first = clampedInt(optNamedInt(call, "first").value_or(1));
    // Without the two numbers, three photos give first 1 and total 3, and text alone gives total
    // 0. Both are clamped because the client may send 64-bit numbers and the engine is given ints.
    const int total = clampedInt(optNamedInt(call, "total").value_or(photos.size()));
    auto reading = appsOf(call).readMenu(first, photos, text, total);
    // Declared outside the try block, as it is used after it.
    std::vector<Json> dishes;
    try {
        // What a task throws comes out at its co_await, so the await has to stand inside the try
        // block.
        dishes = co_await std::move(reading);
    } catch (const harlune::NoVision& noVision) {
        // The code "no_vision" goes with the message so that a client can recognise this case
        // without comparing wording. Other exceptions pass through unchanged.
        throw RpcError(noVision.message(), QStringLiteral("no_vision"));
    }
    co_return objectRowsJson(dishes);
}

QCoro::Task<Json> rowsFromPicture(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    const QString table = nonEmptyArg(call, 1);
    const QString picture = argString(call, 2);
    auto reading = appsOf(call).rowsFromPicture(id, table, picture);
    const std::vector<Json> records = co_await std::move(reading);
    co_return objectRowsJson(records);
}

QCoro::Task<Json> saveMenu(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    std::vector<Json> rows = objectRows(argArray(call, 1), QStringLiteral("Argument 2"));
    // Replacing must be asked for by name; when it is left out, the engine is told not to replace.
    const bool replace = optNamedBool(call, "replace").value_or(false);
    auto saving = appsOf(call).saveMenu(id, std::move(rows), replace);
    const int added = co_await std::move(saving);
    co_return Json(added);
}

// The build job

QCoro::Task<Json> newJob(RpcCall& call) {
    // Nothing is awaited here: the service hands the job back directly, and the answer is taken
    // from it at once.
    const std::shared_ptr<harlune::BuildJob> job = appsOf(call).newJob();
    co_return newJobAnswer(*job);
}

QCoro::Task<Json> cancelJob(RpcCall& call) {
    appsOf(call).cancelJob();
    co_return Json();
}

QCoro::Task<Json> build(RpcCall& call) {
    // The edits sent with the call are applied here, before the engine starts, so that it builds
    // from what the owner last saw. The other steps on the job follow the same order.
    std::shared_ptr<harlune::BuildJob> job = jobOf(call);
    // The pointer is handed over to the engine, so the local one is empty from here on and must
    // not be used again.
    auto building = appsOf(call).build(std::move(job));
    co_await std::move(building);
    co_return Json();
}

QCoro::Task<Json> askQuestions(RpcCall& call) {
    std::shared_ptr<harlune::BuildJob> job = jobOf(call);
    auto asking = appsOf(call).askQuestions(std::move(job));
    co_await std::move(asking);
    co_return Json();
}

QCoro::Task<Json> makePlan(RpcCall& call) {
    std::shared_ptr<harlune::BuildJob> job = jobOf(call);
    auto planning = appsOf(call).makePlan(std::move(job));
    co_await std::move(planning);
    co_return Json();
}

QCoro::Task<Json> changePlan(RpcCall& call) {
    // Read before jobOf, so that an argument that is refused stops the call while the job is still
    // without the client's edits.
    const QString text = argString(call, 0);
    std::shared_ptr<harlune::BuildJob> job = jobOf(call);
    auto changing = appsOf(call).changePlan(std::move(job), text);
    co_await std::move(changing);
    co_return Json();
}

QCoro::Task<Json> retryFrom(RpcCall& call) {
    std::shared_ptr<harlune::BuildJob> job = jobOf(call);
    auto retrying = appsOf(call).retryFrom(std::move(job));
    co_await std::move(retrying);
    co_return Json();
}

QCoro::Task<Json> editPlan(RpcCall& call) {
    // Parsed before jobOf, so a plan that fails to parse leaves the job as it was, without the
    // edits sent beside it.
    harlune::AppSpec spec = harlune::AppSpec::fromJson(argObject(call, 0));
    std::shared_ptr<harlune::BuildJob> job = jobOf(call);
    appsOf(call).editPlan(std::move(job), std::move(spec));
    co_return Json();
}

QCoro::Task<Json> addPicture(RpcCall& call) {
    // An empty picture is refused before a job is made or changed.
    const QString picture = nonEmptyArg(call, 0);
    std::shared_ptr<harlune::BuildJob> job = jobOf(call);
    auto adding = appsOf(call).addPicture(std::move(job), picture);
    const std::optional<QString> read = co_await std::move(adding);
    co_return optionalTextJson(read);
}

QCoro::Task<Json> removePicture(RpcCall& call) {
    // Clamped and not just cast: 4294967296 would wrap to 0 and take out the first picture, while
    // the clamped 2147483647 fails the range check below.
    const int index = clampedInt(argInt(call, 0));
    std::shared_ptr<harlune::BuildJob> job = jobOf(call);
    // Checked against the job as it is after the client's edits. With two pictures, 0 and 1 pass
    // and 2 is refused; with none, every index is refused.
    if (index < 0 || static_cast<std::size_t>(index) >= job->pictures.size())
        throw platform::UserError(QStringLiteral("There is no such picture."));
    appsOf(call).removePicture(std::move(job), index);
    co_return Json();
}

} // namespace apps_rows

// Puts each method into the shared table under its public name. A new method needs both a function
// above and a row here, since the client can only reach what has a row.
void addAppsMethods(RpcMethods& methods) {
    // The names on the left are what clients call, without the prefix, so renaming one breaks
    // them, while the function on the right can be renamed freely.
    const std::pair<const char*, RpcMethod> rows[] = {
        {"apps", apps_rows::apps},
        {"app", apps_rows::app},
        {"versions", apps_rows::versions},
        {"draft", apps_rows::draft},
        {"staffAccess", apps_rows::staffAccess},
        {"duzServers", apps_rows::duzServers},
        {"domains", apps_rows::domains},
        {"checkAddress", apps_rows::checkAddress},
        {"currentDetails", apps_rows::currentDetails},
        {"siteLinks", apps_rows::siteLinks},
        {"websiteUpdates", apps_rows::websiteUpdates},
        {"aiChanges", apps_rows::aiChanges},
        {"start", apps_rows::start},
        {"stop", apps_rows::stop},
        {"pause", apps_rows::pause},
        {"delete", apps_rows::deleteApp},
        {"newPin", apps_rows::newPin},
        {"managerLink", apps_rows::managerLink},
        {"connectDuz", apps_rows::connectDuz},
        {"disconnectDuz", apps_rows::disconnectDuz},
        {"setOnlineTools", apps_rows::setOnlineTools},
        {"setAccess", apps_rows::setAccess},
        {"setStaffAccess", apps_rows::setStaffAccess},
        {"setStyle", apps_rows::setStyle},
        {"setAddress", apps_rows::setAddress},
        {"updateWebsite", apps_rows::updateWebsite},
        {"fillDetails", apps_rows::fillDetails},
        {"undo", apps_rows::undo},
        {"createFromTemplate", apps_rows::createFromTemplate},
        {"changeAnything", apps_rows::changeAnything},
        {"changeLook", apps_rows::changeLook},
        {"changePage", apps_rows::changePage},
        {"changeTable", apps_rows::changeTable},
        {"removePart", apps_rows::removePart},
        {"addRows", apps_rows::addRows},
        {"startDraft", apps_rows::startDraft},
        {"changeDraft", apps_rows::changeDraft},
        {"draftPicture", apps_rows::draftPicture},
        {"confirmDraft", apps_rows::confirmDraft},
        {"discardDraft", apps_rows::discardDraft},
        {"readMenu", apps_rows::readMenu},
        {"rowsFromPicture", apps_rows::rowsFromPicture},
        {"saveMenu", apps_rows::saveMenu},
        {"newJob", apps_rows::newJob},
        {"cancelJob", apps_rows::cancelJob},
        {"build", apps_rows::build},
        {"askQuestions", apps_rows::askQuestions},
        {"makePlan", apps_rows::makePlan},
        {"changePlan", apps_rows::changePlan},
        {"retryFrom", apps_rows::retryFrom},
        {"editPlan", apps_rows::editPlan},
        {"addPicture", apps_rows::addPicture},
        {"removePicture", apps_rows::removePicture},
    };
    // "start" becomes "apps.start". Assigning through the brackets replaces an entry that already
    // has that name, so of two rows with the same name the later one would win without an error.
    for (const auto& [name, method] : rows)
        methods[QStringLiteral("apps.") + QLatin1String(name)] = method;
}

} // namespace cloud_standin
