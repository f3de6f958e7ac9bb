// A business's backups ("/api/t/{tenant}/backups", "/{id}/restore", "/{id}/download"), cancelling the
// daily-backups add-on ("/billing/cancel" with what "backups") and the one-time file links a download hands
// out. A backup copies the business's phone numbers with their lines (how each answers and whom it rings),
// rows a member sees and changes through the team routes; a restore first backs up what is there now
// ("pre_restore"), then puts the copied rows back. A file link's token is a secret: it rides in the query,
// where the request record masks it, and is kept only as its hash, in memory, spent by its first visit.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/json_values.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/secrets.h"
#include "tools/standins/cloud/sessions.h"

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"

#include <QHash>
#include <QUrl>

#include <memory>
#include <optional>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// Path of the page that serves a file link. downloadLink builds the link on it and addBackupRoutes
// serves it, so both must keep using this one constant.
constexpr const char* kFilePage = "/backup-files";
// How long a file link can be visited: 15 * 60 * 1000 = 900,000 ms, a quarter of an hour from the
// moment it is handed out.
constexpr qint64 kFileLinkMs = 15 * 60 * 1000;

// What a business's backups offer, as the control route last set it; made on first use: nightly backups on
// through the add-on, renewing in 30 days, kept 14 days, "Back up now" once an hour.
Json backupSettingsOf(CloudState& state, const QString& business) {
    // A stored row wins over the defaults below, so whatever the control route or a cancelled
    // add-on wrote is what later calls see.
    if (const std::optional<QVariantList> row =
            state.file().row("SELECT data FROM backup_settings WHERE business = ?", {business})) {
        // Text that doesn't parse to a JSON object counts as no settings at all: the code falls
        // through and the defaults replace the row.
        if (std::optional<Json> data = platform::parseJson(row->at(0).toString()); data && data->is_object())
            return *data;
    }
    // The period end is worked out once and then stored with the rest. Without the write below it
    // would move forward with each call and never be reached.
    Json settings{{"available", true},
                  {"entitled", true},
                  {"via", "addon"},
                  {"addon",
                   {{"currentPeriodEnd", isoTime(state.nowMs() + 30 * kDayMs)},
                    {"cancelAtPeriodEnd", false},
                    {"cancellable", true}}},
                  {"retentionDays", 14},
                  {"backupNowEveryMinutes", 60},
                  {"running", false},
                  {"restoring", false}};
    state.file().run("INSERT OR REPLACE INTO backup_settings (business, data) VALUES (?, ?)",
                     {business, platform::dumpJsonQ(settings)});
    return settings;
}

// Replaces the business's whole settings document and merges nothing. Callers start from what
// backupSettingsOf returned and change keys in it, because a key left out here would be gone and
// readers would fall back to their own defaults.
void keepSettings(CloudState& state, const QString& business, const Json& settings) {
    state.file().run("INSERT OR REPLACE INTO backup_settings (business, data) VALUES (?, ?)",
                     {business, platform::dumpJsonQ(settings)});
}

// The rows a backup copies: the business's phone numbers in their order.
Json businessRows(CloudState& state, const QString& business) {
    // The result is an object with one "phoneNumbers" array, the shape putRowsBack reads. A column
    // added to the copy must be added in both places, or a restore loses it. A business without
    // numbers gives an empty array.
    Json numbers = Json::array();
    for (const QVariantList& row : state.file().rows(
             "SELECT id, number, runtime_line_id, answer_mode, ring_to FROM phone_numbers WHERE business = ? "
             "ORDER BY id",
             {business})) {
        // A database NULL becomes a JSON null, so that putRowsBack can turn it into NULL again
        // instead of an empty text.
        numbers.push_back(
            Json{{"id", row[0].toLongLong()},
                 {"number", row[1].toString().toStdString()},
                 {"runtime_line_id", row[2].isNull() ? Json() : Json(row[2].toString().toStdString())},
                 {"answer_mode", row[3].isNull() ? Json() : Json(row[3].toString().toStdString())},
                 {"ring_to", row[4].isNull() ? Json() : Json(row[4].toString().toStdString())}});
    }
    return Json{{"phoneNumbers", std::move(numbers)}};
}

// Makes the business's phone numbers exactly those in the copy. Numbers added since the backup go,
// changed ones return to their old values, and a copy without "phoneNumbers" leaves none. It
// deletes before it inserts, so it belongs inside the caller's transaction, after any backup of
// the present rows.
void putRowsBack(CloudState& state, const QString& business, const Json& data) {
    state.file().run("DELETE FROM phone_numbers WHERE business = ?", {business});
    for (const Json& number : data.value("phoneNumbers", Json::array())) {
        // Reads one text column of the copy; a missing key or a JSON null becomes a database NULL.
        const auto text = [&number](const char* key) {
            const Json& value = number.value(key, Json());
            return value.is_string() ? QVariant(QString::fromStdString(value.get<std::string>()))
                                     : QVariant();
        };
        // The rows return under the ids they had when copied, not under new ones.
        state.file().run(
            "INSERT INTO phone_numbers (id, business, number, runtime_line_id, answer_mode, ring_to) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {number.value("id", qint64(0)), business, text("number"), text("runtime_line_id"),
             text("answer_mode"), text("ring_to")});
    }
}

// The prefix tells the kinds of id apart: "bk_" for backups and "rs_" for restores, followed by
// the first 12 characters of a random token.
QString newId(const char* prefix) {
    return QLatin1String(prefix) + randomToken().left(12);
}

// A backup of the business's rows as they are now; "running" ones get their copy when they finish.
QString takeBackup(CloudState& state, const QString& business, const QString& kind, bool running) {
    const QString id = newId("bk_");
    // The expiry is fixed here from the retention of this moment. With 14 days a backup expires 14
    // * kDayMs after its creation, and a later change of "retentionDays" doesn't move backups
    // already taken.
    const qint64 retention = backupSettingsOf(state, business).value("retentionDays", 14);
    // A running backup has NULL data, which shows as size 0 until finishBackups fills it in. Only
    // backUpNow can ask for a running one; nightly and pre-restore backups are stored at once.
    const QVariant data = running ? QVariant() : QVariant(platform::dumpJsonQ(businessRows(state, business)));
    state.file().run("INSERT INTO backups (id, business, kind, state, created_ms, expires_ms, data) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)",
                     {id, business, kind, running ? QStringLiteral("running") : QStringLiteral("stored"),
                      state.nowMs(), state.nowMs() + retention * kDayMs, data});
    return id;
}

// The column order is a contract: backupJson reads places 0 to 6, while the restore and download
// routes read the state at 2 and the restore reads the copy at 7. New columns belong at the end.
// The closing space lets a WHERE clause be appended directly.
constexpr const char* kBackupColumns =
    "SELECT id, kind, state, created_ms, expires_ms, length(data), error, data "
    "FROM backups ";

// Turns a row selected with kBackupColumns into what the member sees. The copy itself at place 7
// is left out, and "error" appears only when the row has one. A running or failed backup has no
// data, so its size is given as 0.
Json backupJson(const QVariantList& row) {
    Json backup{
        {"id", row[0].toString().toStdString()},    {"kind", row[1].toString().toStdString()},
        {"state", row[2].toString().toStdString()}, {"createdAt", isoTime(row[3].toLongLong())},
        {"expiresAt", isoOrNull(row[4])},           {"sizeBytes", row[5].isNull() ? 0 : row[5].toLongLong()}};
    if (!row[6].isNull())
        backup["error"] = row[6].toString().toStdString();
    return backup;
}

// Finds one backup by id within one business. Another business's backup and an expired one both
// come back empty, exactly like an id that never existed, so callers answer 404 for all three.
std::optional<QVariantList> backupRow(CloudState& state, const QString& business, const QString& id) {
    const std::string sql = std::string(kBackupColumns) + "WHERE business = ? AND id = ? AND expires_ms > ?";
    return state.file().row(sql.c_str(), {business, id, state.nowMs()});
}

// Expects the column order that latestRestore selects. "finishedAt" comes from a NULL column while
// the restore is still running.
Json restoreJson(const QVariantList& row) {
    Json restore{{"id", row[0].toString().toStdString()},
                 {"state", row[1].toString().toStdString()},
                 {"backupId", row[2].toString().toStdString()},
                 {"createdAt", isoTime(row[3].toLongLong())},
                 {"finishedAt", isoOrNull(row[4])}};
    if (!row[5].isNull())
        restore["error"] = row[5].toString().toStdString();
    return restore;
}

// Two restores can share a creation millisecond; the rowid then puts the one inserted later first.
// restoreBackup relies on this when it reads back the restore it has just written.
std::optional<QVariantList> latestRestore(CloudState& state, const QString& business) {
    return state.file().row(
        "SELECT id, state, backup_id, created_ms, finished_ms, error FROM backup_restores "
        "WHERE business = ? ORDER BY created_ms DESC, rowid DESC LIMIT 1",
        {business});
}

// The latest "Back up now" of the business, when it came within the allowed interval: when the next may.
std::optional<qint64> nextBackupNowMs(CloudState& state, const QString& business, const Json& settings) {
    // Only "manual" backups count, so a nightly or pre-restore backup doesn't hold up the member's
    // next one. Expired manual backups are not filtered out.
    const std::optional<QVariantList> last = state.file().row(
        "SELECT max(created_ms) FROM backups WHERE business = ? AND kind = 'manual'", {business});
    // max() over no rows still yields one row, holding NULL, so the NULL check is what catches a
    // business that never backed up by hand.
    if (!last || last->at(0).isNull())
        return std::nullopt;
    // With the default 60 minutes the wait is 60 * 60,000 = 3,600,000 ms. A backup made at 10:00
    // gives 11:00 when asked at 10:20, and nothing from 11:00 sharp, as the comparison below
    // includes the equal case.
    const qint64 next = last->at(0).toLongLong() + settings.value("backupNowEveryMinutes", 60) * 60'000;
    if (next <= state.nowMs())
        return std::nullopt;
    return next;
}

// Builds the whole backups screen in one answer: the settings, the unexpired backups with the
// newest first, the latest restore and the time of the next allowed manual backup, which is null
// when one may be made now.
Json backupsAnswer(CloudState& state, const QString& business) {
    const Json settings = backupSettingsOf(state, business);
    Json backups = Json::array();
    const std::string sql = std::string(kBackupColumns) +
                            "WHERE business = ? AND expires_ms > ? ORDER BY created_ms DESC, rowid DESC";
    bool anyRunning = false;
    for (const QVariantList& row : state.file().rows(sql.c_str(), {business, state.nowMs()})) {
        // "running" in the answer comes from the listed backups, not from the setting of the same
        // name. That setting only decides whether the next manual backup will be held.
        anyRunning = anyRunning || row[2].toString() == u"running";
        backups.push_back(backupJson(row));
    }
    const std::optional<QVariantList> restore = latestRestore(state, business);
    const std::optional<qint64> next = nextBackupNowMs(state, business, settings);
    return Json{
        {"available", settings.value("available", true)},
        {"entitled", settings.value("entitled", true)},
        {"running", anyRunning},
        {"via", settings.value("via", Json())},
        {"addon", settings.value("via", Json()) == "addon" ? settings.value("addon", Json()) : Json()},
        {"retentionDays", settings.value("retentionDays", 14)},
        {"backupNowEveryMinutes", settings.value("backupNowEveryMinutes", 60)},
        {"nextBackupNowAt", next ? Json(isoTime(*next)) : Json()},
        {"restore", restore ? restoreJson(*restore) : Json()},
        {"backups", std::move(backups)}};
}

// The member is looked up first because the role is checked on the result. Handlers call this
// before they touch any data and take the business id from the member, so a request reaches only
// that business's rows.
Member backupsMember(CloudState& state, const Request& request, std::initializer_list<const char*> roles) {
    const Member member = requireMember(state, request);
    requireRole(member, roles);
    return member;
}

Response listBackups(CloudState& state, const Request& request) {
    const Member member = backupsMember(state, request, {"owner", "admin"});
    return Response::json(backupsAnswer(state, member.business().id));
}

// The refusals go from lasting to passing: not available, not entitled, one already running, then
// too soon. Only the last tells the client when to try again.
Response backUpNow(CloudState& state, const Request& request) {
    const Member member = backupsMember(state, request, {"owner", "admin"});
    const QString business = member.business().id;
    const Json settings = backupSettingsOf(state, business);
    if (!settings.value("available", true))
        throw CloudError(409, QStringLiteral("backups_unavailable"),
                         QStringLiteral("Backups for your business haven't started yet."));
    if (!settings.value("entitled", true))
        throw CloudError(403, QStringLiteral("backups_not_entitled"),
                         QStringLiteral("Daily backups aren't on for your business."));
    if (state.file().row("SELECT 1 FROM backups WHERE business = ? AND state = 'running'", {business}))
        throw CloudError(409, QStringLiteral("backup_running"),
                         QStringLiteral("A backup is being made already."));
    if (const std::optional<qint64> next = nextBackupNowMs(state, business, settings))
        throw CloudError(429, QStringLiteral("backup_too_soon"),
                         QStringLiteral("You backed up a short while ago. Please try again later."),
                         Json{{"nextAt", isoTime(*next)}});
    // With the "running" setting on, the backup stays unfinished and blocks further ones with 409
    // until the control route turns the setting off.
    const QString id =
        takeBackup(state, business, QStringLiteral("manual"), settings.value("running", false));
    return Response::json(Json{{"backup", backupJson(*backupRow(state, business, id))}});
}

Response restoreBackup(CloudState& state, const Request& request) {
    const Member member = backupsMember(state, request, {"owner"});
    const QString business = member.business().id;
    // Both a missing "confirm" and a false one differ from true, so either is refused before a
    // backup is even looked up.
    if (optionalBool(bodyObject(request), "confirm") != true)
        throw CloudError(400, QStringLiteral("confirm_required"),
                         QStringLiteral("Confirm that the backup should replace your data."),
                         Json{{"field", "confirm"}});
    const std::optional<QVariantList> backup =
        backupRow(state, business, request.param(QStringLiteral("id")));
    if (!backup)
        throw CloudError(404, QStringLiteral("not_found"),
                         QStringLiteral("That backup isn't there any more."));
    // A running or failed backup has no copy to put back, so going on would replace the numbers
    // with nothing.
    if (backup->at(2).toString() != u"stored")
        throw CloudError(409, QStringLiteral("backup_not_stored"),
                         QStringLiteral("Only a stored backup can be put back."));
    const std::optional<QVariantList> last = latestRestore(state, business);
    if (last && last->at(1).toString() == u"running")
        throw CloudError(409, QStringLiteral("restore_running"),
                         QStringLiteral("A restore is under way already."));
    const std::optional<Json> data = platform::parseJson(backup->at(7).toString());
    // Decides only how the restore is recorded. The rows are put back straight away in either
    // case; a held restore merely stays "running" until finishRestores marks it.
    const bool holding = backupSettingsOf(state, business).value("restoring", false);
    const QString id = newId("rs_");
    // The pre-restore backup must come before putRowsBack, which deletes the rows it copies. The
    // transaction keeps the backup, the replaced rows and the restore's record together as one
    // change.
    state.file().transaction([&] {
        takeBackup(state, business, QStringLiteral("pre_restore"), false);
        putRowsBack(state, business, data.value_or(Json::object()));
        state.file().run(
            "INSERT INTO backup_restores (id, business, backup_id, state, created_ms, finished_ms) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {id, business, backup->at(0), holding ? QStringLiteral("running") : QStringLiteral("done"),
             state.nowMs(), holding ? QVariant() : QVariant(state.nowMs())});
    });
    return Response::json(Json{{"restore", restoreJson(*latestRestore(state, business))}});
}

// A file link handed out and not yet visited: whose backup, until when.
struct FileLink {
    QString business;
    QString backup;
    // The link works while the clock is below this time; at the exact millisecond it has expired.
    qint64 untilMs = 0;
    bool spent = false;
};

// Keeps the handed-out links by the hash of their token. A lookup hashes the visitor's token and
// compares hashes, so the token itself is never stored. Used links stay in the table, which lets a
// second visit be told apart from an unknown token.
class FileLinks {
public:
    QString add(FileLink link) {
        const QString token = randomToken();
        _links.insert(secretHash(token), std::move(link));
        return token;
    }
    // The pointer leads into the hash table, so that visitFile can mark the entry as spent. Use it
    // before the next add, which may move the entries.
    FileLink* find(const QString& token) {
        const auto found = _links.find(secretHash(token));
        return found == _links.end() ? nullptr : &*found;
    }

private:
    QHash<QString, FileLink> _links;
};

Response downloadLink(CloudState& state, FileLinks& links, const Request& request) {
    const Member member = backupsMember(state, request, {"owner", "admin"});
    const QString business = member.business().id;
    const std::optional<QVariantList> backup =
        backupRow(state, business, request.param(QStringLiteral("id")));
    if (!backup)
        throw CloudError(404, QStringLiteral("not_found"),
                         QStringLiteral("That backup isn't there any more."));
    if (backup->at(2).toString() != u"stored")
        throw CloudError(409, QStringLiteral("backup_not_stored"),
                         QStringLiteral("Only a stored backup can be downloaded."));
    // The token leaves here once, inside the address returned below. Asking again for the same
    // backup makes another link and leaves earlier ones working.
    const QString token =
        links.add(FileLink{business, backup->at(0).toString(), state.nowMs() + kFileLinkMs});
    return Response::json(
        Json{{"url", platform::toStdString(loopbackPageAddress(request, kFilePage, token))}});
}

// File links are opened as pages, so their refusals are plain text instead of a JSON error.
// "no-store" keeps a browser from showing an old refusal or answer again.
Response plainPage(int status, const QString& text) {
    Response response(status, text.toUtf8(), "text/plain; charset=utf-8");
    response.setHeader("Cache-Control", "no-store");
    return response;
}

// The backup's copy as a file, once: a visit spends the link (410 afterwards), an unknown token is 404.
Response visitFile(CloudState& state, FileLinks& links, const Request& request) {
    // No member is asked for here: the token alone opens the file, and the business and backup
    // come from the link, not from the request.
    FileLink* link = links.find(request.queryValue(QStringLiteral("token")));
    if (!link)
        return plainPage(404, QStringLiteral("This download link isn't known."));
    if (link->spent || link->untilMs <= state.nowMs())
        return plainPage(410, QStringLiteral("This download link was already used or has expired."));
    // Marked before the row is read, so a visit that finds the backup gone uses up the link too.
    link->spent = true;
    const std::optional<QVariantList> row = state.file().row(
        "SELECT data FROM backups WHERE business = ? AND id = ?", {link->business, link->backup});
    if (!row)
        return plainPage(410, QStringLiteral("This backup isn't there any more."));
    Response response(200, row->at(0).toString().toUtf8(), "application/json");
    response.setHeader("Cache-Control", "no-store");
    // Makes a browser save the copy under the backup's id, such as "bk_" and its 12 characters
    // with ".json", rather than display it.
    response.setHeader("Content-Disposition",
                       QStringLiteral("attachment; filename=\"%1.json\"").arg(link->backup).toUtf8());
    return response;
}

// The daily-backups add-on is cancelled here; it runs on until the end of the period paid for.
Response cancelAddon(CloudState& state, const Request& request) {
    const Member member = backupsMember(state, request, {"owner"});
    // The step-up is required before the body is read, so it covers the items passed on to
    // cancelBillingItem as well as the backups add-on.
    requireStepUp(state, member.caller.account, QStringLiteral("billing"));
    const Json body = bodyObject(request);
    const QString what = requiredText(body, "what");
    optionalText(body, "id");
    // The package, the website and the numbers are the money state's.
    if (what != u"backups")
        return cancelBillingItem(state, member.business(), body);
    const QString business = member.business().id;
    Json settings = backupSettingsOf(state, business);
    // A reference into settings, so the change below is part of what keepSettings writes. If there
    // was no "addon" this creates a null one, which the object check then refuses.
    Json& addon = settings["addon"];
    if (settings.value("via", Json()) != "addon" || !addon.is_object() || !addon.value("cancellable", false))
        throw CloudError(409, QStringLiteral("not_cancellable"),
                         QStringLiteral("There is no daily backups add-on to cancel."));
    // Only the flag is set: "entitled" stays as it was, so backups go on working. "cancellable"
    // stays too, so cancelling twice succeeds and gives the same end date.
    addon["cancelAtPeriodEnd"] = true;
    keepSettings(state, business, settings);
    return Response::json(Json{{"ok", true}, {"endsAt", addon.value("currentPeriodEnd", Json())}});
}

// Running backups get their copy now.
void finishBackups(CloudState& state, const QString& business) {
    // The copy is made from the rows as they are at this moment, so changes made while the backup
    // was running are in it. Its expiry still counts from its creation.
    for (const QVariantList& row :
         state.file().rows("SELECT id FROM backups WHERE business = ? AND state = 'running'", {business}))
        state.file().run("UPDATE backups SET state = 'stored', data = ? WHERE id = ?",
                         {platform::dumpJsonQ(businessRows(state, business)), row[0]});
}

// Only the record changes here, since restoreBackup had already put the rows back.
void finishRestores(CloudState& state, const QString& business) {
    state.file().run("UPDATE backup_restores SET state = 'done', finished_ms = ? WHERE business = ? AND "
                     "state = 'running'",
                     {state.nowMs(), business});
}

// POST "/_standin/backups" {"business", "available"?, "entitled"?, "via"?, "addon"?, "retentionDays"?,
// "backupNowEveryMinutes"?, "running"?, "restoring"?, "nightly"?, "failed"?}: what the business's backups
// offer from now on. "running" (and "restoring") keep new backups (restores) running until turned off,
// which finishes them; "nightly" takes a daily backup now; "failed" adds a failed one with that error.
QCoro::Task<Response> controlBackups(CloudState* state, Request request) {
    const std::optional<Json> body = platform::parseJson(request.body());
    if (!body || !body->is_object() || !body->value("business", Json()).is_string())
        co_return standinError(400, QStringLiteral("bad_request"),
                               QStringLiteral("\"business\" is required."));
    const QString name = platform::stringOf((*body)["business"]);
    const std::optional<BusinessRecord> business = state->business(name);
    if (!business)
        co_return standinError(404, QStringLiteral("not_found"),
                               QStringLiteral("No business \"%1\".").arg(name));
    Json settings = backupSettingsOf(*state, business->id);
    // Checked before anything is changed, so a refused request leaves the stored settings as they
    // were.
    for (const char* key : {"available", "entitled", "running", "restoring"}) {
        if (body->contains(key) && !(*body)[key].is_boolean())
            co_return standinError(400, QStringLiteral("bad_request"),
                                   QStringLiteral("\"%1\" must be true or false.").arg(QLatin1String(key)));
    }
    // Only these keys are kept, and keys missing from the body hold their earlier value. "nightly"
    // and "failed" are one-time actions and are not stored.
    for (const char* key : {"available", "entitled", "via", "addon", "retentionDays", "backupNowEveryMinutes",
                            "running", "restoring"}) {
        if (body->contains(key))
            settings[key] = (*body)[key];
    }
    // Must come before the backups below, because takeBackup reads the retention from the stored
    // settings. A call with both "retentionDays" and "nightly" thus uses the new retention.
    keepSettings(*state, business->id, settings);
    // Looks at the merged settings, not at the body, so a call that doesn't mention "running" also
    // finishes leftovers when the setting is off.
    if (!settings.value("running", false))
        finishBackups(*state, business->id);
    if (!settings.value("restoring", false))
        finishRestores(*state, business->id);
    if (body->value("nightly", false))
        takeBackup(*state, business->id, QStringLiteral("daily"), false);
    if (body->value("failed", Json()).is_string()) {
        // A failed backup starts as a normal stored one, to get its id and expiry, and then loses
        // its copy and gains the error text.
        const QString id = takeBackup(*state, business->id, QStringLiteral("daily"), false);
        state->file().run("UPDATE backups SET state = 'failed', data = NULL, error = ? WHERE id = ?",
                          {platform::stringOf((*body)["failed"]), id});
    }
    co_return Response::json(settings);
}

} // namespace

void addBackupRoutes(CloudRoutes& routes, CloudState& state) {
    CloudState* s = &state;
    // One table shared by the download and the visit routes; with two, a visit would not know the
    // token just handed out. The handlers own it together, so the links last as long as the routes
    // do.
    const auto links = std::make_shared<FileLinks>();
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/backups", listBackups);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/backups", backUpNow);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/backups/{id}/restore", restoreBackup);
    routes.add("POST", QStringLiteral("/api/t/{tenant}/backups/{id}/download"),
               [s, links](const Request& request) { return downloadLink(*s, *links, request); });
    routes.add("GET", QLatin1String(kFilePage),
               [s, links](const Request& request) { return visitFile(*s, *links, request); });
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/billing/cancel", cancelAddon);
}

void addBackupControlRoute(platform::http::Router& router, CloudState& state) {
    // The handler keeps a bare pointer, so the state must outlive the router.
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/backups"),
                [s](Request request) { return controlBackups(s, std::move(request)); });
}

} // namespace cloud_standin
