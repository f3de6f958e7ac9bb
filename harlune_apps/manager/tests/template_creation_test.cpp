/*
 * Creates apps from templates through the manager and checks what each creation leaves in the
 * database, the apps folder, the ports and the log. cafeTemplate and detailsFor supply the input,
 * create runs the creation to its end and gives the new app's id, and the readers below it look at
 * the stored rows directly. The last part runs one test for several stages at which a creation is
 * made to fail, and expects the same empty state after each.
 */
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/manager/stock_photos.h"
#include "harlune_apps/manager/tests/manager_fixture.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/apps/templates/template_creation.h"
#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace harlune::testing {
namespace {

using platform::testing::HttpPeer;
using platform::testing::runTask;

// 2500 bytes, because the picture code refuses answers shorter than 2000.
QByteArray pictureOf(char fill) {
    return QByteArray(2500, fill);
}

// A small café template: a hero picture that a sample dish shows too, an about text naming the sample
// business, a dish the app refuses (no name), a features block and directions that only samples keep.
AppTemplate cafeTemplate() {
    AppTemplate cafe;
    cafe.id = "test_cafe";
    // This name appears in the log line of a creation. The name replaced by the owner's is the
    // plan's "Sample Cafe".
    cafe.name = "Cafe";
    cafe.summary = "A test café with a menu";
    // "Sample Cafe" stands in the site texts, in the hero's title and in the contact block, so
    // renaming has to reach both the site part and the pages.
    cafe.plan =
        Json{{"name", "Sample Cafe"},
             {"summary", "A test café with a menu"},
             {"site",
              {{"hero", "unsplash:hero-1"}, {"about", "Sample Cafe serves tea."}, {"footer", "Sample Cafe"}}},
             {"tables", Json::array({specTable("dishes", "Dishes", "What we serve", "read",
                                               Json::array({specField("name", "Name", "text", {.req = true}),
                                                            specField("photo", "Photo", "image"),
                                                            specField("price", "Price", "money")}))})},
             {"pages",
              Json::array(
                  {page("home", "Home",
                        Json::array({heroBlock("Sample Cafe", "Tea all day"),
                                     featuresBlock("Why us", {"Fresh: Baked daily"}),
                                     Json{{"type", "contact"}, {"text", "Find Sample Cafe by the park"}}})),
                   page("menu", "Menu", Json::array({listBlock("dishes", "Our dishes")}))})}};
    // Two samples, of which one can be stored: the second lacks the required name. The first uses
    // the same reference as the hero, which makes the number of requests tell whether the picture
    // was shared.
    cafe.example =
        Json{{"dishes", Json::array({Json{{"name", "Tea"}, {"photo", "unsplash:hero-1"}, {"price", 2}},
                                     Json{{"price", 3}}})}};
    return cafe;
}

// The examples choice is not set here; create fills it in. The "duz" feature decides whether the
// app gets its assistant links.
SetupAnswers detailsFor(const std::string& name, bool assistant = true) {
    SetupAnswers details;
    details.name = name;
    details.phone = "020 7946 0000";
    details.features = {{"duz", assistant}};
    return details;
}

// The manager with a loopback picture service named in its host setting: every picture it is asked for
// is a whole JPEG-sized answer.
class TemplateCreationTest : public ManagerFixture {
protected:
    // The base has to run first, since the database written to here comes from it.
    void SetUp() override {
        ManagerFixture::SetUp();
        db->setSetting(StockPhotos::hostKey(), peer.url());
        // Answers any number of requests, so a test need not know beforehand how many pictures a
        // template has.
        peer.otherwise(HttpPeer::raw(pictureOf('j'), 200, "image/jpeg"));
    }

    // Takes the details by value: the examples argument replaces whatever they held, and the
    // caller's copy stays as it was.
    qint64 create(const AppTemplate& from, bool examples, SetupAnswers details) {
        details.examples = examples;
        return runTask(manager->createFromTemplate(from, std::move(details)));
    }
    // Reads the first column of the first row without checking that there is one, so the statement
    // must give a row, as SELECT COUNT(*) does even for an empty table.
    qint64 count(const QString& sql, const QVariantList& args = {}) {
        return db->select(sql, args).first().columns().first().second.toLongLong();
    }
    // Ordered by id, so that an index such as dishes[0] means the same record on each run.
    std::vector<Json> recordsOf(qint64 id, const char* table) {
        std::vector<Json> records;
        const QList<DbRow> rows =
            db->select(QStringLiteral("SELECT data FROM app_rows WHERE app_id = ? AND tbl = ? ORDER BY id"),
                       {id, QString::fromLatin1(table)});
        for (const DbRow& row : rows)
            records.push_back(Json::parse(row.text(QStringLiteral("data")).toStdString()));
        return records;
    }
    // Hidden entries count too, so that a folder used while gathering pictures would be seen if it
    // stayed behind. A missing folder gives an empty list.
    QStringList appsFolderEntries() const {
        return QDir(appsFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // Reads the spec column itself, so the checks see what was stored and not what the manager
    // holds in memory. The id must exist, as the first row is taken unchecked.
    Json storedSpec(qint64 id) {
        const QList<DbRow> rows = db->query(QStringLiteral("apps"), DbQuery{QStringLiteral("id = ?"), {id}});
        return Json::parse(rows.first().text(QStringLiteral("spec")).toStdString());
    }

    HttpPeer peer;
};

TEST_F(TemplateCreationTest, MakesARunningLinkedAppWithItsPicturesRecordsAndTheBusinessName) {
    // Quotes and a backslash in the name must reach every text as typed, with double quotes as single ones.
    const std::string name = "Jo's \"Best\" Cafe \\ Bar";
    // Only the double quotes differ from the typed name; the apostrophe and the backslash stay.
    const std::string stored = "Jo's 'Best' Cafe \\ Bar";
    const qint64 id = create(cafeTemplate(), true, detailsFor(name));

    const std::optional<BuiltApp> app = manager->app(id);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->name(), stored);
    EXPECT_EQ(app->request(), "A test café with a menu");
    EXPECT_EQ(app->status(), "running");
    EXPECT_EQ(manager->runState(id), AppRun::running);
    EXPECT_TRUE(
        QString::fromStdString(app->pin()).contains(QRegularExpression(QStringLiteral("^[0-9]{6}$"))));
    // The upper end is exclusive: the last port allowed is firstPort + kPorts - 1.
    EXPECT_GE(app->port(), firstPort);
    EXPECT_LT(app->port(), firstPort + kPorts);
    EXPECT_EQ(app->createdAt(), clock.nowMs());

    const Json spec = storedSpec(id);
    EXPECT_EQ(spec["site"]["about"], stored + " serves tea.");
    EXPECT_EQ(spec["site"]["phone"], "020 7946 0000");
    // "hero-1" loses its hyphen and gains the "h" of a large picture, which gives "hero1h.jpg".
    EXPECT_EQ(spec["site"]["hero"], "/files/hero1h.jpg");
    EXPECT_EQ(spec["features"]["duz"], true);

    // The hero and the dish share one picture: fetched once, large, and stored in the app's own folder.
    ASSERT_EQ(peer.seen().size(), 1u);
    // Width 2000 shows that the hero's request was the one made; the dish reuses its result.
    EXPECT_EQ(peer.seen()[0].target, "/photo-hero-1?w=2000&q=78&fm=jpg&fit=crop");
    QFile picture(QDir(manager->filesDir(id)).filePath(QStringLiteral("hero1h.jpg")));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_EQ(picture.readAll(), pictureOf('j'));
    // The app's folder, named by its id, is the only entry, so nothing used on the way remains
    // beside it.
    EXPECT_EQ(appsFolderEntries(), QStringList{QString::number(id)});

    // The dish without a name is refused and left out; the other goes in with its picture.
    const std::vector<Json> dishes = recordsOf(id, "dishes");
    ASSERT_EQ(dishes.size(), 1u);
    EXPECT_EQ(dishes[0]["name"], "Tea");
    EXPECT_EQ(dishes[0]["photo"], "/files/hero1h.jpg");

    EXPECT_EQ(manager->mcpServersOf(id).size(), 2);
    // The log carries the stored name, with single quotes, and not the name as typed.
    const QString line = QStringLiteral("Created app ") + QString::fromStdString(stored) +
                         QStringLiteral(" from the Cafe template");
    EXPECT_NE(std::find(logLines.begin(), logLines.end(), line), logLines.end());
}

TEST_F(TemplateCreationTest, SamplesAndTheAssistantLinkFollowTheOwnersChoice) {
    struct Case {
        const char* name;
        bool examples;
        bool assistant;
        std::size_t dishes;
        bool about;
        qsizetype links;
    };
    // The about column stands for the footer as well, and the features block and the directions
    // follow the examples choice. The links depend on the assistant alone: two with it, none
    // without, whether or not samples are kept.
    const std::vector<Case> cases = {
        {"samples and the assistant", true, true, 1, true, 2},
        {"no samples", false, true, 0, false, 2},
        {"no assistant", true, false, 1, true, 0},
    };
    for (const Case& c : cases) {
        const qint64 id = create(cafeTemplate(), c.examples, detailsFor(c.name, c.assistant));
        EXPECT_EQ(recordsOf(id, "dishes").size(), c.dishes) << c.name;
        const Json spec = storedSpec(id);
        EXPECT_EQ(spec["site"].contains("about"), c.about) << c.name;
        EXPECT_EQ(spec["site"].contains("footer"), c.about) << c.name;
        EXPECT_EQ(spec["features"]["duz"], c.assistant) << c.name;
        EXPECT_EQ(manager->mcpServersOf(id).size(), c.links) << c.name;
        // The whole page is searched as text. The quotes around "features" in the search below
        // make it match the block's type and not the bare word in a sentence.
        const std::string home = spec["pages"][0].dump();
        EXPECT_EQ(home.find("\"features\"") != std::string::npos, c.examples) << c.name;
        EXPECT_EQ(home.find("by the park") != std::string::npos, c.examples) << c.name;
        runTask(manager->deleteApp(id));
    }
}

TEST_F(TemplateCreationTest, ARestaurantMadeWithoutSamplesNeitherStoresNorServesTheTemplatesStory) {
    const AppTemplate* restaurant = templateById("restaurant");
    ASSERT_NE(restaurant, nullptr);
    // The assistant is switched off and no samples are asked for, so words of the template found
    // later can only have come from its own plan.
    SetupAnswers details = detailsFor("Saffron House", false);
    details.style = "persian";
    const qint64 id = create(*restaurant, false, details);
    const Json spec = storedSpec(id);

    platform::http::HttpClient http;
    // Asks the running app over its own port, so the check covers what a visitor receives and not
    // just what is stored.
    const auto served = [&](const char* path) {
        platform::http::ClientRequest request;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1%2")
                               .arg(manager->app(id)->port())
                               .arg(QString::fromLatin1(path)));
        request.timeout = std::chrono::seconds(10);
        const platform::http::ClientResponse answer = runTask(http.send(request));
        // Without this an error page would pass the search below, as it holds none of the
        // template's words either.
        EXPECT_EQ(answer.status, 200) << path;
        return answer.body.toStdString();
    };
    // The stored layout and three served answers, since a sentence could be gone from one and
    // still reach the reader through another.
    const std::vector<std::pair<std::string, std::string>> shown = {
        {"the stored layout", spec.dump()},
        {"the layout the website reads", served("/api/_spec")},
        {"the home page", served("/")},
        {"the contact page", served("/p/contact")},
    };
    // What the template says of its own trattoria, block by block.
    const std::vector<std::pair<const char*, std::string>> story = {
        {"home headline", "Real Neapolitan cooking, right by the harbour"},
        {"home hero line", "Wood-fired pizza, fresh pasta made every morning"},
        {"home points", "Pizzas baked in ninety seconds"},
        {"home directions", "Two minutes from the harbour car park"},
        {"menu hero line", "Seasonal, simple and made here"},
        {"order hero line", "eat in and we"},
        {"private dining hero line", "our private room for up to 30"},
        {"private dining points", "Sharing feasts from"},
        {"vouchers hero line", "valid for a year, on food and wine"},
        {"vouchers points", "From \u00a320, spent over one visit"},
        {"contact hero line", "Lunch and dinner from Tuesday to Sunday"},
        {"slogan", "handmade pasta"},
    };
    // Twelve phrases in four texts make 48 searches; the message names the phrase and the place,
    // so one failure points to its source.
    for (const auto& [where, text] : shown)
        for (const auto& [what, words] : story)
            EXPECT_EQ(text.find(words), std::string::npos) << what << " in " << where;

    // The pages stay, each with its hero: the business's name heads the home page, and its button stays.
    ASSERT_EQ(spec["pages"].size(), restaurant->plan["pages"].size());
    // Safe to index only after the size check above has shown that the pages are there. The
    // owner's name takes the place of the template's headline.
    const Json& home = spec["pages"][0]["blocks"][0];
    EXPECT_EQ(home["type"], "hero");
    EXPECT_EQ(home["title"], "Saffron House");
    EXPECT_EQ(home["button"], "Order now");
    EXPECT_EQ(spec["pages"][1]["blocks"][0]["title"], "Our menu");
    runTask(manager->deleteApp(id));
}

TEST_F(TemplateCreationTest, TwoCreationsAtOnceEachGetTheirOwnFolderPortAndRow) {
    // The first waits for its picture while the second begins, so both gather their pictures at once.
    auto both = [this]() -> QCoro::Task<std::vector<qint64>> {
        // The template lives in this coroutine until both creations have been awaited, so it is
        // still there for a creation that goes on after waiting for its picture.
        const AppTemplate cafe = cafeTemplate();
        SetupAnswers first = detailsFor("First Cafe");
        SetupAnswers second = detailsFor("Second Cafe");
        first.examples = second.examples = true;
        // A QCoro task starts running when it is called, up to its first wait. The second creation
        // therefore begins while the first is unfinished, although they are awaited one after the
        // other.
        QCoro::Task<qint64> one = manager->createFromTemplate(cafe, first);
        QCoro::Task<qint64> two = manager->createFromTemplate(cafe, second);
        const qint64 a = co_await std::move(one);
        const qint64 b = co_await std::move(two);
        co_return std::vector<qint64>{a, b};
    };
    // The lambda is held in a named variable because its captured this lives in the lambda object,
    // which must last as long as the coroutine runs.
    const std::vector<qint64> ids = runTask(both());
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    // Both apps exist at the same time here, so equal ports would mean that the second had not
    // seen the first one's choice.
    EXPECT_NE(manager->app(ids[0])->port(), manager->app(ids[1])->port());
    for (const qint64 id : ids) {
        EXPECT_TRUE(QFile::exists(QDir(manager->filesDir(id)).filePath(QStringLiteral("hero1h.jpg")))) << id;
        EXPECT_EQ(recordsOf(id, "dishes").size(), 1u) << id;
    }
    // Exactly the two folders: a third entry would be one left from gathering the pictures.
    EXPECT_EQ(appsFolderEntries(), (QStringList{QString::number(ids[0]), QString::number(ids[1])}));
}

TEST_F(TemplateCreationTest, EveryBuiltInTemplateMakesAnAppHoldingAllItsStartingRecords) {
    // The samples of every built-in template must be records the app accepts: a refused one would be
    // missing without a word.
    for (const AppTemplate& each : appTemplates()) {
        const SetupAnswers details = detailsFor("Harbour " + each.name, false);
        // Worked out without the manager from the same template and details, which gives the
        // records that ought to be stored.
        const TemplateApp expected = appFromTemplate(each, true, details, nullptr);
        const qint64 id = create(each, true, details);
        EXPECT_EQ(manager->runState(id), AppRun::running) << each.id;
        // Compares the number of records per table. A refused sample raises no error and shows
        // only as a smaller count, so the message names template and table.
        for (const auto& [table, rows] : expected.rows.items())
            EXPECT_EQ(recordsOf(id, table.c_str()).size(), rows.size()) << each.id << " " << table;
        runTask(manager->deleteApp(id));
    }
}

// Declared ahead because the two types need each other: a stage's function takes the test class,
// and the test class takes the stage as its parameter.
class CreationFailureTest;

// Where a creation is made to fail.
struct FailingStage {
    const char* name;
    // Sets the failure up before the creation starts.
    std::function<void(CreationFailureTest&)> arrange;
};

// GoogleTest finds this by its name and argument type and prints the stage's name in messages,
// where it would otherwise show the raw bytes of the struct.
void PrintTo(const FailingStage& stage, std::ostream* out) {
    *out << stage.name;
}

class CreationFailureTest : public TemplateCreationTest, public ::testing::WithParamInterface<FailingStage> {
public:
    // Public, like the other helpers here, because the stages are lambdas outside the class and
    // cannot reach its protected members.
    Db& database() { return *db; }
    QString appsPath() const { return appsFolder(); }
    // Holds every port the apps may take from the moment the creation logs its line, just before it starts
    // the app.
    void holdPortsWhenCreated() {
        // Taking the ports at the start would not test the same stage. Waiting for the log line
        // lets the creation get past its earlier steps first.
        onLog = [this](const QString& line) {
            if (!line.startsWith(QStringLiteral("Created app ")))
                return;
            for (int port = firstPort; port < firstPort + kPorts; ++port) {
                auto holder = std::make_unique<QTcpServer>();
                // A port that cannot be taken is already in use, which serves the purpose as well;
                // only sockets that do listen are kept.
                if (holder->listen(QHostAddress::Any, static_cast<quint16>(port)))
                    held.push_back(std::move(holder));
            }
        };
    }
    // The ports stay taken as long as these sockets live. The test clears the list before it
    // checks that the ports are free.
    std::vector<std::unique_ptr<QTcpServer>> held;
};

void refuseInserts(Db& db, const char* table) {
    // SQLite runs the trigger before each insert into the table and aborts the statement, so the
    // write fails as an error in the database. The table name fills both places marked %1, as a
    // name cannot be bound as a value; "apps" gives a trigger called refuse_apps.
    db.execute(QStringLiteral(
                   "CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                   .arg(QString::fromLatin1(table)));
}

TEST_P(CreationFailureTest, LeavesNoRowRecordsLinksOrFolder) {
    GetParam().arrange(*this);
    // Taken after the failure is arranged, so that a file put there by the stage itself counts as
    // expected.
    const QStringList before = appsFolderEntries();

    // The kind of exception differs with the stage, so any will do; what matters is that the
    // caller hears of the failure.
    EXPECT_ANY_THROW(create(cafeTemplate(), true, detailsFor("Failing Cafe")));

    // The database starts without apps, so each count must be back at 0, not merely unchanged from
    // some earlier value.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM apps")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM app_rows")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mcp_servers")), 0);
    // Limited to skills tied to an app, since those without one do not belong to the creation.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM skills WHERE app_id IS NOT NULL")), 0);
    // Only what the test itself put there stays: no gathered pictures, no app folder.
    EXPECT_EQ(appsFolderEntries(), before);
    // 1 is the id the first app of a new database gets.
    EXPECT_EQ(manager->runState(1), AppRun::stopped);
    // The test's own sockets must go first, or the probes below would fail on them instead of on a
    // server that was left running.
    held.clear();
    for (int port = firstPort; port < firstPort + kPorts; ++port) {
        // Made anew in each round, so that the port is released again before the next one is
        // tried.
        QTcpServer probe;
        EXPECT_TRUE(probe.listen(QHostAddress::Any, static_cast<quint16>(port))) << port;
    }
}

// Each stage becomes a test of its own. Its name is used as the end of the test's name, so it may
// hold only letters, digits and underscores and must differ from the others.
INSTANTIATE_TEST_SUITE_P(
    EachStage, CreationFailureTest,
    ::testing::Values(
        FailingStage{"apps_folder_is_a_file",
                     [](CreationFailureTest& self) {
                         // Opening the path for writing creates an empty file where the folder of
                         // all apps would be, so no folder can be made there.
                         QFile blocker(self.appsPath());
                         ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
                     }},
        FailingStage{"row_refused",
                     [](CreationFailureTest& self) { refuseInserts(self.database(), "apps"); }},
        FailingStage{"files_folder_cannot_be_placed",
                     [](CreationFailureTest& self) {
                         // The new app's id is 1: its own folder's place is taken by a file.
                         ASSERT_TRUE(QDir().mkpath(self.appsPath()));
                         // This file is still there afterwards and is part of the listing taken
                         // before the creation; cleaning up must not remove it.
                         QFile blocker(QDir(self.appsPath()).filePath(QStringLiteral("1")));
                         ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
                     }},
        FailingStage{"records_cannot_be_stored",
                     [](CreationFailureTest& self) { refuseInserts(self.database(), "app_rows"); }},
        FailingStage{"no_port_to_start_on", [](CreationFailureTest& self) { self.holdPortsWhenCreated(); }},
        FailingStage{"assistant_link_refused",
                     [](CreationFailureTest& self) { refuseInserts(self.database(), "mcp_servers"); }}),
    [](const ::testing::TestParamInfo<FailingStage>& stage) { return std::string(stage.param.name); });

} // namespace
} // namespace harlune::testing
