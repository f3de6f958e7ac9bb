#include "brenvik_remote_ui/model/remote_model.h"
#include "brenvik_remote_ui/rpc/rpc_failure.h"
#include "brenvik_remote_ui/services/remote_rooms.h"
#include "brenvik_remote_ui/services/rpc_menu_api.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/state/auth_api.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/knowledge_api.h"
#include "harlune_ui/state/mcp_api.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using brenvik::RemoteModel;
using brenvik::RpcFailure;
using brenvik::testing::RemoteEngine;
using harlune::Role;
using platform::testing::runTask;

// Limit for one runTask call, not for a whole test. A row that makes several calls has to fit all
// of them into it.
constexpr std::chrono::seconds kServicesCallTime{30};

// What later rows need of earlier ones.
struct ServicesShared {
    // Id of the "Front desk" line, set by the db.insert row and then used by db.update, so that
    // row has to run first.
    qint64 line = 0;
    // Id of the "Test line" row. It is inserted second and expected to be the larger id; db.delete
    // removes it, after which only the first line is left.
    qint64 otherLine = 0;
    // Set by auth.createUser and needed by auth.setRole, both for the call and for the expected
    // arguments.
    qint64 user = 0;
    // Id of the source made from notes.txt. The reindex row uses it, and the folder's id is
    // expected to be greater.
    qint64 fileSource = 0;
    qint64 folderSource = 0;
    // Id of the MCP server row that the mcp.servers row inserts through the database; connect,
    // signOut and disconnect all act on it.
    qint64 server = 0;
    // Absolute path inside the engine's data directory, put in place of "%2" in the expected
    // arguments.
    QString folder{};
    // Port number picked as free before the rows run, so that connecting to an MCP server there is
    // expected to fail.
    quint16 closedPort = 0;
};

// The hosted engine runs no media server: the room calls come back as its refusals. Either way the call
// went to the engine and its answer came back.
QCoro::Task<QString> engineAnswered(QCoro::Task<void> task) {
    // Only an RpcFailure is turned into a word here. Any other exception passes through to the row
    // loop, which reports it as "failed: ...".
    try {
        co_await std::move(task);
    } catch (const RpcFailure& failure) {
        // A refusal counts as an answer only if the failure is marked answered and also carries a
        // message; a failure with an empty message gives "unanswered".
        co_return failure.answered() && !failure.message().isEmpty() ? QStringLiteral("answered")
                                                                     : QStringLiteral("unanswered");
    }
    co_return QStringLiteral("answered");
}

// Awaits roomExists and drops its result, which gives the Task<void> that engineAnswered takes.
// The row cares that an answer came back, not whether the room exists.
QCoro::Task<void> roomCheck(RemoteModel* m) {
    auto task = m->callRooms().roomExists(QStringLiteral("pstn-in-1"));
    co_await std::move(task);
}

// One flag sets three rights together. With takeOver false the frame must hold canPublish false,
// hidden true and canUpdateOwnMetadata false; with true each of them is reversed.
QCoro::Task<QString> joinTokenRead(RemoteModel* m, bool takeOver) {
    auto task = m->callRooms().joinToken(takeOver, QStringLiteral("owner-1"), QStringLiteral("Olivia"),
                                         QStringLiteral("pstn-in-1"), takeOver, !takeOver);
    const QString token = co_await std::move(task);
    // The token's text is not compared, only whether there is one, so the expected answer can be a
    // fixed word.
    co_return token.isEmpty() ? QStringLiteral("empty") : QStringLiteral("token");
}

// Joins the labels in the order the rows came back, so one string checks both which rows were
// found and how they were sorted.
QString servicesLabels(const QList<Json>& rows) {
    QStringList labels;
    for (const Json& row : rows)
        labels.append(platform::stringOf(row["label"]));
    return labels.join(QStringLiteral(", "));
}

harlune::McpServer servicesServer(const QList<harlune::McpServer>& servers, qint64 id) {
    for (const harlune::McpServer& server : servers) {
        if (server.id() == id)
            return server;
    }
    // An unknown id gives a server built from an empty row instead of an exception, so a missing
    // server shows up as a wrong name or status in the row's answer.
    return harlune::McpServer(harlune::DbRow());
}

QString servicesStatus(harlune::McpStatus status) {
    return harlune::mcpStatusName(status);
}

// The request frames the client sent over the link, oldest first, from the stand-in's request log.
std::vector<Json> servicesFrames(RemoteEngine& remote) {
    std::vector<Json> frames;
    const Json entries = remote.cloud().requests();
    // A log that is not an array counts as no frames, so the caller then fails with "was not
    // sent".
    if (!entries.is_array())
        return frames;
    for (const Json& entry : entries) {
        // The log can hold other requests too. Only entries marked "RPC" with an object as body
        // are frames; value() with a null default keeps an entry without these keys from throwing.
        if (entry.is_object() && entry.value("method", Json()) == Json("RPC") &&
            entry.value("body", Json()).is_object())
            frames.push_back(entry["body"]);
    }
    return frames;
}

// The `nth` frame that called `method`; null when none.
Json servicesFrame(RemoteEngine& remote, const QString& method, int nth) {
    // Counts from zero and only among frames of this method. With nth 1 the first match compares 1
    // with 0 and lowers it to 0, and the second match is returned.
    for (const Json& frame : servicesFrames(remote)) {
        if (platform::stringOf(frame.value("m", Json())) != method)
            continue;
        if (nth-- == 0)
            return frame;
    }
    return Json();
}

// The number of frames sent so far for a method, which is also the zero-based position its next
// frame will have.
int servicesCount(RemoteEngine& remote, const QString& method) {
    int count = 0;
    for (const Json& frame : servicesFrames(remote))
        count += platform::stringOf(frame.value("m", Json())) == method ? 1 : 0;
    return count;
}

// Every data, accounts, knowledge, MCP, rooms, menu, orders and team call of the remote facades through the
// cloud stand-in to the real engine it hosts: what the client sent (the stand-in's own request log, secrets
// masked) and what it read back. Rows run in order over one engine.
class RemoteServicesEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine must exist before makeModel is called on it. A failed assertion leaves SetUp
        // at once, and GoogleTest then skips the test body but still runs TearDown.
        ASSERT_NO_THROW(remote = std::make_unique<RemoteEngine>());
        brenvik::RemoteModelOptions extra;
        // Stands in for opening a file or page on the desktop: the URL is only recorded, and true
        // reports success. The lambda holds this fixture, so the model must not outlive it.
        extra.openUrl = [this](const QUrl& url) {
            opened.append(url);
            return true;
        };
        model = remote->makeModel(std::move(extra));
        ASSERT_TRUE(RemoteEngine::waitReady(*model));
    }
    void TearDown() override {
        // The model is null when SetUp stopped before making it, hence the check. It is disposed
        // and destroyed before the engine, so the client side is gone by the time its other end
        // goes away.
        if (model)
            model->dispose();
        model.reset();
        remote.reset();
    }

    std::unique_ptr<RemoteEngine> remote;
    std::unique_ptr<RemoteModel> model;
    // URLs the model asked to have opened, oldest first; the recording test reads its downloaded
    // file through them.
    QList<QUrl> opened;
};

TEST_F(RemoteServicesEndToEndTest, EveryCallIsSentAndReadBack) {
    using Act = std::function<QCoro::Task<QString>(RemoteModel*, ServicesShared*)>;
    // One call to check: what to run, the frame it must send and the text it must give back. The
    // order of rows is part of the test, because later ones rely on data that earlier ones left in
    // the engine.
    struct Row {
        // The name on the wire, found under "m" in the frame. It can differ from the C++ call:
        // menu().setAutoAccept goes out as orders.setAutoAccept.
        const char* method;
        // Runs the call, with any further calls needed to see its effect, and sums up the outcome
        // as a short text. It may store ids in the shared struct.
        Act act;
        // "%1" is the row's id of interest (see `id`), "%2" the documents folder.
        QString a;
        // Expected named arguments as JSON text. The order of the keys counts, as the dumped text
        // is compared.
        QString n; // "{}": no named arguments
        QString answer;
        // Empty for rows without "%1". It is called after the row has run, so it sees the ids as
        // they stand then.
        std::function<qint64(const ServicesShared&)> id = {};
    };
    const QString pagesLines = QStringLiteral("provider IN ('twilio', 'sip', 'fxo', 'platform')");
    ServicesShared shared;
    shared.closedPort = platform::testing::freePort();
    shared.folder = QDir(remote->engineDataDir()).filePath(QStringLiteral("docs"));
    ASSERT_TRUE(QDir().mkpath(shared.folder));
    {
        // The inner block destroys the QFile before the rows start, which closes it and writes out
        // its buffer. Otherwise the engine could index a file that is still empty.
        QFile doc(QDir(shared.folder).filePath(QStringLiteral("hours.txt")));
        ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
        doc.write("We open at nine.");
    }

    const std::vector<Row> rows = {
        {"db.seedDefaults",
         [](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             // The seeding is judged by its effect: afterwards the agents table must hold rows.
             // This extra db.count is the first frame of that method, so the later db.count row
             // has to look at the second.
             auto awaited1 = m->db().seedDefaults(QStringLiteral("Olivia"));
             co_await std::move(awaited1);
             auto awaited2 = m->db().count(QStringLiteral("agents"));
             const qint64 agents = co_await std::move(awaited2);
             co_return agents > 0 ? QStringLiteral("seeded") : QStringLiteral("none");
         },
         R"(["Olivia"])", "{}", "seeded"},
        {"db.insert",
         [](RemoteModel* m, ServicesShared* s) -> QCoro::Task<QString> {
             const Json values = {
                 {"provider", "sip"}, {"label", "Front desk"}, {"config", "{}"}, {"status", "ok"}};
             // The first insert of this row is the one whose frame is compared. The second below,
             // and the insert in the mcp.servers row, go unchecked and are not counted either, so
             // a further db.insert row would be matched with the wrong frame unless that method
             // joins the recount list in the loop.
             auto awaited3 = m->db().insert(QStringLiteral("lines"), values);
             s->line = co_await std::move(awaited3);
             // The provider "demo" is outside the filter in pagesLines, so the filtered count
             // gives 1 although two lines exist.
             const Json other = {
                 {"provider", "demo"}, {"label", "Test line"}, {"config", "{}"}, {"status", "ok"}};
             auto awaited4 = m->db().insert(QStringLiteral("lines"), other);
             s->otherLine = co_await std::move(awaited4);
             co_return s->otherLine > s->line && s->line > 0 ? QStringLiteral("ids")
                                                             : QStringLiteral("no ids");
         },
         R"(["lines",{"provider":"sip","label":"Front desk","config":"{}","status":"ok"}])", "{}", "ids"},
        {"db.count",
         [pagesLines](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             // The captured text is copied into the coroutine. The capture itself belongs to the
             // lambda, which stays alive in the rows table while the task runs.
             const QString where = pagesLines;
             auto awaited5 = m->db().count(QStringLiteral("lines"), where);
             const qint64 n = co_await std::move(awaited5);
             co_return QString::number(n);
         },
         R"(["lines"])", R"j({"where":"provider IN ('twilio', 'sip', 'fxo', 'platform')"})j", "1"},
        {"db.all",
         [](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             // Values for the "?" in the condition. They travel under "args", apart from the
             // condition's text.
             const QList<Json> args{"sip"};
             auto awaited6 = m->db().all(QStringLiteral("lines"), QStringLiteral("provider = ?"), args,
                                         QStringLiteral("id DESC"));
             const QList<Json> found = co_await std::move(awaited6);
             co_return servicesLabels(found);
         },
         R"(["lines"])", R"({"orderBy":"id DESC","where":"provider = ?","args":["sip"]})", "Front desk"},
        {"db.all",
         [](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             // No order is sent, and the line inserted last is expected first: the default order
             // comes from the engine's side.
             auto awaited7 = m->db().all(QStringLiteral("lines"));
             const QList<Json> found = co_await std::move(awaited7);
             co_return servicesLabels(found);
         },
         R"(["lines"])", "{}", "Test line, Front desk"},
        {"db.all",
         [](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             // The condition and its arguments are given as nullopt and must be left out of the
             // frame, not sent as null, so only orderBy appears.
             auto awaited8 = m->db().all(QStringLiteral("lines"), std::nullopt, std::nullopt,
                                         QStringLiteral("label ASC"));
             const QList<Json> found = co_await std::move(awaited8);
             co_return servicesLabels(found);
         },
         R"(["lines"])", R"({"orderBy":"label ASC"})", "Front desk, Test line"},
        {"db.update",
         [](RemoteModel* m, ServicesShared* s) -> QCoro::Task<QString> {
             const Json values = {{"label", "Reception"}};
             auto awaited9 = m->db().update(QStringLiteral("lines"), s->line, values);
             co_await std::move(awaited9);
             // Reads the row back by id, which shows that the new label reached the database and
             // not just that the call returned.
             const QList<Json> args{s->line};
             auto awaited10 = m->db().all(QStringLiteral("lines"), QStringLiteral("id = ?"), args);
             const QList<Json> found = co_await std::move(awaited10);
             co_return servicesLabels(found);
         },
         R"(["lines",%1,{"label":"Reception"}])", "{}", "Reception",
         [](const ServicesShared& s) { return s.line; }},
        {"db.delete",
         [](RemoteModel* m, ServicesShared* s) -> QCoro::Task<QString> {
             // The trailing underscore is there because delete is a C++ keyword; on the wire the
             // method is db.delete.
             auto awaited11 = m->db().delete_(QStringLiteral("lines"), s->otherLine);
             co_await std::move(awaited11);
             auto awaited12 = m->db().count(QStringLiteral("lines"));
             const qint64 left = co_await std::move(awaited12);
             co_return QString::number(left);
         },
         R"(["lines",%1])", "{}", "1", [](const ServicesShared& s) { return s.otherLine; }},
        {"db.count",
         [](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             // A condition that carries a second statement must be refused. If a QCoro coroutine
             // throws, its task keeps the exception until it is awaited, so the try only needs to
             // wrap the co_await.
             auto counting =
                 m->db().count(QStringLiteral("lines"), QStringLiteral("1 = 1; DROP TABLE lines"));
             QString refusal = QStringLiteral("(not refused)");
             try {
                 co_await std::move(counting);
             } catch (const RpcFailure& failure) {
                 refusal = failure.message();
             }
             // Counting again after the refusal shows that the table still exists with its one
             // row, which gives the "1" at the end of the expected answer. The refused call is the
             // earlier of the two frames, and that is the one compared.
             auto awaited13 = m->db().count(QStringLiteral("lines"));
             const qint64 left = co_await std::move(awaited13);
             co_return refusal + QStringLiteral(" ") + QString::number(left);
         },
         R"(["lines"])", R"({"where":"1 = 1; DROP TABLE lines"})", "That query isn't allowed. 1"},
        {"db.setting",
         [](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             auto awaited14 = m->db().setting(QStringLiteral("no.such.setting"));
             const std::optional<QString> value = co_await std::move(awaited14);
             // The quotes keep a setting stored as empty text apart from one that does not exist:
             // the first would read as a pair of quotes, the second as "none".
             co_return value ? QStringLiteral("\"") + *value + QStringLiteral("\"") : QStringLiteral("none");
         },
         R"(["no.such.setting"])", "{}", "none"},
        {"db.setSetting",
         [](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             auto awaited15 = m->db().setSetting(QStringLiteral("tone"), QStringLiteral("warm"));
             co_await std::move(awaited15);
             auto awaited16 = m->db().setting(QStringLiteral("tone"));
             const std::optional<QString> value = co_await std::move(awaited16);
             co_return value.value_or(QStringLiteral("none"));
         },
         R"(["tone","warm"])", "{}", "warm"},
        {"db.unlinkSkills",
         [](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             auto awaited17 = m->db().unlinkSkills(999);
             co_await std::move(awaited17);
             co_return QStringLiteral("done");
         },
         "[999]", "{}", "done"},
        {"auth.createUser",
         [](RemoteModel* m, ServicesShared* s) -> QCoro::Task<QString> {
             // The values are given by position here but sent as named arguments, and the request
             // log shows the password as "***".
             auto awaited18 = m->auth().createUser(QStringLiteral("Sam Lee"), QStringLiteral("pw-12345678"),
                                                   Role::operator_, QStringLiteral("sam"));
             const harlune::User made = co_await std::move(awaited18);
             s->user = made.id;
             co_return made.username + QStringLiteral(" ") + harlune::roleName(made.role);
         },
         "[]", R"({"name":"Sam Lee","username":"sam","password":"***","role":"operator"})", "sam operator"},
        {"auth.setRole",
         [](RemoteModel* m, ServicesShared* s) -> QCoro::Task<QString> {
             // The hosted engine has no owner signed in, so it refuses the change itself.
             auto awaited19 = m->auth().setRole(s->user, Role::viewer);
             try {
                 co_await std::move(awaited19);
             } catch (const RpcFailure& failure) {
                 co_return failure.message();
             }
             co_return QStringLiteral("done");
         },
         R"([%1,"viewer"])", "{}", "Sign in as an owner to change roles.",
         [](const ServicesShared& s) { return s.user; }},
        {"auth.users",
         [](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             // Sam is still an operator in this list, which shows that the refused role change
             // before it altered nothing.
             auto awaited20 = m->auth().users();
             const QList<harlune::User> users = co_await std::move(awaited20);
             QStringList names;
             for (const harlune::User& user : users)
                 names.append(user.username + QStringLiteral(" ") + harlune::roleName(user.role));
             co_return names.join(QStringLiteral(", "));
         },
         "[]", "{}", "sam operator"},
        {"auth.signIn",
         [](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             auto awaited21 = m->auth().signIn(QStringLiteral("sam"), QStringLiteral("pw-12345678"));
             const harlune::User user = co_await std::move(awaited21);
             co_return user.name;
         },
         R"(["sam","pw-12345678"])", "{}", "Sam Lee"},
        {"auth.signIn",
         [](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             auto task = m->auth().signIn(QStringLiteral("sam"), QStringLiteral("wrong"));
             try {
                 co_await std::move(task);
             } catch (const RpcFailure& failure) {
                 co_return failure.message();
             }
             co_return QStringLiteral("(signed in)");
         },
         R"(["sam","wrong"])", "{}", "Username or password is incorrect."},
        {"knowledge.addFile",
         [](RemoteModel* m, ServicesShared* s) -> QCoro::Task<QString> {
             // The file's bytes do not appear in the frame, which carries a "ref" in their place.
             // The empty third argument is left out as well.
             auto awaited22 =
                 m->knowledge().addFile(QByteArray("The courtyard tortoise is called Ned."),
                                        QStringLiteral("notes.txt"), QString(), QStringLiteral("all"));
             s->fileSource = co_await std::move(awaited22);
             co_return s->fileSource > 0 ? QStringLiteral("source") : QStringLiteral("no source");
         },
         "[]", R"({"name":"notes.txt","ref":"<ref>","scope":"all"})", "source"},
        {"knowledge.addFile",
         [](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             auto awaited23 =
                 m->knowledge().addFile(QByteArray("Dogs are welcome."), QStringLiteral("pets.txt"),
                                        QString(), QStringLiteral("all"), QStringLiteral("Pets"));
             const qint64 id = co_await std::move(awaited23);
             // Reads the stored row to check that the title "Pets" became the source's name, in
             // place of the file name pets.txt.
             const QList<Json> args{id};
             auto awaited24 = m->db().all(QStringLiteral("knowledge"), QStringLiteral("id = ?"), args);
             const QList<Json> found = co_await std::move(awaited24);
             co_return found.isEmpty() ? QStringLiteral("missing")
                                       : platform::stringOf(found.first()["name"]);
         },
         "[]", R"({"name":"pets.txt","ref":"<ref>","scope":"all","title":"Pets"})", "Pets"},
        {"knowledge.readText",
         [](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             // The path given last does not exist and must not be sent. The text can then only
             // come from the bytes passed in.
             auto awaited25 = m->knowledge().readText(QByteArray("Parking is behind the shop."),
                                                      QStringLiteral("parking.txt"),
                                                      QStringLiteral("/not/on/the/engine.txt"));
             const QString text = co_await std::move(awaited25);
             co_return text.trimmed();
         },
         "[]", R"({"name":"parking.txt","ref":"<ref>"})", "Parking is behind the shop."},
        {"knowledge.search",
         [](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             auto awaited26 = m->knowledge().search(QStringLiteral("tortoise"));
             const harlune::KnowledgeSearchResult found = co_await std::move(awaited26);
             // Checks only the bounds, at most 5 hits and no negative time, so the row does not
             // depend on how the search ranks or whether it finds the sentence. The 5 is the
             // default that the frame shows as "k".
             co_return found.hits.size() <= 5 && found.ms >= 0 ? QStringLiteral("read")
                                                               : QStringLiteral("too many");
         },
         R"(["tortoise"])", R"({"k":5})", "read"},
        {"knowledge.addSource",
         [](RemoteModel* m, ServicesShared* s) -> QCoro::Task<QString> {
             auto awaited27 = m->knowledge().addSource(s->folder, QStringLiteral("all"));
             s->folderSource = co_await std::move(awaited27);
             co_return s->folderSource > s->fileSource ? QStringLiteral("source")
                                                       : QStringLiteral("no source");
         },
         R"(["%2"])", R"({"scope":"all"})", "source"},
        {"knowledge.reindex",
         [](RemoteModel* m, ServicesShared* s) -> QCoro::Task<QString> {
             auto awaited28 = m->knowledge().reindex(s->fileSource);
             co_await std::move(awaited28);
             co_return QStringLiteral("done");
         },
         "[%1]", "{}", "done", [](const ServicesShared& s) { return s.fileSource; }},
        {"knowledge.removeSource",
         [](RemoteModel* m, ServicesShared* s) -> QCoro::Task<QString> {
             auto awaited29 = m->knowledge().removeSource(s->folderSource);
             co_await std::move(awaited29);
             // Two sources must remain, notes.txt and Pets. That also shows that readText, which
             // ran in between, stored nothing.
             auto awaited30 = m->db().count(QStringLiteral("knowledge"));
             const qint64 left = co_await std::move(awaited30);
             co_return QString::number(left);
         },
         "[%1]", "{}", "2", [](const ServicesShared& s) { return s.folderSource; }},
        {"mcp.servers",
         [](RemoteModel* m, ServicesShared* s) -> QCoro::Task<QString> {
             // The server is added as a plain database row, so no connection has been tried when
             // its status is read and "unknown" is expected.
             const Json row = {{"name", "Tools"},
                               {"kind", "http"},
                               {"target", platform::toStdString(
                                              QStringLiteral("http://127.0.0.1:%1/mcp").arg(s->closedPort))},
                               {"scope", "all"},
                               {"enabled", 1}};
             auto awaited31 = m->db().insert(QStringLiteral("mcp_servers"), row);
             s->server = co_await std::move(awaited31);
             auto awaited32 = m->mcp().servers();
             const QList<harlune::McpServer> servers = co_await std::move(awaited32);
             const harlune::McpServer server = servicesServer(servers, s->server);
             co_return server.name() + QStringLiteral(" ") + servicesStatus(m->mcp().statusOf(server));
         },
         "[]", "{}", "Tools unknown"},
        {"mcp.connect",
         [](RemoteModel* m, ServicesShared* s) -> QCoro::Task<QString> {
             auto awaited33 = m->mcp().connect(s->server);
             co_await std::move(awaited33);
             auto awaited34 = m->mcp().servers();
             const QList<harlune::McpServer> servers = co_await std::move(awaited34);
             const harlune::McpServer server = servicesServer(servers, s->server);
             // A failed connection does not throw here. It is kept as the server's state, so the
             // list is fetched again and both the status and the presence of a message are read
             // from it.
             co_return servicesStatus(m->mcp().statusOf(server)) +
                 (m->mcp().errorOf(server) ? QStringLiteral(" with a message") : QStringLiteral(" silent"));
         },
         "[%1]", R"({"interactive":false})", "error with a message",
         [](const ServicesShared& s) { return s.server; }},
        {"mcp.signOut",
         [](RemoteModel* m, ServicesShared* s) -> QCoro::Task<QString> {
             auto awaited35 = m->mcp().signOut(s->server);
             co_await std::move(awaited35);
             auto awaited36 = m->mcp().servers();
             const QList<harlune::McpServer> servers = co_await std::move(awaited36);
             co_return servicesStatus(m->mcp().statusOf(servicesServer(servers, s->server)));
         },
         "[%1]", "{}", "needsSignIn", [](const ServicesShared& s) { return s.server; }},
        {"mcp.disconnect",
         [](RemoteModel* m, ServicesShared* s) -> QCoro::Task<QString> {
             auto awaited37 = m->mcp().disconnect(s->server);
             co_await std::move(awaited37);
             co_return QStringLiteral("done");
         },
         "[%1]", "{}", "done", [](const ServicesShared& s) { return s.server; }},
        {"callRooms.joinToken",
         [](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             co_return co_await joinTokenRead(m, false);
         },
         "[]",
         R"({"identity":"owner-1","room":"pstn-in-1","name":"Olivia","canPublish":false,"hidden":true,"canUpdateOwnMetadata":false})",
         "token"},
        {"callRooms.joinToken",
         [](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             co_return co_await joinTokenRead(m, true);
         },
         "[]",
         R"({"identity":"owner-1","room":"pstn-in-1","name":"Olivia","canPublish":true,"hidden":false,"canUpdateOwnMetadata":true})",
         "token"},
        {"callRooms.sendAgent",
         [](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             // The hosted engine is expected to refuse this, so engineAnswered turns either
             // outcome into "answered"; the frame comparison then checks what was sent.
             auto sending = m->callRooms().sendAgent(QStringLiteral("pstn-in-1"), QStringLiteral("{}"));
             auto answered = engineAnswered(std::move(sending));
             co_return co_await std::move(answered);
         },
         R"(["pstn-in-1"])", R"({"metadata":"{}"})", "answered"},
        {"callRooms.roomExists",
         [](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             auto answered = engineAnswered(roomCheck(m));
             co_return co_await std::move(answered);
         },
         R"(["pstn-in-1"])", "{}", "answered"},
        {"callRooms.endCall",
         [](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             auto ending = m->callRooms().endCall(QStringLiteral("pstn-in-1"));
             auto answered = engineAnswered(std::move(ending));
             co_return co_await std::move(answered);
         },
         R"(["pstn-in-1"])", "{}", "answered"},
        {"menu.setAvailability",
         [](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             // No app has the id 999, so the engine's refusal is the expected answer. The frame
             // must hold just the two values given, without the optional ones left unset.
             auto task = m->menu().setAvailability(999, 12);
             try {
                 co_await std::move(task);
             } catch (const RpcFailure& failure) {
                 co_return failure.message();
             }
             co_return QStringLiteral("(changed)");
         },
         "[]", R"({"app":999,"item":12})", "No such website."},
        {"orders.setAutoAccept",
         [](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             auto task = m->menu().setAutoAccept(999);
             try {
                 co_await std::move(task);
             } catch (const RpcFailure& failure) {
                 co_return failure.message();
             }
             co_return QStringLiteral("(changed)");
         },
         "[]", R"({"app":999})", "No such website."},
        {"team.people",
         [](RemoteModel* m, ServicesShared*) -> QCoro::Task<QString> {
             auto awaited40 = m->people();
             const QList<Json> people = co_await std::move(awaited40);
             // Only the shape of the entries is checked; an empty list gives "objects" too.
             for (const Json& person : people) {
                 if (!person.is_object())
                     co_return QStringLiteral("not objects");
             }
             co_return QStringLiteral("objects");
         },
         "[]", "{}", "objects"},
    };

    // For each method, the position in the log of the next frame to compare. It has to keep pace
    // with the frames really sent, including those sent by rows of other methods.
    std::map<QString, int> calls;
    for (const Row& row : rows) {
        const QString method = QString::fromLatin1(row.method);
        // Taken before the row runs, so a row that calls its own method twice is compared by its
        // first call.
        const int nth = calls[method]++;
        QString answer;
        try {
            answer = runTask(row.act(model.get(), &shared), kServicesCallTime);
        } catch (const std::exception& error) {
            // An exception becomes the row's answer instead of ending the test, so the mismatch
            // names the row and the frame it sent is still looked at.
            answer = QStringLiteral("failed: ") + QString::fromUtf8(error.what());
        }
        EXPECT_EQ(answer, row.answer) << row.method << " #" << nth;
        const Json frame = servicesFrame(*remote, method, nth);
        // Stops the whole test, since the comparisons below need an object to read from.
        ASSERT_TRUE(frame.is_object()) << row.method << " #" << nth << " was not sent";
        const QString id = row.id ? QString::number(row.id(shared)) : QString();
        QString a = row.a;
        // Plain replacement leaves texts without a marker as they are. With id 7, the text
        // ["lines",%1] becomes ["lines",7].
        a.replace(QStringLiteral("%1"), id).replace(QStringLiteral("%2"), shared.folder);
        EXPECT_EQ(platform::dumpJsonQ(frame.value("a", Json::array())), a) << row.method << " #" << nth;
        Json named = frame.value("n", Json::object());
        // The reference is not known beforehand, so it is swapped for a fixed word. A missing,
        // empty or non-text one is left alone and then fails the comparison.
        if (named.contains("ref") && named["ref"].is_string() && !named["ref"].get<std::string>().empty())
            named["ref"] = "<ref>";
        QString n = row.n;
        n.replace(QStringLiteral("%1"), id);
        EXPECT_EQ(platform::dumpJsonQ(named), n) << row.method << " #" << nth;
        // Every later call of a method that a row's own reading used counts on.
        for (const char* reader : {"db.count", "db.all", "db.setting", "mcp.servers"})
            calls[QString::fromLatin1(reader)] = servicesCount(*remote, QString::fromLatin1(reader));
    }
}

TEST_F(RemoteServicesEndToEndTest, TheStateFillsTheLocalGetters) {
    // These getters are read without awaiting a call; the state received by the time the model was
    // ready must already fill them. The path can be checked as a file because the hosted engine's
    // data lies on this machine.
    EXPECT_TRUE(QFileInfo(model->db().path()).isFile()) << model->db().path().toStdString();
    // The hosted engine's live voice is not running: the rooms say why.
    EXPECT_EQ(
        model->callRooms().unavailableReason(),
        std::optional<QString>(QStringLiteral("Live voice isn’t running (Settings → Voice & hearing).")));
    // The address is known even while voice is not running, so it cannot be used to tell whether
    // rooms are available.
    EXPECT_FALSE(model->rooms().url().isEmpty());
}

TEST_F(RemoteServicesEndToEndTest, FilesTravelBesideTheLink) {
    const QString ref =
        runTask(model->upload(QStringLiteral("menu.txt"), QByteArray("Soup of the day")), kServicesCallTime);
    EXPECT_FALSE(ref.isEmpty());
    // The size is 50 × 1,048,576 + 1 bytes. Such an upload must fail with an RpcFailure and not
    // return a reference.
    EXPECT_THROW(runTask(model->upload(QStringLiteral("big.bin"), QByteArray(52'428'801, 'x'))), RpcFailure);

    const QString recordings = QDir(remote->engineDataDir()).filePath(QStringLiteral("recordings"));
    ASSERT_TRUE(QDir().mkpath(recordings));
    QFile recording(QDir(recordings).filePath(QStringLiteral("call-12.wav")));
    ASSERT_TRUE(recording.open(QIODevice::WriteOnly));
    recording.write("RIFF....WAVE");
    // Closed by hand because the QFile object lives to the end of the test; until then its bytes
    // could still sit in the buffer when the engine reads the file.
    recording.close();

    runTask(model->playRecording(QStringLiteral("call-12.wav")), kServicesCallTime);
    // Has to stop the test on failure, as first() on an empty list is not allowed.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened.first().toLocalFile()).fileName(), QStringLiteral("call-12.wav"));
    QFile saved(opened.first().toLocalFile());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The content is compared byte by byte with what was written on the engine's side. It need not
    // be playable audio, since nothing here plays it.
    EXPECT_EQ(saved.readAll(), "RIFF....WAVE");

    // A recording the engine does not have opens nothing.
    runTask(model->playRecording(QStringLiteral("../harlune.db")), kServicesCallTime);
    // The count is still 1 from the first recording, and the call above had to return without
    // throwing.
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(RemoteServicesEndToEndTest, OrderSettingsChangeTheEnginesApp) {
    // The template is looked up in this process and passed to the remote call, which builds the
    // app in the engine's database.
    const harlune::AppTemplate* cafe = harlune::templateById("cafe");
    ASSERT_NE(cafe, nullptr);
    harlune::SetupAnswers details;
    details.features = {{"duz", false}};
    details.name = "Bean";
    const qint64 app = runTask(model->apps().createFromTemplate(*cafe, details), kServicesCallTime);

    const Json answer = runTask(model->menu().setAutoAccept(app, true, QStringList{"delivery", "collection"}),
                                kServicesCallTime);
    EXPECT_TRUE(answer["apps"].is_array());
    // Position 0 is the first call of this method on this test's own engine. The app's id is
    // filled in, and the keys must come as app, kinds, hide, although hide is passed before the
    // kinds.
    EXPECT_EQ(platform::dumpJsonQ(servicesFrame(*remote, QStringLiteral("orders.setAutoAccept"), 0)["n"]),
              QStringLiteral(R"({"app":%1,"kinds":["delivery","collection"],"hide":true})").arg(app));
    // Reads the app afresh, so the checks below look at what was stored and not at the answer of
    // the change.
    std::optional<harlune::BuiltApp> stored = runTask(model->apps().app(app), kServicesCallTime);
    ASSERT_TRUE(stored.has_value());
    // siteValue answers pointers into the app description it was read from, so that copy is kept meanwhile.
    const harlune::AppSpec spec = stored->spec();
    const std::string* hide = spec.siteValue("hide_unavailable");
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(*hide, "yes");
    // Only the presence of the setting is checked, not how the kinds are written in it.
    EXPECT_NE(spec.siteValue("auto_accept"), nullptr);

    // Only the keys given change: the kinds stay, the hiding goes.
    runTask(model->menu().setAutoAccept(app, false), kServicesCallTime);
    // The kinds were not given, so they must be missing from the frame; that is how the engine can
    // tell "leave as is" from "set to none".
    EXPECT_EQ(platform::dumpJsonQ(servicesFrame(*remote, QStringLiteral("orders.setAutoAccept"), 1)["n"]),
              QStringLiteral(R"({"app":%1,"hide":false})").arg(app));
    stored = runTask(model->apps().app(app), kServicesCallTime);
    ASSERT_TRUE(stored.has_value());
    // Switching the hiding off removes the key instead of storing a "no", so null is the expected
    // value. The pointer is only compared with null, so the description need not be kept as above.
    EXPECT_EQ(stored->spec().siteValue("hide_unavailable"), nullptr);
    EXPECT_NE(stored->spec().siteValue("auto_accept"), nullptr);

    try {
        // Names the app but neither a dish nor a category. This must be refused with a message,
        // and the line after it is reached only if the call returned normally.
        runTask(model->menu().setAvailability(app), kServicesCallTime);
        ADD_FAILURE() << "a change of nothing was taken";
    } catch (const RpcFailure& failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("Say which dish or category to change."));
    }
}

} // namespace
