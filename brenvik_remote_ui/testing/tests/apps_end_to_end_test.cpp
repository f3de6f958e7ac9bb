/*
 * Drives the apps facade of a remote model against a hosted engine, one table row per call. For
 * each row the loop clears the request log, runs the row's coroutine, and compares both the logged
 * frame and a short text made from the decoded answer. The rows depend on their order: the first
 * makes the app, the second notes its port, table and page, later ones build on the state left
 * behind, and the last deletes the app. A new row must fit the state at its place and leave what
 * the rows below expect.
 */
#include "brenvik_remote_ui/apps/remote_apps.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "brenvik_remote_ui/testing/remote_engine.h"

#include "harlune_apps/app_server/no_vision.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace {

using brenvik::RemoteModel;
using brenvik::testing::RemoteEngine;
using harlune::ui::AppsApi;
using platform::testing::runTask;

// The limit for a whole row, including the calls it makes to read its change back, not for a
// single request.
constexpr std::chrono::seconds kCallTime{20};

// What the rows share: the app the first row makes and the build job.
struct EndToEnd {
    // Stays 0 until the first row has run; if that row fails, the rows below ask for app 0 and
    // fail too.
    qint64 id = 0;
    // Noted by the "app" row and compared with the links in the "siteLinks" row.
    quint16 port = 0;
    QString table{};
    QString page{};
    // Made by the "newJob" row and kept as the same pointer, since the job rows pass it back and
    // compare it with the facade's current job.
    std::shared_ptr<harlune::BuildJob> job{};
};

// Frames are compared as JSON text, so the order of keys and the form of numbers count: the
// expected details list "duz" before "name" and "address" after "phone".
QString e2eText(const Json& value) {
    return platform::dumpJsonQ(value);
}

// A call after a fire-and-forget one: the link keeps order, so the earlier request was logged first.
QCoro::Task<void> linkBarrier(AppsApi* apps) {
    // Its own frame lands in the log as well, but under "apps.aiChanges", so looking up the row's
    // frame by method name still finds the right one.
    auto counting = apps->aiChanges();
    co_await std::move(counting);
}

// A one-pixel PNG.
QString smallPng() {
    return QStringLiteral(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8/5+hHgAHggJ/PchI7wAAAABJRU5ErkJggg==");
}

// Every "apps." call of the remote facade through the cloud stand-in to the real engine it hosts: what the
// client sent (from the stand-in's own request log) and what it read back. Rows run in order over one app.
class RemoteAppsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The constructor throws when the setup fails; this turns it into a fatal failure.
        // GoogleTest then skips the test body but still calls TearDown(), which is why the model
        // is checked for null there.
        ASSERT_NO_THROW(remote = std::make_unique<RemoteEngine>());
        model = remote->makeModel();
        ASSERT_TRUE(RemoteEngine::waitReady(*model));
    }
    void TearDown() override {
        if (model)
            model->dispose();
        // The model goes before the engine it takes its stream tickets from.
        model.reset();
        remote.reset();
    }

    std::unique_ptr<RemoteEngine> remote;
    std::unique_ptr<RemoteModel> model;
};

TEST_F(RemoteAppsEndToEndTest, EveryAppsCallIsSentAndReadBack) {
    using Act = std::function<QCoro::Task<QString>(AppsApi*, EndToEnd*)>;
    struct Row {
        // Labels the failures, since one method may need a longer description, such as "duzServers
        // before connecting".
        const char* name;
        // The name the frame carries on the link, by which it is looked up in the log; it can
        // differ from the facade's method, as "apps.delete" does from deleteApp().
        const char* method;
        // Runs the call and boils its result down to a short text. An exception the act doesn't
        // catch becomes "failed: " and its message in the loop.
        Act act;
        // "%1" is the app's id, "%2" its first table, "%3" its first page.
        QString a;
        // "*" asks only that a "job" argument is there, for rows whose job depends on what the
        // engine answered earlier.
        QString n; // "{}": no named arguments
        QString answer;
    };
    const QString png = smallPng();
    const std::vector<Row> rows = {
        {"createFromTemplate", "apps.createFromTemplate",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             // Only the template's id crosses the link, as the one positional argument; the
             // answers below travel as named arguments.
             const harlune::AppTemplate* from = harlune::templateById("cafe");
             harlune::SetupAnswers details;
             details.name = "Bean";
             details.phone = "020 7946 0000";
             // Sent as a top-level "duz":false, not inside a features object. The fields left
             // unset are sent too, as empty texts, "examples":false and an empty setup.
             details.features = {{"duz", false}};
             const harlune::AppTemplate copy = *from;
             at->id = co_await apps->createFromTemplate(copy, details);
             co_return at->id > 0 ? QStringLiteral("made") : QStringLiteral("no id");
         },
         R"(["cafe"])",
         R"({"duz":false,"name":"Bean","phone":"020 7946 0000","address":"","email":"","examples":false,)"
         R"("setup":{}})",
         "made"},
        {"app", "apps.app",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const std::optional<harlune::BuiltApp> found = co_await apps->app(at->id);
             if (!found)
                 co_return QStringLiteral("none");
             // The port, table and page noted here fill the placeholders and arguments of later
             // rows, so this row has to stay near the top.
             at->port = static_cast<quint16>(found->port());
             const harlune::AppSpec spec = found->spec();
             // at() throws on an empty list, so an app without tables or pages shows up as a
             // failed row rather than as an empty id further down.
             at->table = QString::fromStdString(spec.tables.at(0).id);
             at->page = QString::fromStdString(spec.pages.at(0).id);
             co_return QString::fromStdString(found->name());
         },
         "[%1]", "{}", "Bean"},
        {"apps", "apps.apps",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const std::vector<harlune::BuiltApp> all = co_await apps->apps();
             // The id is given as a difference because its value isn't known beforehand: the app
             // just made gives 0. An empty list gives "0 app, id 0", which still differs from the
             // expected text.
             co_return QStringLiteral("%1 app, id %2")
                 .arg(all.size())
                 .arg(all.empty() ? 0 : all[0].id() - at->id);
         },
         "[]", "{}", "1 app, id 0"},
        {"versions", "apps.versions",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const std::vector<harlune::AppVersion> list = co_await apps->versions(at->id);
             co_return QString::number(list.size());
         },
         "[%1]", "{}", "0"},
        {"draft", "apps.draft",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const std::optional<harlune::AppDraft> found = co_await apps->draft(at->id);
             // No draft is expected until the "startDraft" row, so this checks that a missing
             // draft is read back as nullopt.
             co_return found ? QStringLiteral("draft") : QStringLiteral("none");
         },
         "[%1]", "{}", "none"},
        {"staffAccess", "apps.staffAccess",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const Json view = co_await apps->staffAccess(at->id);
             // At least one table must be listed, while an empty list of people is accepted.
             co_return QStringLiteral("tables %1, people %2")
                 .arg(view["tables"].is_array() && !view["tables"].empty() ? "listed" : "missing",
                      view["people"].is_array() ? "listed" : "missing");
         },
         "[%1]", "{}", "tables listed, people listed"},
        {"duzServers before connecting", "apps.duzServers",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             // The zero is the starting point for the "connectDuz" row, which expects two.
             const QList<harlune::McpServer> servers = co_await apps->duzServers(at->id);
             co_return QString::number(servers.size());
         },
         "[%1]", "{}", "0"},
        {"domains", "apps.domains",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const harlune::SiteDomains found = co_await apps->domains(at->id);
             // Nothing is set up yet, so this checks that an empty target and two empty lists are
             // decoded without an error.
             co_return QStringLiteral("target '%1', %2 ips, %3 domains")
                 .arg(found.target)
                 .arg(found.ips.size())
                 .arg(found.domains.size());
         },
         "[%1]", "{}", "target '', 0 ips, 0 domains"},
        {"checkAddress", "apps.checkAddress",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const QString address = QStringLiteral("bean");
             // The address goes as the positional argument and the app's id as the named "id",
             // although both are plain arguments here.
             const std::optional<harlune::AddressCheck> check = co_await apps->checkAddress(address, at->id);
             co_return check ? QStringLiteral("checked") : QStringLiteral("none");
         },
         R"(["bean"])", R"({"id":%1})", "none"},
        {"currentDetails", "apps.currentDetails",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             // Reads back the name and phone given to createFromTemplate(), so it also shows that
             // they reached the app.
             const harlune::CurrentDetails details = co_await apps->currentDetails(at->id);
             co_return details.name + " / " + details.phone;
         },
         "[%1]", "{}", "Bean / 020 7946 0000"},
        {"siteLinks", "apps.siteLinks",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             harlune::BuiltApp site;
             // The facade takes a whole app, but a row with id and port is enough here, and the
             // frame carries only the id.
             site.row = Json{{"id", at->id}, {"port", at->port}};
             const QList<harlune::ui::SiteLink> links = co_await apps->siteLinks(site);
             if (links.isEmpty())
                 co_return QStringLiteral("none");
             // Every link must end in the port noted earlier: with port 8123 each one has to end
             // in ":8123". The empty list was dealt with above, as all_of would accept it.
             const bool samePort =
                 std::all_of(links.begin(), links.end(), [at](const harlune::ui::SiteLink& link) {
                     return link.second.endsWith(QStringLiteral(":%1").arg(at->port));
                 });
             co_return links[0].first + (samePort ? " (same port)" : " (other port)");
         },
         "[%1]", "{}", "On this computer (same port)"},
        {"websiteUpdates", "apps.websiteUpdates",
         [](AppsApi* apps, EndToEnd*) -> QCoro::Task<QString> {
             const std::vector<harlune::WebsiteUpdate> updates = co_await apps->websiteUpdates();
             co_return QString::number(updates.size());
         },
         "[]", "{}", "0"},
        {"aiChanges", "apps.aiChanges",
         [](AppsApi* apps, EndToEnd*) -> QCoro::Task<QString> {
             const harlune::AiChangeCount count = co_await apps->aiChanges();
             // An unset limit is kept apart from a limit of 0, which would print as "0".
             co_return (count.limit ? QString::number(*count.limit) : QStringLiteral("no limit")) + ", " +
                 QString::number(count.used) + " used";
         },
         "[]", "{}", "no limit, 0 used"},
        {"start", "apps.start",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             // The call leaves `quiet` at its default, and the frame still spells it out as false.
             const harlune::AppRun run = co_await apps->start(at->id);
             // The first half is the answer and the second is status(), which is not awaited: the
             // facade's own view must already agree when start() returns. The rows for pause and
             // stop check the same.
             co_return QString::fromLatin1(harlune::appRunName(run)) + "/" +
                 harlune::appRunName(apps->status(at->id));
         },
         "[%1]", R"({"quiet":false})", "running/running"},
        {"managerLink", "apps.managerLink",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const QString link = co_await apps->managerLink(at->id, QStringLiteral("website"));
             // The rest of the link can't be known beforehand, so only its beginning is compared.
             // A link of another shape is returned whole and then shows in the failure.
             co_return link.startsWith(QStringLiteral("/manage/sign-in?t="))
                 ? QStringLiteral("a one-time link")
                 : link;
         },
         R"([%1,"website"])", "{}", "a one-time link"},
        {"pause", "apps.pause",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             // Relies on the "start" row having left the app running.
             const harlune::AppRun run = co_await apps->pause(at->id);
             co_return QString::fromLatin1(harlune::appRunName(run)) + "/" +
                 harlune::appRunName(apps->status(at->id));
         },
         "[%1]", "{}", "paused/paused"},
        {"stop", "apps.stop",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const harlune::AppRun run = co_await apps->stop(at->id);
             co_return QString::fromLatin1(harlune::appRunName(run)) + "/" +
                 harlune::appRunName(apps->status(at->id));
         },
         "[%1]", "{}", "stopped/stopped"},
        {"newPin", "apps.newPin",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const QString pin = co_await apps->newPin(at->id);
             // The PIN itself can't be predicted, so its length stands for it.
             co_return QStringLiteral("%1 characters").arg(pin.size());
         },
         "[%1]", "{}", "6 characters"},
        {"connectDuz", "apps.connectDuz",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             co_await apps->connectDuz(at->id);
             // The connections are counted by a second call; the log then holds two frames, and
             // the row's own is picked by its method name.
             const QList<harlune::McpServer> servers = co_await apps->duzServers(at->id);
             co_return QStringLiteral("%1 connections").arg(servers.size());
         },
         "[%1]", "{}", "2 connections"},
        {"setOnlineTools", "apps.setOnlineTools",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             // The two flags become the named arguments "customers" and "team"; different values
             // would reveal a swap.
             co_await apps->setOnlineTools(at->id, true, false);
             co_return QStringLiteral("done");
         },
         "[%1]", R"({"customers":true,"team":false})", "done"},
        {"disconnectDuz", "apps.disconnectDuz",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             co_await apps->disconnectDuz(at->id);
             // Back from two to zero, which undoes the "connectDuz" row.
             const QList<harlune::McpServer> servers = co_await apps->duzServers(at->id);
             co_return QStringLiteral("%1 connections").arg(servers.size());
         },
         "[%1]", "{}", "0 connections"},
        {"setAccess", "apps.setAccess",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const QString table = at->table;
             // Sent as a list of the rights granted, so true and false become ["see"]. The words
             // read back come from the stored table, not from the call's answer.
             const harlune::Access seeOnly{true, false};
             co_await apps->setAccess(at->id, table, seeOnly);
             const std::optional<harlune::BuiltApp> found = co_await apps->app(at->id);
             // The app gives its description as a copy: the table is read from one that stays.
             const std::optional<harlune::AppSpec> appSpec =
                 found ? std::optional<harlune::AppSpec>(found->spec()) : std::nullopt;
             const harlune::TableSpec* spec = appSpec ? appSpec->table(table.toStdString()) : nullptr;
             co_return spec ? QString::fromLatin1(spec->access.words()) : QStringLiteral("no table");
         },
         R"([%1,"%2",["see"]])", "{}", "Customers can see"},
        {"setStaffAccess", "apps.setStaffAccess",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const QString person = QStringLiteral("bob");
             Json access = Json::object();
             // Keyed by the table's id, which is why the expected frame has "%2" as a key.
             access[at->table.toStdString()] = "see";
             co_await apps->setStaffAccess(at->id, person, access);
             co_return QStringLiteral("done");
         },
         R"([%1,"bob",{"%2":"see"}])", "{}", "done"},
        {"setStyle", "apps.setStyle",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             // The present style is read first and sent back unchanged, so only the accent is new.
             // Its id isn't known to the table, so the row leaves its positional arguments empty
             // and the loop skips them.
             const std::optional<harlune::BuiltApp> before = co_await apps->app(at->id);
             const QString style = QString::fromStdString(before->spec().style());
             const QString accent = QStringLiteral("#225588");
             co_await apps->setStyle(at->id, style, accent);
             const std::optional<harlune::BuiltApp> after = co_await apps->app(at->id);
             // The accent is read back from the app's theme, after a fresh call to app().
             co_return QString::fromStdString(after->spec().theme);
         },
         "", R"({"accent":"#225588"})", "#225588"},
        {"setAddress", "apps.setAddress",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const QString address = QStringLiteral("bean");
             const std::optional<QString> said = co_await apps->setAddress(at->id, address);
             // Whether a text came back is what counts here, not its wording, and this row expects
             // one.
             co_return said ? QStringLiteral("text") : QStringLiteral("none");
         },
         R"([%1,"bean"])", "{}", "text"},
        {"fillDetails", "apps.fillDetails",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             // Two fields are set, yet the expected frame lists them all with their defaults, so a
             // change to what is sent for BusinessDetails shows up here.
             harlune::BusinessDetails details;
             details.name = QStringLiteral("Bean & Co");
             details.phone = QStringLiteral("020 7946 0000");
             const QStringList notes = co_await apps->fillDetails(at->id, details);
             // The name has changed from "Bean" to "Bean & Co", so reading it back proves the
             // change was stored and isn't left over from the first row.
             const harlune::CurrentDetails now = co_await apps->currentDetails(at->id);
             co_return now.name + (notes.isEmpty() ? " (no notes)" : " (noted)");
         },
         R"([%1,{"name":"Bean & Co","phone":"020 7946 0000","email":"","address":"","hours":"","about":"",)"
         R"("listText":"","listPhotos":[],"photos":[],"improvePhotos":false,"replaceExamples":false}])",
         "{}", "Bean & Co (noted)"},
        {"updateWebsite", "apps.updateWebsite",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const QStringList notes = co_await apps->updateWebsite(at->id);
             // An empty list of notes is read as nothing to update.
             co_return notes.isEmpty() ? QStringLiteral("up to date") : QStringLiteral("notes");
         },
         "[%1]", "{}", "up to date"},
        {"undo", "apps.undo",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             // False is the expected answer, even though rows above have changed the access, style
             // and details of this app.
             const bool undone = co_await apps->undo(at->id);
             co_return undone ? QStringLiteral("undone") : QStringLiteral("nothing to undo");
         },
         "[%1]", "{}", "nothing to undo"},
        {"changeAnything", "apps.changeAnything",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const QString text = QStringLiteral("Make it blue");
             // A text means that the engine replied with words, and nullopt counts as saved. This
             // row and the three below it all expect a text.
             const std::optional<QString> said = co_await apps->changeAnything(at->id, text);
             co_return said ? QStringLiteral("said") : QStringLiteral("saved");
         },
         R"([%1,"Make it blue"])", "{}", "said"},
        {"changeLook without a picture", "apps.changeLook",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const QString text = QStringLiteral("Brighter");
             // A missing picture is sent as an explicit null under "pictureBase64", not left out.
             const std::optional<QString> said = co_await apps->changeLook(at->id, text, std::nullopt);
             co_return said ? QStringLiteral("said") : QStringLiteral("saved");
         },
         R"([%1,"Brighter"])", R"({"pictureBase64":null})", "said"},
        {"changePage", "apps.changePage",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             // The page id noted by the "app" row goes between the app and the text, as "%3" in
             // the expected frame.
             const QString page = at->page;
             const QString text = QStringLiteral("Shorter");
             const std::optional<QString> said = co_await apps->changePage(at->id, page, text);
             co_return said ? QStringLiteral("said") : QStringLiteral("saved");
         },
         R"([%1,"%3","Shorter"])", "{}", "said"},
        {"changeTable", "apps.changeTable",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const QString table = at->table;
             const QString text = QStringLiteral("Add a price");
             const std::optional<QString> said = co_await apps->changeTable(at->id, table, text);
             co_return said ? QStringLiteral("said") : QStringLiteral("saved");
         },
         R"([%1,"%2","Add a price"])", "{}", "said"},
        {"removePart with neither part", "apps.removePart",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             // Two nullopts leave no trace in the frame, neither as positional nor as named
             // arguments, unlike the missing picture in changeLook().
             co_await apps->removePart(at->id, std::nullopt, std::nullopt);
             co_return QStringLiteral("done");
         },
         "[%1]", "{}", "done"},
        {"addRows", "apps.addRows",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const QString table = at->table;
             // The answer is the number of rows added, so one record gives "1". The price must
             // stay the number 3.5 in the log.
             const std::vector<Json> records = {Json{{"name", "Oat latte with honey"}, {"price", 3.5}}};
             const int added = co_await apps->addRows(at->id, table, records);
             co_return QString::number(added);
         },
         R"([%1,"%2",[{"name":"Oat latte with honey","price":3.5}]])", "{}", "1"},
        {"saveMenu", "apps.saveMenu",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const std::vector<Json> dishes = {Json{{"name", "Soup"}, {"price", 450}, {"keep", true}}};
             // The false becomes the named "replace"; the price of 450 is sent as it is, without
             // conversion.
             const int added = co_await apps->saveMenu(at->id, dishes, false);
             co_return QString::number(added);
         },
         R"([%1,[{"name":"Soup","price":450,"keep":true}]])", R"({"replace":false})", "1"},
        {"readMenu without a model that can see", "apps.readMenu",
         [png](AppsApi* apps, EndToEnd*) -> QCoro::Task<QString> {
             // All four arguments travel by name: 1, the photos, the text and 1 become "first",
             // "photos", "text" and "total", and the positional list stays empty.
             const QStringList photos = {png};
             const QString text;
             // The refusal has to arrive as the typed NoVision, not as a general error. Anything
             // else leaves the coroutine and is turned into "failed: " by the loop.
             try {
                 const std::vector<Json> dishes = co_await apps->readMenu(1, photos, text, 1);
                 co_return QStringLiteral("%1 dishes").arg(dishes.size());
             } catch (const harlune::NoVision&) {
             }
             co_return QStringLiteral("no vision");
         },
         "[]", QStringLiteral(R"({"photos":["%1"],"text":"","first":1,"total":1})").arg(png), "no vision"},
        {"rowsFromPicture without a model that can see", "apps.rowsFromPicture",
         [png](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const QString table = at->table;
             // The expected frame below is built by one arg() call with three values, which Qt
             // fills in a single pass. "%1" and "%2" are put back as themselves for the loop to
             // fill, and only the picture goes in now.
             const QString picture = png;
             // This refusal is caught as a UserError, where readMenu() above is caught as
             // NoVision.
             try {
                 const std::vector<Json> records = co_await apps->rowsFromPicture(at->id, table, picture);
                 co_return QStringLiteral("%1 records").arg(records.size());
             } catch (const platform::UserError&) {
             }
             co_return QStringLiteral("refused");
         },
         QStringLiteral(R"([%1,"%2","%3"])").arg("%1", "%2", png), "{}", "refused"},
        {"startDraft", "apps.startDraft",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const harlune::AppDraft started = co_await apps->startDraft(at->id);
             const std::optional<harlune::AppDraft> stored = co_await apps->draft(at->id);
             // The token returned and the one stored must agree and not be empty, since two empty
             // tokens would match as well.
             co_return stored && stored->token == started.token && !started.token.isEmpty()
                 ? QStringLiteral("started")
                 : QStringLiteral("lost");
         },
         "[%1]", "{}", "started"},
        {"changeDraft", "apps.changeDraft",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const QString text = QStringLiteral("Bigger title");
             // Works on the draft left open by the "startDraft" row.
             const harlune::DraftMessage reply = co_await apps->changeDraft(at->id, text);
             co_return reply.text.isEmpty() ? QStringLiteral("empty") : QStringLiteral("replied");
         },
         R"([%1,"Bigger title"])", "{}", "replied"},
        {"draftPicture", "apps.draftPicture",
         [png](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const QString picture = png;
             const QString use = QStringLiteral("logo");
             // The picture is positional and its use is named, so the expected frame is split
             // between the two.
             const harlune::DraftMessage reply = co_await apps->draftPicture(at->id, picture, use);
             co_return reply.text.isEmpty() ? QStringLiteral("empty") : QStringLiteral("replied");
         },
         QStringLiteral(R"([%1,"%2"])").arg("%1", png), R"({"use":"logo"})", "replied"},
        {"confirmDraft", "apps.confirmDraft",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             co_await apps->confirmDraft(at->id);
             // Confirming uses up the draft, so a later read gives nullopt; this alone doesn't
             // tell it from discarding.
             const std::optional<harlune::AppDraft> stored = co_await apps->draft(at->id);
             co_return stored ? QStringLiteral("still a draft") : QStringLiteral("confirmed");
         },
         "[%1]", "{}", "confirmed"},
        {"discardDraft", "apps.discardDraft",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             // The draft of the rows above is gone after confirming, so this row starts its own
             // before discarding it.
             const harlune::AppDraft started = co_await apps->startDraft(at->id);
             co_await apps->discardDraft(at->id);
             const std::optional<harlune::AppDraft> stored = co_await apps->draft(at->id);
             co_return stored ? QStringLiteral("still a draft") : QStringLiteral("discarded");
         },
         "[%1]", "{}", "discarded"},
        {"newJob", "apps.newJob",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             // newJob() hands the job back at once, without a task to await. The barrier below
             // makes sure that its request is in the log before the loop looks for it.
             at->job = apps->newJob();
             const QString stage = QString::fromStdString(at->job->stage);
             co_await linkBarrier(apps);
             // Compares pointers: the facade must keep the very job it returned, not a copy.
             co_return stage + (apps->job() == at->job ? " (current)" : " (replaced)");
         },
         "[]", "{}", "describe (current)"},
        {"askQuestions", "apps.askQuestions",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             // The request is written straight into the shared job and reaches the engine with
             // this call, which sends the job's fields as one named "job" argument. Unset ones are
             // there too, such as "style":null.
             at->job->request = "A cafe with a garden";
             co_await apps->askQuestions(at->job);
             co_return QStringLiteral("answered");
         },
         "[]",
         R"({"job":{"stage":"describe","request":"A cafe with a garden","businessName":"","answers":{},)"
         R"("features":{"website":true,"duz":true},"exampleData":false,"style":null,"address":"","setup":{}}})",
         "answered"},
        {"makePlan", "apps.makePlan",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             // The answer is a fixed text, so the row passes when the call returns without an
             // exception; what the plan says isn't compared.
             co_await apps->makePlan(at->job);
             co_return QStringLiteral("answered");
         },
         "[]", "*", "answered"},
        {"changePlan", "apps.changePlan",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const QString text = QStringLiteral("Add bookings");
             // The job travels by name, which leaves the wish as the one positional argument.
             co_await apps->changePlan(at->job, text);
             co_return QStringLiteral("answered");
         },
         R"(["Add bookings"])", "*", "answered"},
        {"editPlan", "apps.editPlan",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             harlune::AppSpec plan;
             plan.name = "Garden cafe";
             // Returns without a task, so the barrier is needed before the log is read. The
             // expected argument is the cleaned plan as JSON, built below from the same name, not
             // the bare plan given here.
             apps->editPlan(at->job, plan);
             co_await linkBarrier(apps);
             // The job held by the test must carry the edited plan, as the later job rows send
             // this same object.
             co_return at->job->plan ? QString::fromStdString(at->job->plan->name)
                                     : QStringLiteral("no plan");
         },
         QStringLiteral("[%1]").arg(e2eText([] {
             harlune::AppSpec plan;
             plan.name = "Garden cafe";
             return plan.cleaned().toJson();
         }())),
         "*", "Garden cafe"},
        {"retryFrom", "apps.retryFrom",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             // Goes on with the job as the rows above left it, including the edited plan.
             co_await apps->retryFrom(at->job);
             co_return QStringLiteral("answered");
         },
         "[]", "*", "answered"},
        {"addPicture without a model that can see", "apps.addPicture",
         [png](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             const QString picture = png;
             // As with readMenu(), a missing vision model must come through as NoVision; a text
             // read from the picture would show in the failure.
             try {
                 const std::optional<QString> read = co_await apps->addPicture(at->job, picture);
                 co_return read ? "read: " + *read : QStringLiteral("read");
             } catch (const harlune::NoVision&) {
             }
             co_return QStringLiteral("no vision");
         },
         QStringLiteral(R"(["%1"])").arg(png), "*", "no vision"},
        {"removePicture", "apps.removePicture",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             // Another call without a task. Only the request with index 0 is checked, since the
             // row returns a fixed text whatever the job holds.
             apps->removePicture(at->job, 0);
             co_await linkBarrier(apps);
             co_return QStringLiteral("sent");
         },
         "[0]", "*", "sent"},
        {"cancelJob", "apps.cancelJob",
         [](AppsApi* apps, EndToEnd*) -> QCoro::Task<QString> {
             apps->cancelJob();
             co_await linkBarrier(apps);
             // The facade must have let go of its job, even though the test still holds its own
             // pointer to it.
             co_return apps->job() ? QStringLiteral("still a job") : QStringLiteral("no job");
         },
         "[]", "{}", "no job"},
        {"delete", "apps.delete",
         [](AppsApi* apps, EndToEnd* at) -> QCoro::Task<QString> {
             // Has to stay last, as the rows above need the app. The count of 0 shows that nothing
             // else was left behind.
             co_await apps->deleteApp(at->id);
             const std::vector<harlune::BuiltApp> all = co_await apps->apps();
             co_return QStringLiteral("%1 apps").arg(all.size());
         },
         "[%1]", "{}", "0 apps"},
    };

    AppsApi& apps = model->apps();
    // Lives outside the loop, so that what one row stores is there for the next.
    EndToEnd shared;
    for (const Row& row : rows) {
        // Methods such as "apps.draft" are called by several rows; without this, the lookup below
        // would find the first row's frame again.
        remote->clearSent();
        QString answer;
        try {
            // A lambda coroutine reads its captures, such as the picture, from the lambda itself.
            // Those are held by `rows`, which outlives the task run here.
            answer = runTask(row.act(&apps, &shared), kCallTime);
        } catch (const std::exception& error) {
            // Kept as text so that the frame is still checked and the failure names the row.
            answer = QStringLiteral("failed: ") + QString::fromUtf8(error.what());
        }
        const QString method = QString::fromLatin1(row.method);
        const Json frame = remote->sent(method);
        // Fatal, unlike the checks below: with no frame there is nothing to compare, and the
        // remaining rows don't run.
        ASSERT_TRUE(frame.is_object()) << row.name << ": not sent";
        const QString a = e2eText(frame.value("a", Json::array()));
        const Json named = frame.value("n", Json::object());
        // A frame without "n" and one with a null "n" both count as no named arguments and compare
        // as {}.
        const QString n = e2eText(named.is_null() ? Json::object() : named);
        if (!row.a.isEmpty()) {
            // The placeholders are filled only after the act has run, because the first two rows
            // are what set them. With id 7, "[%1]" becomes "[7]".
            EXPECT_EQ(a, QString(row.a)
                             .replace("%1", QString::number(shared.id))
                             .replace("%2", shared.table)
                             .replace("%3", shared.page))
                << row.name;
        }
        if (row.n != QStringLiteral("*")) {
            // Only the app's id is filled in here; a table or page placeholder in the named
            // arguments would stay as written.
            EXPECT_EQ(n, QString(row.n).replace("%1", QString::number(shared.id))) << row.name;
        } else {
            EXPECT_TRUE(named.contains("job")) << row.name << ": " << n.toStdString();
        }
        if (row.answer != QStringLiteral("*")) {
            EXPECT_EQ(answer, row.answer) << row.name;
        } else {
            EXPECT_FALSE(answer.startsWith("failed")) << row.name << ": " << answer.toStdString();
        }
    }
}

} // namespace
