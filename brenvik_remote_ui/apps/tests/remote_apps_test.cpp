/*
 * Runs RemoteApps against a FakeLink, so the facade's outgoing calls and its reading of the
 * answers can be checked without an engine. Two table-driven tests cover the plain operations: one
 * compares the method and JSON arguments sent, the other turns each typed result into a line of
 * text and compares that. The later tests follow what RemoteApps keeps between calls: run states,
 * the current job with its pictures, and the values it reads from the link's state. Where timing
 * matters, the link holds a call and the test settles it later. Settling resumes the waiting
 * coroutine on the spot, so the effects can be checked on the very next line.
 */
#include "brenvik_remote_ui/apps/remote_apps.h"
#include "brenvik_remote_ui/apps/tests/fake_link.h"

#include "harlune_apps/app_server/no_vision.h"
#include "platform/testing/category_messages.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using brenvik::RemoteApps;
using brenvik::RpcFailure;
using brenvik::testing::FakeLink;
using harlune::AppRun;
using harlune::BuildJob;

// Wraps a task of any result type as a Task<void>, so operations returning different types fit the
// one std::function signature of the case table. The task is taken by value and so lives in this
// coroutine's frame until it has finished.
template <typename T>
QCoro::Task<void> ignoring(QCoro::Task<T> task) {
    // The result is dropped, but an exception from the operation still passes through here to
    // whoever runs the wrapper.
    co_await std::move(task);
}

// Comparing JSON as text makes the order of the keys part of the check, along with the way numbers
// are written.
QString dumped(const Json& value) {
    return platform::dumpJsonQ(value);
}

// Reduces a job's pictures to their b64 texts in list order, so one comparison covers content,
// position and count.
QStringList picturesOf(const BuildJob& job) {
    QStringList list;
    for (const harlune::BuildPicture& picture : job.pictures)
        list.append(QString::fromStdString(picture.b64));
    return list;
}

// GoogleTest builds a new fixture for each test, so recorded calls, toasts, the notification count
// and the facade's remembered job start afresh. Cases inside one table-driven test share a single
// fixture.
class RemoteAppsTest : public ::testing::Test {
protected:
    // Declared before the facade because members are built in this order and destroyed in reverse:
    // the link exists when apps is constructed with it and outlives it.
    FakeLink link;
    RemoteApps apps{link};
};

// What each operation sends: the method, "a" and "n" exactly, in their order.
TEST_F(RemoteAppsTest, EachOperationSendsItsArgumentsInOrder) {
    // Every answer set here shows up in the createFromTemplate case. The feature flag is sent as a
    // key of its own beside the name, not inside a "features" object, and the coordinates come
    // last.
    harlune::SetupAnswers business;
    business.features = {{"duz", false}};
    business.examples = true;
    business.name = "Bean";
    business.phone = "0123";
    business.address = "1 High St";
    business.email = "b@bean.test";
    business.lat = 51.5;
    business.lng = -0.1;
    business.setup = Json{{"Seats?", "20"}};
    // Several members are left unset on purpose: the fillDetails case expects them in the sent
    // object too, with their default values. The photo pair becomes {"kind":"logo","data":"AAA"},
    // while the socials become an object keyed by network.
    harlune::BusinessDetails details;
    details.name = QStringLiteral("Bean");
    details.photos = {{QStringLiteral("logo"), QStringLiteral("AAA")}};
    details.replaceExamples = true;
    details.lat = 1.5;
    details.lng = 2.5;
    details.socials = {{QStringLiteral("instagram"), QStringLiteral("@bean")}};
    // The siteLinks case expects just [9]: the id is taken out of the row and the port is not
    // sent.
    harlune::BuiltApp site;
    site.row = Json{{"id", 9}, {"port", 8800}};
    auto job = std::make_shared<BuildJob>();
    job->request = "A cafe";
    job->answers = {{"Who comes?", "Students"}};
    // The state text expected for the job above, shared by the changePlan, build and addPicture
    // cases. Besides the request and the answers it holds the defaults of a new BuildJob, such as
    // stage "describe" and a null style. A change to those defaults, or to the order in which the
    // job writes its keys, breaks all three cases.
    const char* const jobState = R"({"stage":"describe","request":"A cafe","businessName":"","answers":)"
                                 R"({"Who comes?":"Students"},"features":{"website":true,"duz":true},)"
                                 R"("exampleData":false,"style":null,"address":"","setup":{}})";

    // One operation with the call it has to produce. The last two members are the dumped JSON
    // texts of the positional and the named arguments, so spacing and key order in them matter.
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>(RemoteApps&)> act;
        const char* method;
        QString a;
        QString n;
    };
    // The cases also pin down how a missing optional is sent, which differs by operation: setStyle
    // leaves "accent" out, removePart leaves out both keys, while changeLook and setStaffAccess
    // send an explicit null.
    const std::vector<Case> cases = {
        {"start is never quiet", [](RemoteApps& r) { return ignoring(r.start(4)); }, "apps.start", "[4]",
         R"({"quiet":false})"},
        {"stop", [](RemoteApps& r) { return ignoring(r.stop(4)); }, "apps.stop", "[4]", "{}"},
        {"delete", [](RemoteApps& r) { return ignoring(r.deleteApp(4)); }, "apps.delete", "[4]", "{}"},
        {"removePart with neither part",
         [](RemoteApps& r) { return ignoring(r.removePart(3, std::nullopt, std::nullopt)); },
         "apps.removePart", "[3]", "{}"},
        {"removePart names the table first",
         [](RemoteApps& r) {
             // The page is passed before the table, yet the expected object names the table first,
             // so the sending order does not follow the parameter order.
             return ignoring(r.removePart(3, QStringLiteral("menu"), QStringLiteral("dishes")));
         },
         "apps.removePart", "[3]", R"({"table":"dishes","page":"menu"})"},
        {"setStyle without an accent",
         [](RemoteApps& r) { return ignoring(r.setStyle(2, QStringLiteral("bold"), std::nullopt)); },
         "apps.setStyle", R"([2,"bold"])", "{}"},
        {"setStyle with an accent",
         [](RemoteApps& r) {
             return ignoring(r.setStyle(2, QStringLiteral("bold"), QStringLiteral("#112233")));
         },
         "apps.setStyle", R"([2,"bold"])", R"({"accent":"#112233"})"},
        {"changeLook without a picture sends null",
         [](RemoteApps& r) { return ignoring(r.changeLook(2, QStringLiteral("brighter"), std::nullopt)); },
         "apps.changeLook", R"([2,"brighter"])", R"({"pictureBase64":null})"},
        {"setAccess sends the access words",
         [](RemoteApps& r) {
             // The two flags become a list of words: {true, true} gives ["see","add"].
             return ignoring(r.setAccess(2, QStringLiteral("dishes"), {true, true}));
         },
         "apps.setAccess", R"([2,"dishes",["see","add"]])", "{}"},
        {"setAccess manager only",
         [](RemoteApps& r) {
             // With both flags off the list is empty but still sent. That keeps it apart from the
             // null that setStaffAccess sends for an unset access.
             return ignoring(r.setAccess(2, QStringLiteral("dishes"), {false, false}));
         },
         "apps.setAccess", R"([2,"dishes",[]])", "{}"},
        {"setStaffAccess back to the section's",
         [](RemoteApps& r) { return ignoring(r.setStaffAccess(2, QStringLiteral("kitchen"), std::nullopt)); },
         "apps.setStaffAccess", R"([2,"kitchen",null])", "{}"},
        {"checkAddress names the app",
         [](RemoteApps& r) { return ignoring(r.checkAddress(QStringLiteral("bean.example"), 7)); },
         "apps.checkAddress", R"(["bean.example"])", R"({"id":7})"},
        {"setOnlineTools", [](RemoteApps& r) { return ignoring(r.setOnlineTools(2, true, false)); },
         "apps.setOnlineTools", "[2]", R"({"customers":true,"team":false})"},
        {"createFromTemplate",
         [business](RemoteApps& r) {
             // The template contributes its id as the one positional argument; what the business
             // answered travels in the named ones.
             harlune::AppTemplate from;
             from.id = "cafe";
             return ignoring(r.createFromTemplate(from, business));
         },
         "apps.createFromTemplate", R"(["cafe"])",
         R"({"duz":false,"name":"Bean","phone":"0123","address":"1 High St","email":"b@bean.test",)"
         R"("examples":true,"setup":{"Seats?":"20"},"lat":51.5,"lng":-0.1})"},
        {"readMenu",
         [](RemoteApps& r) {
             // The positional list stays empty here. The leading 3 is sent as "first" and the
             // trailing 5 as "total", so swapping the two numbers would show.
             return ignoring(r.readMenu(3, {QStringLiteral("p1")}, QStringLiteral("Soup 4"), 5));
         },
         "apps.readMenu", "[]", R"({"photos":["p1"],"text":"Soup 4","first":3,"total":5})"},
        {"saveMenu",
         [](RemoteApps& r) {
             // The inner braces build one row object and the outer ones the list of rows, so the
             // sent arguments nest as [2,[{...}]].
             return ignoring(r.saveMenu(2, {Json{{"name", "Soup"}}}, true));
         },
         "apps.saveMenu", R"([2,[{"name":"Soup"}]])", R"({"replace":true})"},
        {"addRows",
         [](RemoteApps& r) {
             return ignoring(r.addRows(2, QStringLiteral("dishes"), {Json{{"name", "Soup"}}}));
         },
         "apps.addRows", R"([2,"dishes",[{"name":"Soup"}]])", "{}"},
        {"draftPicture says where the photo goes",
         [](RemoteApps& r) {
             return ignoring(r.draftPicture(2, QStringLiteral("b64"), QStringLiteral("logo")));
         },
         "apps.draftPicture", R"([2,"b64"])", R"({"use":"logo"})"},
        {"fillDetails sends the details object",
         [details](RemoteApps& r) { return ignoring(r.fillDetails(2, details)); }, "apps.fillDetails",
         R"([2,{"name":"Bean","phone":"","email":"","address":"","hours":"","about":"","listText":"",)"
         R"("listPhotos":[],"photos":[{"kind":"logo","data":"AAA"}],"improvePhotos":false,)"
         R"("replaceExamples":true,"lat":1.5,"lng":2.5,"socials":{"instagram":"@bean"}}])",
         "{}"},
        {"siteLinks sends the row's id", [site](RemoteApps& r) { return ignoring(r.siteLinks(site)); },
         "apps.siteLinks", "[9]", "{}"},
        {"changePlan carries the job state",
         [job](RemoteApps& r) { return ignoring(r.changePlan(job, QStringLiteral("More tables"))); },
         "apps.changePlan", R"(["More tables"])", QStringLiteral(R"({"job":%1})").arg(jobState)},
        {"build carries the job state", [job](RemoteApps& r) { return ignoring(r.build(job)); }, "apps.build",
         "[]", QStringLiteral(R"({"job":%1})").arg(jobState)},
        {"addPicture", [job](RemoteApps& r) { return ignoring(r.addPicture(job, QStringLiteral("pic"))); },
         "apps.addPicture", R"(["pic"])", QStringLiteral(R"({"job":%1})").arg(jobState)},
    };
    for (const Case& c : cases) {
        // The cases share one link, which records every call. Without clearing, the count check
        // below would fail from the second case on.
        link.calls.clear();
        try {
            platform::testing::runTask(c.act(apps));
        } catch (const platform::UserError&) {
            // The fake answers null; only what was sent counts here.
        }
        // An ASSERT rather than an EXPECT, because the checks after it index calls[0], which must
        // exist. It also catches an operation that sends a second call.
        ASSERT_EQ(link.calls.size(), 1u) << c.name;
        EXPECT_EQ(link.calls[0].method, QString::fromLatin1(c.method)) << c.name;
        EXPECT_EQ(dumped(link.calls[0].a), c.a) << c.name;
        EXPECT_EQ(dumped(link.calls[0].n), c.n) << c.name;
        // Operations that return a result have to go through call(), which records true here;
        // callUnawaited() records false and could bring no answer back.
        EXPECT_TRUE(link.calls[0].awaited) << c.name;
    }
}

// How each answer is read: what it becomes, or that it fails ("fails" alone: with any message).
TEST_F(RemoteAppsTest, AnswersAreReadOrFailTheOperation) {
    using Render = std::function<QCoro::Task<QString>(RemoteApps&)>;
    // Each renderer awaits one operation and writes its result as text, which lets a single table
    // hold many result types. In the "domains entries" case the first domain has "active" as the
    // text "true" and comes out as off, the stray 5 is skipped, and b.com with a real true comes
    // out as on with its proof.
    const Render domains = [](RemoteApps& r) -> QCoro::Task<QString> {
        const harlune::SiteDomains found = co_await r.domains(1);
        QStringList entries;
        for (const harlune::SiteDomain& d : found.domains)
            entries.append(d.domain + (d.active ? "(on," : "(off,") + d.proofName + "," + d.proof + ")");
        co_return "target=" + found.target + ";ips=" + found.ips.join(",") + ";domains=" + entries.join("|");
    };
    // Reading is lenient per entry: of the four in the test list, "junk" and the one whose spec is
    // 3 are dropped. The entry without a note stays, giving "5:Before the menu|2:". An answer that
    // is not a list still fails as a whole.
    const Render versions = [](RemoteApps& r) -> QCoro::Task<QString> {
        const std::vector<harlune::AppVersion> list = co_await r.versions(1);
        QStringList out;
        for (const harlune::AppVersion& v : list)
            out.append(QString::number(v.at) + ":" + v.note);
        co_return out.join("|");
    };
    // A null answer is a valid "nothing to say" and becomes an empty optional, whereas a list is a
    // failure. Inside the object, "available" counts as true just for a JSON true, so "yes"
    // renders as false.
    const Render checkAddress = [](RemoteApps& r) -> QCoro::Task<QString> {
        const QString address = QStringLiteral("bean");
        const std::optional<harlune::AddressCheck> check = co_await r.checkAddress(address, 1);
        if (!check)
            co_return QStringLiteral("none");
        co_return QStringLiteral("available=%1;name=%2;reason=%3;suggestions=%4")
            .arg(check->available ? "true" : "false", check->name, check->reason.value_or("none"),
                 check->suggestions.join(","));
    };
    // The answer has to be a JSON boolean: the text "true" fails instead of being converted.
    const Render undo = [](RemoteApps& r) -> QCoro::Task<QString> {
        const bool undone = co_await r.undo(1);
        co_return undone ? QStringLiteral("true") : QStringLiteral("false");
    };
    // The pin has to arrive as text. The number 123456 is refused although it has the same digits.
    const Render newPin = [](RemoteApps& r) -> QCoro::Task<QString> { co_return co_await r.newPin(1); };
    // Unlike the version list, one row that is no object fails the whole list, so
    // [{"name":"Bean"},3] does not shorten to a single app.
    const Render appList = [](RemoteApps& r) -> QCoro::Task<QString> {
        const std::vector<harlune::BuiltApp> rows = co_await r.apps();
        QStringList names;
        for (const harlune::BuiltApp& row : rows)
            names.append(QString::fromStdString(row.name()));
        co_return names.join(",");
    };
    const Render oneApp = [](RemoteApps& r) -> QCoro::Task<QString> {
        const std::optional<harlune::BuiltApp> row = co_await r.app(1);
        co_return row ? QString::fromStdString(row->name()) : QStringLiteral("none");
    };
    // An id may be written as a double, so 7.0 gives 7, but the text "7" fails. The template and
    // business are left at their defaults because just the answer is under test.
    const Render created = [](RemoteApps& r) -> QCoro::Task<QString> {
        const harlune::AppTemplate from;
        const harlune::SetupAnswers business;
        const qint64 id = co_await r.createFromTemplate(from, business);
        co_return QString::number(id);
    };
    // Loose entries are skipped, but an empty object still counts as an update: the test list
    // gives "3:Bean:New menu,Map" and then "0::". The id 3.9 is cut to 3, not rounded.
    const Render updates = [](RemoteApps& r) -> QCoro::Task<QString> {
        const std::vector<harlune::WebsiteUpdate> list = co_await r.websiteUpdates();
        QStringList out;
        for (const harlune::WebsiteUpdate& u : list)
            out.append(QString::number(u.id) + ":" + u.name + ":" + u.notes.join(","));
        co_return out.join("|");
    };
    // A missing limit stays an empty optional, distinct from a limit of zero. The used count is
    // cut to a whole number, so 4.7 shows as 4.
    const Render aiChanges = [](RemoteApps& r) -> QCoro::Task<QString> {
        const harlune::AiChangeCount count = co_await r.aiChanges();
        co_return "limit=" + (count.limit ? QString::number(*count.limit) : QStringLiteral("none")) +
            ";used=" + QString::number(count.used);
    };
    // Each link is a two-element list. Numbers in it are turned into text, so [1,2] gives "1=2",
    // but a list with a single element fails the whole answer.
    const Render links = [](RemoteApps& r) -> QCoro::Task<QString> {
        const harlune::BuiltApp site;
        const QList<harlune::ui::SiteLink> pairs = co_await r.siteLinks(site);
        QStringList out;
        for (const auto& [label, address] : pairs)
            out.append(label + "=" + address);
        co_return out.join("|");
    };
    const Render setAddress = [](RemoteApps& r) -> QCoro::Task<QString> {
        const QString address = QStringLiteral("bean.example");
        const std::optional<QString> said = co_await r.setAddress(1, address);
        co_return said.value_or(QStringLiteral("none"));
    };
    const Render updateWebsite = [](RemoteApps& r) -> QCoro::Task<QString> {
        const QStringList notes = co_await r.updateWebsite(1);
        co_return notes.join("|");
    };
    // The row count is enough here, since the cases ask whether a non-object row fails the page;
    // it does, even next to a good row.
    const Render readMenu = [](RemoteApps& r) -> QCoro::Task<QString> {
        const QStringList photos;
        const QString text = QStringLiteral("Soup");
        const std::vector<Json> rows = co_await r.readMenu(1, photos, text, 1);
        co_return QString::number(rows.size());
    };
    // An unreadable reply does not throw: it becomes a message with its error flag set, so the
    // expected text starts with "error:" and not with "fails". The draftPicture renderer below
    // follows the same rule.
    const Render changeDraft = [](RemoteApps& r) -> QCoro::Task<QString> {
        const QString text = QStringLiteral("Bigger");
        const harlune::DraftMessage reply = co_await r.changeDraft(1, text);
        co_return (reply.error ? "error:" : "ok:") + reply.text;
    };
    const Render draftPicture = [](RemoteApps& r) -> QCoro::Task<QString> {
        const QString picture = QStringLiteral("b64");
        const QString use = QStringLiteral("ai");
        const harlune::DraftMessage reply = co_await r.draftPicture(1, picture, use);
        co_return (reply.error ? "error:" : "ok:") + reply.text;
    };
    // A draft without a token is useless to the caller and fails. This case checks the message
    // too, so its expected text is "fails: No draft came back."
    const Render startDraft = [](RemoteApps& r) -> QCoro::Task<QString> {
        const harlune::AppDraft started = co_await r.startDraft(1);
        co_return started.token;
    };
    // Three outcomes have to stay apart: null means no text and gives an empty optional, an empty
    // text is still a text, and the answer "novision" is thrown as NoVision, which the loop below
    // catches.
    const Render addPicture = [](RemoteApps& r) -> QCoro::Task<QString> {
        const std::shared_ptr<BuildJob> job = std::make_shared<BuildJob>();
        const QString picture = QStringLiteral("pic");
        const std::optional<QString> read = co_await r.addPicture(job, picture);
        co_return read ? "text:" + *read : QStringLiteral("none");
    };
    const Render staffAccess = [](RemoteApps& r) -> QCoro::Task<QString> {
        const Json view = co_await r.staffAccess(1);
        co_return platform::dumpJsonQ(view);
    };
    const Render duzServers = [](RemoteApps& r) -> QCoro::Task<QString> {
        const QList<harlune::McpServer> servers = co_await r.duzServers(1);
        QStringList out;
        for (const harlune::McpServer& s : servers)
            out.append(QString::number(s.id()) + ":" + s.name() + ":" + s.kind() + ":" + s.target());
        co_return out.join("|");
    };
    // The count may arrive as a double: 3.0 is read as the whole number 3.
    const Render details = [](RemoteApps& r) -> QCoro::Task<QString> {
        const harlune::CurrentDetails current = co_await r.currentDetails(1);
        co_return current.name + ";" + QString::number(current.listCount);
    };

    // The answer is handed over as a JSON value. A plain C++ string in the table is therefore JSON
    // text, not a document to parse, which is why "true" and true are different cases.
    struct Case {
        const char* name;
        const char* method;
        Json answer;
        Render render;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"domains null", "apps.domains", nullptr, domains, "fails"},
        {"domains list", "apps.domains", Json::array(), domains, "fails"},
        {"domains without members", "apps.domains", Json::object(), domains, "target=;ips=;domains="},
        {"domains entries", "apps.domains",
         Json::parse(
             R"({"target":"x.host","ips":["1.2.3.4"],"domains":[{"domain":"a.com","active":"true"},5,)"
             R"({"domain":"b.com","active":true,"proofName":"_p","proof":"v"}]})"),
         domains, "target=x.host;ips=1.2.3.4;domains=a.com(off,,)|b.com(on,_p,v)"},
        {"versions skip an unreadable entry", "apps.versions",
         Json::parse(R"([{"spec":{},"at":5,"note":"Before the menu"},"junk",{"spec":3},{"spec":{},"at":2}])"),
         versions, "5:Before the menu|2:"},
        {"versions must be a list", "apps.versions", Json::object(), versions, "fails"},
        {"checkAddress null", "apps.checkAddress", nullptr, checkAddress, "none"},
        {"checkAddress list", "apps.checkAddress", Json::array(), checkAddress, "fails"},
        {"checkAddress only exactly true is available", "apps.checkAddress",
         Json::parse(R"({"available":"yes","name":"bean","reason":null,"suggestions":["bean1","bean2"]})"),
         checkAddress, "available=false;name=bean;reason=none;suggestions=bean1,bean2"},
        {"checkAddress with a reason", "apps.checkAddress",
         Json::parse(R"({"available":true,"name":"bean","reason":"Taken"})"), checkAddress,
         "available=true;name=bean;reason=Taken;suggestions="},
        {"undo text", "apps.undo", "true", undo, "fails"},
        {"undo bool", "apps.undo", true, undo, "true"},
        {"newPin number", "apps.newPin", 123456, newPin, "fails"},
        {"newPin text", "apps.newPin", "123456", newPin, "123456"},
        {"apps with a row that is no object", "apps.apps", Json::parse(R"([{"name":"Bean"},3])"), appList,
         "fails"},
        {"apps", "apps.apps", Json::parse(R"([{"name":"Bean"},{"name":"Shop"}])"), appList, "Bean,Shop"},
        {"app null", "apps.app", nullptr, oneApp, "none"},
        {"app text", "apps.app", "Bean", oneApp, "fails"},
        {"created id written as a double", "apps.createFromTemplate", 7.0, created, "7"},
        {"created id as text", "apps.createFromTemplate", "7", created, "fails"},
        {"website updates skip loose entries", "apps.websiteUpdates",
         Json::parse(R"([{"id":3.9,"name":"Bean","notes":["New menu","Map"]},"junk",{}])"), updates,
         "3:Bean:New menu,Map|0::"},
        {"ai changes without a limit", "apps.aiChanges", Json::parse(R"({"used":2})"), aiChanges,
         "limit=none;used=2"},
        {"ai changes with a limit", "apps.aiChanges", Json::parse(R"({"limit":30,"used":4.7})"), aiChanges,
         "limit=30;used=4"},
        {"ai changes list", "apps.aiChanges", Json::array(), aiChanges, "fails"},
        {"site links", "apps.siteLinks",
         Json::parse(R"([["On this computer","http://localhost:8800"],[1,2]])"), links,
         "On this computer=http://localhost:8800|1=2"},
        {"site links with a loose entry", "apps.siteLinks", Json::parse(R"([["On this computer"]])"), links,
         "fails"},
        {"setAddress null", "apps.setAddress", nullptr, setAddress, "none"},
        {"setAddress number", "apps.setAddress", 5, setAddress, "fails"},
        {"updateWebsite object", "apps.updateWebsite", Json::object(), updateWebsite, "fails"},
        {"updateWebsite notes", "apps.updateWebsite", Json::parse(R"(["New menu","Map"])"), updateWebsite,
         "New menu|Map"},
        {"readMenu with a row that is no object", "apps.readMenu", Json::parse(R"([{"name":"Soup"},3])"),
         readMenu, "fails"},
        {"changeDraft unreadable", "apps.changeDraft", Json::parse(R"({"oops":1})"), changeDraft,
         "error:Something went wrong."},
        {"changeDraft reply", "apps.changeDraft", Json::parse(R"({"text":"Done","mine":false})"), changeDraft,
         "ok:Done"},
        {"draftPicture unreadable", "apps.draftPicture", "Done", draftPicture, "error:Something went wrong."},
        {"startDraft without a token", "apps.startDraft", Json::parse(R"({"spec":{}})"), startDraft,
         "fails: No draft came back."},
        {"startDraft", "apps.startDraft", Json::parse(R"({"spec":{},"token":"tok"})"), startDraft, "tok"},
        {"addPicture novision", "apps.addPicture", "novision", addPicture, "novision"},
        {"addPicture empty text", "apps.addPicture", "", addPicture, "text:"},
        {"addPicture null", "apps.addPicture", nullptr, addPicture, "none"},
        {"addPicture number", "apps.addPicture", 4, addPicture, "fails"},
        {"staffAccess list", "apps.staffAccess", Json::array(), staffAccess, "fails"},
        {"staffAccess", "apps.staffAccess", Json::parse(R"({"tables":[],"people":[]})"), staffAccess,
         R"({"tables":[],"people":[]})"},
        {"duzServers rows", "apps.duzServers",
         Json::parse(R"([{"id":5,"name":"Bean","kind":"http","target":"http://127.0.0.1:1/mcp"}])"),
         duzServers, "5:Bean:http:http://127.0.0.1:1/mcp"},
        {"duzServers loose row", "apps.duzServers", Json::parse(R"([5])"), duzServers, "fails"},
        {"currentDetails null", "apps.currentDetails", nullptr, details, "fails"},
        {"currentDetails", "apps.currentDetails", Json::parse(R"({"name":"Bean","listCount":3.0})"), details,
         "Bean;3"},
    };
    for (const Case& c : cases) {
        // Setting an answer replaces the one before it for that method, so several cases can use
        // the same method one after another.
        link.answer(QString::fromLatin1(c.method), c.answer);
        QString got;
        try {
            got = platform::testing::runTask(c.render(apps));
        } catch (const harlune::NoVision&) {
            // NoVision is caught ahead of the general handler so that it is told apart from an
            // ordinary failure.
            got = QStringLiteral("novision");
        } catch (const platform::UserError& error) {
            // When the case expects a bare "fails", the message is left out of the comparison.
            // Otherwise it is added, so a case that fails unexpectedly prints the reason in the
            // test output. An operation that wrongly succeeds leaves its rendered text in got and
            // mismatches as well.
            got =
                c.expected == QStringLiteral("fails") ? QStringLiteral("fails") : "fails: " + error.message();
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(RemoteAppsTest, ReadMenuTurnsOnlyTheNoVisionCodeIntoNoVision) {
    link.fail(QStringLiteral("apps.readMenu"), QStringLiteral("No model here can read pictures."),
              QStringLiteral("no_vision"));
    EXPECT_THROW(platform::testing::runTask(apps.readMenu(1, {QStringLiteral("p")}, QString(), 1)),
                 harlune::NoVision);

    link.fail(QStringLiteral("apps.readMenu"), QStringLiteral("Too many pages."), QStringLiteral("too_many"));
    // Written as a try block because EXPECT_THROW checks just the type, while here the message and
    // the code have to survive unchanged.
    try {
        platform::testing::runTask(apps.readMenu(1, {QStringLiteral("p")}, QString(), 1));
        FAIL() << "no failure";
    } catch (const harlune::NoVision&) {
        FAIL() << "another code became NoVision";
    } catch (const RpcFailure& failure) {
        EXPECT_EQ(failure.message(), "Too many pages.");
        EXPECT_EQ(failure.code(), QStringLiteral("too_many"));
    }
}

TEST_F(RemoteAppsTest, RunStatesFollowTheAnswersAndTheState) {
    // An id nobody has reported on counts as stopped.
    EXPECT_EQ(apps.status(5), AppRun::stopped);

    link.answer(QStringLiteral("apps.stop"), "paused");
    // The state comes from the answer, not from the operation's name: stop answers "paused", so
    // the app is paused.
    EXPECT_EQ(platform::testing::runTask(apps.stop(5)), AppRun::paused);
    EXPECT_EQ(apps.status(5), AppRun::paused);
    EXPECT_EQ(link.notified, 1);

    link.answer(QStringLiteral("apps.start"), "starting");
    // "starting" is no run state, so the operation fails, and the state known from before has to
    // stay.
    EXPECT_THROW(platform::testing::runTask(apps.start(5)), platform::UserError);
    EXPECT_EQ(apps.status(5), AppRun::paused);

    link.fail(QStringLiteral("apps.pause"), QStringLiteral("The engine is busy."));
    EXPECT_THROW(platform::testing::runTask(apps.pause(5)), RpcFailure);
    EXPECT_EQ(apps.status(5), AppRun::paused);
    // Still one: neither the unreadable answer nor the refused pause changed anything, so neither
    // told the model.
    EXPECT_EQ(link.notified, 1);

    link.answer(QStringLiteral("apps.start"), "running");
    // Gives a second app a known state, so the replacement below has two ids, 5 and 6, to forget.
    EXPECT_EQ(platform::testing::runTask(apps.start(6)), AppRun::running);

    // The state's map replaces every run state known before.
    apps.setRuns(Json::parse(R"({"7":"running","x":"paused","8":"sideways","9":"paused"})"));
    // Bad entries do not stop the reading: "x" is no id and "sideways" no state, yet 9, which
    // follows both, is taken. App 8 reads as stopped, as do 5 and 6, which the new map does not
    // name.
    EXPECT_EQ(apps.status(7), AppRun::running);
    EXPECT_EQ(apps.status(8), AppRun::stopped);
    EXPECT_EQ(apps.status(9), AppRun::paused);
    EXPECT_EQ(apps.status(5), AppRun::stopped);
    EXPECT_EQ(apps.status(6), AppRun::stopped);
}

TEST_F(RemoteAppsTest, NewJobAnswersApplyOnlyToTheJobTheyWereAskedFor) {
    // Both calls stay open until the test settles them, which lets the first answer arrive after
    // the second job exists.
    link.hold(QStringLiteral("apps.newJob"));
    const std::shared_ptr<BuildJob> first = apps.newJob();
    ASSERT_TRUE(first);
    // The job can be used at once, in its first stage, and the model is told before the engine has
    // answered.
    EXPECT_EQ(first->stage, "describe");
    EXPECT_EQ(apps.job(), first);
    EXPECT_EQ(link.notified, 1);
    const std::shared_ptr<BuildJob> second = apps.newJob();
    EXPECT_EQ(apps.job(), second);
    ASSERT_EQ(link.heldCalls().size(), 2u);

    // The first job's late answer must not land on the second job.
    link.settle(link.heldCalls()[0], Json::parse(R"({"stage":"questions","request":"An old idea"})"));
    // The stale answer is dropped although it is well formed, because the job it was asked for is
    // no longer the current one.
    EXPECT_EQ(second->stage, "describe");
    EXPECT_EQ(second->request, "");
    EXPECT_EQ(apps.job(), second);

    link.settle(link.heldCalls()[1],
                Json::parse(R"({"stage":"questions","request":"A cafe","pictures":[{"b64":"x"}]})"));
    EXPECT_EQ(second->stage, "questions");
    EXPECT_EQ(second->request, "A cafe");
    // The answer's stage and request are taken, but its "pictures" key is not; pictures reach a
    // job through applyJobPictures.
    EXPECT_TRUE(second->pictures.empty());
    EXPECT_TRUE(link.toasts.isEmpty());
}

TEST_F(RemoteAppsTest, ANewJobThatFailsOrAnswersBadlyIsToasted) {
    link.hold(QStringLiteral("apps.newJob"));
    const std::shared_ptr<BuildJob> job = apps.newJob();
    link.settleFailed(link.heldCalls()[0], QStringLiteral("The engine is offline."));
    EXPECT_EQ(link.toasts, QStringList{"The engine is offline."});
    // A failed call leaves the local job in place, so the user can carry on with it.
    EXPECT_EQ(apps.job(), job);

    const std::shared_ptr<BuildJob> next = apps.newJob();
    // Settled calls stay in the held list, so the second job's call is at index 1. Its answer is a
    // text where an object is needed: it is toasted like a failure and "questions" is not taken as
    // the stage.
    link.settle(link.heldCalls()[1], Json("questions"));
    EXPECT_EQ(link.toasts.size(), 2);
    EXPECT_EQ(next->stage, "describe");
}

TEST_F(RemoteAppsTest, JobStateAppliesOnlyWhatChanged) {
    const Json state = Json::parse(R"({"stage":"plan","request":"A cafe"})");
    apps.applyJob(state);
    ASSERT_TRUE(apps.job());
    EXPECT_EQ(apps.job()->stage, "plan");

    // The same state again changes nothing: a local edit stays.
    apps.job()->request = "A cafe with a garden";
    // The comparison is with the state received last, not with the job's fields. Comparing with
    // the job would see "A cafe" as different from the edited text and overwrite the edit.
    apps.applyJob(state);
    EXPECT_EQ(apps.job()->request, "A cafe with a garden");

    // A new stage alone: only the stage moves.
    apps.applyJob(Json::parse(R"({"stage":"build","request":"A cafe"})"));
    EXPECT_EQ(apps.job()->stage, "build");
    EXPECT_EQ(apps.job()->request, "A cafe with a garden");

    // A value the job cannot take leaves the other keys in.
    {
        // Collects the warnings logged in this category while it is in scope, so the block limits
        // it to the one applyJob call.
        platform::testing::CategoryMessages warnings("brenvik.remote.apps", QtWarningMsg);
        apps.applyJob(Json::parse(R"({"stage":5,"request":"A bakery"})"));
        ASSERT_EQ(warnings.lines.size(), 1);
        EXPECT_TRUE(warnings.lines[0].contains("stage")) << warnings.lines[0];
    }
    EXPECT_EQ(apps.job()->stage, "build");
    // This time the request differs from the last one seen, "A cafe", so it replaces the local
    // edit, even though "stage" in the same state was refused.
    EXPECT_EQ(apps.job()->request, "A bakery");

    // Null forgets the job and what was seen: the same keys again make a fresh job that takes them.
    apps.applyJob(nullptr);
    EXPECT_FALSE(apps.job());
    // Repeats the request seen last on purpose. Had null cleared the job but kept the remembered
    // state, "A bakery" would look unchanged and the fresh job would never get it.
    apps.applyJob(Json::parse(R"({"request":"A bakery"})"));
    ASSERT_TRUE(apps.job());
    EXPECT_EQ(apps.job()->stage, "describe");
    EXPECT_EQ(apps.job()->request, "A bakery");
}

TEST_F(RemoteAppsTest, JobPicturesNeedAJobAndAValue) {
    // With no job to hold them the pictures are dropped; their arrival does not create a job.
    apps.applyJobPictures(Json::parse(R"([{"b64":"p"}])"));
    EXPECT_FALSE(apps.job());

    apps.applyJob(Json::parse(R"({"stage":"describe"})"));
    apps.applyJobPictures(Json::parse(R"([{"b64":"p"},{"b64":"q"}])"));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(picturesOf(*apps.job()), (QStringList{"p", "q"}));
    // Null means no news here and leaves the pictures alone, unlike applyJob, where null removes
    // the job.
    apps.applyJobPictures(nullptr);
    EXPECT_EQ(picturesOf(*apps.job()), (QStringList{"p", "q"}));
}

TEST_F(RemoteAppsTest, CancelJobForgetsTheJobAndTellsTheEngineWithoutWaiting) {
    apps.applyJob(Json::parse(R"({"stage":"plan"})"));
    apps.cancelJob();
    EXPECT_FALSE(apps.job());
    // One call in all: applying a state from the engine sends nothing back, so the call must come
    // from cancelJob.
    ASSERT_EQ(link.calls.size(), 1u);
    EXPECT_EQ(link.calls[0].method, "apps.cancelJob");
    EXPECT_FALSE(link.calls[0].awaited);
    EXPECT_EQ(link.notified, 1);
    // A state naming the old keys again is applied in full to the next job.
    apps.applyJob(Json::parse(R"({"stage":"plan"})"));
    // The same stage as before the cancel. If the remembered state had outlived the job, "plan"
    // would count as unchanged and the new job would stay at "describe".
    EXPECT_EQ(apps.job()->stage, "plan");
}

TEST_F(RemoteAppsTest, EditPlanShowsAndSendsTheCleanedPlan) {
    harlune::AppSpec spec;
    spec.name = "Bean";
    harlune::PageSpec home;
    home.id = "home";
    home.title = "Home";
    // The block lists a table that the spec does not define, which gives cleaned() something to
    // change.
    home.blocks.push_back(harlune::Block{Json{{"type", "list"}, {"table", "nowhere"}}});
    spec.pages.push_back(home);
    const harlune::AppSpec cleaned = spec.cleaned();
    // Guards the test itself: if raw and cleaned plans were equal, the checks below could not tell
    // which one was shown or sent.
    ASSERT_NE(dumped(spec.toJson()), dumped(cleaned.toJson())) << "the fixture must need cleaning";

    auto job = std::make_shared<BuildJob>();
    apps.editPlan(job, spec);
    ASSERT_TRUE(job->plan);
    EXPECT_EQ(dumped(job->plan->toJson()), dumped(cleaned.toJson()));
    ASSERT_EQ(link.calls.size(), 1u);
    EXPECT_EQ(link.calls[0].method, "apps.editPlan");
    EXPECT_FALSE(link.calls[0].awaited);
    EXPECT_EQ(dumped(link.calls[0].a), dumped(Json::array({cleaned.toJson()})));
    // The state is taken from the job after the edit, so what was sent has to match the job as it
    // now stands.
    EXPECT_EQ(dumped(link.calls[0].n["job"]), dumped(job->toState()["job"]));
    EXPECT_EQ(link.notified, 1);
}

TEST_F(RemoteAppsTest, RemovePictureIsUndoneWhenTheEngineRefuses) {
    apps.applyJob(Json::parse(R"({"stage":"describe"})"));
    apps.applyJobPictures(Json::parse(R"([{"b64":"a"},{"b64":"b"}])"));
    const std::shared_ptr<BuildJob> job = apps.job();
    link.hold(QStringLiteral("apps.removePicture"));

    // The picture disappears from the job before the engine has answered, and the call carries its
    // index along with the job state.
    apps.removePicture(job, 0);
    EXPECT_EQ(picturesOf(*job), QStringList{"b"});
    EXPECT_EQ(link.notified, 1);
    ASSERT_EQ(link.heldCalls().size(), 1u);
    EXPECT_EQ(dumped(link.heldCalls()[0]->sent.a), "[0]");
    EXPECT_TRUE(link.heldCalls()[0]->sent.n.contains("job"));
    link.settleFailed(link.heldCalls()[0], QStringLiteral("There is no such picture."));
    // The refused picture returns to its old place at the front; appending it would give b, a.
    EXPECT_EQ(picturesOf(*job), (QStringList{"a", "b"}));
    EXPECT_EQ(link.toasts, QStringList{"There is no such picture."});

    apps.removePicture(job, 1);
    // On success nothing more happens to the list. The call is at index 1 because the refused one
    // is still listed.
    link.settle(link.heldCalls()[1], nullptr);
    EXPECT_EQ(picturesOf(*job), QStringList{"a"});

    // The engine's own list, sent meanwhile, is newer than the removed picture.
    apps.removePicture(job, 0);
    apps.applyJobPictures(Json::parse(R"([{"b64":"z"}])"));
    // The refusal arrives when the list has gone from [a] to empty and then to the engine's [z].
    // Putting "a" back now would mix an old picture into a newer list.
    link.settleFailed(link.heldCalls()[2], QStringLiteral("Busy."));
    EXPECT_EQ(picturesOf(*job), QStringList{"z"});
}

TEST_F(RemoteAppsTest, LocalAnswersComeFromTheState) {
    // These values are read from the link's state without a call. The number 4.0 matches app 4,
    // while the text "5" does not match app 5.
    link.state["overAllowance"] = Json::parse(R"([3,4.0,"5"])");
    link.state["maxApps"] = 12;
    link.state["editing"] = Json::parse(R"({"3":"Reading your picture…","x":"lost","4":7})");
    EXPECT_TRUE(apps.isOverAllowance(3));
    EXPECT_TRUE(apps.isOverAllowance(4));
    EXPECT_FALSE(apps.isOverAllowance(5));
    EXPECT_EQ(apps.maxApps(), 12);
    // Keys are texts in JSON and become ids, so "x" is dropped. Values are turned into text, so
    // the number 7 gives "7".
    EXPECT_EQ(apps.editing(), (std::map<qint64, QString>{{3, "Reading your picture…"}, {4, "7"}}));

    link.state.clear();
    // Covers both ways a value can be absent: "maxApps" is present but null, while the other two
    // keys are missing, for which the link returns null as well.
    link.state["maxApps"] = nullptr;
    EXPECT_FALSE(apps.isOverAllowance(3));
    EXPECT_EQ(apps.maxApps(), std::nullopt);
    EXPECT_TRUE(apps.editing().empty());

    harlune::BuiltApp local;
    local.row = Json{{"id", 1}, {"port", 8801}};
    // Has both a port and a site_url, which shows that the address wins over localhost:8802.
    harlune::BuiltApp hosted;
    hosted.row = Json{{"id", 2}, {"port", 8802}, {"site_url", "https://bean.example"}};
    harlune::AppDraft draft;
    draft.token = QStringLiteral("tok");
    EXPECT_EQ(apps.siteUrl(local), "http://localhost:8801");
    EXPECT_EQ(apps.siteUrl(hosted), "https://bean.example");
    // The preview address is built on the site's own address, with the draft's token as the query
    // value.
    EXPECT_EQ(apps.previewUrl(hosted, draft), "https://bean.example/?preview=tok");
}

} // namespace
