/*
 * Checks the list of names and words given to speech recognition, built over a real database file,
 * snapshot files and a scripted app. The fixture fills the database with people, some of whom must
 * not appear, and vocabulary() connects the code under test to the fixture's members. Tests add
 * agents, contacts or snapshots first and then ask for the text; its order matters, since it is
 * cut at a length. The last test calls postcodeAreas() alone, with rows made up in memory.
 */
#include "harlune_core/data/db.h"
#include "harlune_engine/engine/speech_vocabulary.h"
#include "harlune_engine/engine/tests/utf16_text.h"
#include "platform/core/user_error.h"
#include "platform/testing/category_messages.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;

// Only the field ids are filled in, because the postcode column is found by them.
TableSpec ordersTable(std::initializer_list<const char*> fieldIds) {
    TableSpec table;
    table.id = "orders";
    for (const char* id : fieldIds) {
        FieldSpec field;
        field.id = id;
        table.fields.push_back(field);
    }
    return table;
}

// A fresh engine database with people in it, and the vocabulary over it.
class SpeechVocabularyTest : public ::testing::Test {
protected:
    // The single letter and the name with a digit must be left out of the results. One name is in
    // both users and contacts, and has to come out once, at its first place.
    void SetUp() override {
        for (const QString& name : {s(u"Priya Shah"), s(u"R"), s(u"Room 12")})
            addPerson(u"users", name);
        addPerson(u"contacts", s(u"Zoë O’Brien"));
        addPerson(u"contacts", s(u"Priya Shah"));
    }

    void addPerson(const char16_t* table, const QString& name) {
        static int next = 0;
        // The counter is static, so keys keep rising across tests in the same run, and usernames
        // and numbers do not repeat.
        const QString key = QString::number(++next);
        // The view compares the text; comparing the two pointers would compare addresses.
        if (QStringView(table) == u"users")
            db->insert(QStringLiteral("users"), DbRow{{"name", name},
                                                      {"username", "user" + key},
                                                      {"role", "staff"},
                                                      {"pw_hash", "x"},
                                                      {"created_at", 1}});
        else
            db->insert(QStringLiteral("contacts"),
                       DbRow{{"name", name}, {"number", "0" + key}, {"rule", "ai"}});
    }

    // The row is read back from the database, so the test passes on what is stored, id included.
    DbRow addAgent(const QString& name, const QString& role) {
        const qint64 id =
            db->insert(QStringLiteral("agents"),
                       DbRow{{"name", name}, {"role", role}, {"greeting", "Hello"}, {"instructions", ""}});
        return db->query(QStringLiteral("agents"), DbQuery{.where = "id = ?", .args = {id}}).first();
    }

    // Snapshots go in the mcp folder beside the database file. The function returns void because
    // the fatal assertions in it require that.
    void writeSnapshot(const QString& relative, const QByteArray& text) {
        const QString path = dir.filePath(QStringLiteral("mcp/") + relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Builds a new object at each call. The callbacks read the fixture's members when used, so app
    // can be set before or after.
    SpeechVocabulary vocabulary() {
        VocabularySources sources;
        sources.db = [this] { return db.get(); };
        sources.userName = [this] { return userName; };
        sources.appOf = [this](DbRow agent) -> QCoro::Task<std::optional<VocabularyApp>> {
            appAsked.append(agent.text("name"));
            // A copy: every agent asked gets the app.
            co_return std::as_const(app);
        };
        return SpeechVocabulary(sources);
    }

    QTemporaryDir dir;
    // Must follow dir, whose path it opens. Members are destroyed in reverse, so the database
    // closes before its folder is removed.
    std::unique_ptr<Db> db = Db::openFile(dir.filePath(QStringLiteral("harlune.db")));
    std::optional<QString> userName = s(u"Sam Owner");
    std::optional<VocabularyApp> app;
    QStringList appAsked;
};

TEST_F(SpeechVocabularyTest, KnownNamesComeFromTheEngineAndTheSnapshotsOfPeople) {
    addAgent(s(u"Ava"), s(u"Receptionist"));
    // Mixes usable lines with others that must be passed over one by one: text that is not JSON, a
    // broken object, a null name beside a good displayName, and a name with a digit.
    writeSnapshot(QStringLiteral("shop/users.jsonl"),
                  "{\"firstName\":\"Maya\",\"lastName\":\"Cohen\"}\nnot json\n{broken\n"
                  "{\"displayName\":\"Dev Patel\",\"name\":null}\n{\"fullName\":\"Chris 2\"}\n");
    writeSnapshot(QStringLiteral("crm/contact-list.json"), "{\"name\":\"Lee Wong\"}\n");
    // The file name decides whether its rows are people, so a name in the orders file must not be
    // taken.
    writeSnapshot(QStringLiteral("crm/orders.jsonl"), "{\"name\":\"Not A Person\"}\n");
    // The owner comes first, then users, agents and contacts, then the snapshots, with the crm
    // folder before shop.
    EXPECT_EQ(vocabulary().knownNames(), (QStringList{"Sam Owner", "Priya Shah", "Ava", s(u"Zoë O’Brien"),
                                                      "Lee Wong", "Maya Cohen", "Dev Patel"}));
}

TEST_F(SpeechVocabularyTest, AnAgentWithoutAnAppGetsTheKnownNamesOnly) {
    const DbRow agent = addAgent(s(u"Ava"), s(u"Receptionist"));
    EXPECT_EQ(runTask(vocabulary().sttVocabulary(agent), 5s), s(u"Sam Owner, Priya Shah, Ava, Zoë O’Brien"));
    EXPECT_EQ(runTask(vocabulary().sttVocabulary(std::nullopt), 5s),
              s(u"Sam Owner, Priya Shah, Ava, Zoë O’Brien"));
    // The app is not even asked for when the agent's role names no business after a dot, or when
    // there is no agent.
    EXPECT_TRUE(appAsked.isEmpty());
}

TEST_F(SpeechVocabularyTest, TheAppsWordsComeFirstThenPeopleUpToTheLength) {
    const DbRow waiter = addAgent(s(u"Ava"), s(u"Waiter · Luigi's"));
    addAgent(s(u"Marco"), s(u"Host · Luigi's"));
    // This business name only begins like the others, so the agent counts as one of the people,
    // not as a colleague of the waiter.
    addAgent(s(u"Bea"), s(u"Host · Luigi's Express"));
    app = VocabularyApp{ordersTable({"name", "Post_Code"}),
                        []() -> QCoro::Task<QList<Json>> {
                            // Two of the three codes share the area SW1A, so it ranks before E1;
                            // the lower-case one counts as the same area.
                            co_return QList<Json>{Json{{"Post_Code", "sw1a 1aa"}},
                                                  Json{{"Post_Code", "E1 6AN"}},
                                                  Json{{"Post_Code", "SW1A 2AA"}}};
                        },
                        []() -> QCoro::Task<QStringList> {
                            // The second word is also the waiter's name, which is already in the
                            // list by then, so it is not repeated.
                            co_return QStringList{"Margherita", "Ava", "Tiramisu"};
                        }};
    // The order is business, its agents, postcode areas, the app's words, then the remaining
    // people.
    EXPECT_EQ(
        runTask(vocabulary().sttVocabulary(waiter), 5s),
        s(u"Luigi's, Ava, Marco, SW1A, E1, Margherita, Tiramisu, Sam Owner, Priya Shah, Bea, Zoë O’Brien"));
    EXPECT_EQ(appAsked, QStringList{"Ava"});

    // Names are added while the text is at most 700 characters, so it may end a little over.
    for (int i = 0; i < 40; ++i)
        addPerson(u"contacts", QStringLiteral("Person Number ") + QString(QChar(u'a' + i % 26)) +
                                   QString(QChar(u'a' + i / 26)));
    // The 40 added names end in letter pairs such as aa, ba and, from the 27th, ab: all different,
    // and without digits, which would exclude them. Each takes 18 characters with its separator,
    // 720 in all, so the limit is certain to be reached.
    const QString text = runTask(vocabulary().sttVocabulary(waiter), 5s);
    EXPECT_GT(text.size(), SpeechVocabulary::maxLength);
    EXPECT_LE(text.size(), SpeechVocabulary::maxLength + QStringLiteral(", Person Number xx").size());
    // Without its last name the text is within the limit, so adding that name was still allowed.
    EXPECT_LE(text.left(text.lastIndexOf(u',')).size(), SpeechVocabulary::maxLength);
}

TEST_F(SpeechVocabularyTest, ADatabaseFailureGivesAnEmptyVocabularyAndALogLine) {
    const DbRow agent = addAgent(s(u"Ava"), s(u"Waiter · Luigi's"));
    // The contacts are read along with the other names, so one missing table makes the whole
    // vocabulary empty instead of shorter.
    db->execute(QStringLiteral("DROP TABLE contacts"));
    // Has to exist before the call, since it collects the messages logged while it is alive.
    platform::testing::CategoryMessages messages("harlune.engine.vocabulary");
    EXPECT_EQ(runTask(vocabulary().sttVocabulary(agent), 5s), QString());
    ASSERT_EQ(messages.lines.size(), 1);
    EXPECT_TRUE(messages.lines.first().startsWith("The speech vocabulary could not be read"))
        << messages.lines.first().toStdString();
}

TEST_F(SpeechVocabularyTest, PostcodeAreasOfTheLatestOrders) {
    // Wraps a table and rows in an app whose other callback stays unset; postcodeAreas() needs
    // only these two.
    const auto areas = [](std::optional<TableSpec> table, QList<Json> rows) {
        VocabularyApp orders;
        orders.ordersTable = std::move(table);
        orders.orderRows = [rows]() -> QCoro::Task<QList<Json>> { co_return rows; };
        return runTask(SpeechVocabulary::postcodeAreas(std::move(orders)), 5s);
    };
    QList<Json> rows;
    // The oldest orders fall outside the last 300.
    for (int i = 0; i < 5; ++i)
        rows.append(Json{{"zip", "M1 1AE"}});
    for (int i = 0; i < 300; ++i) {
        // Each value of n occurs 20 times: 60 rows for B33, 40 for CR2 and 20 for each of N5 to
        // N14, which makes twelve areas.
        const int n = i % 15;
        rows.append(Json{{"zip", n < 3   ? "B33 8TH"
                                 : n < 5 ? " cr2 6xh "
                                         : QStringLiteral("N%1 1AA").arg(n).toStdString()}});
    }
    // Three rows without a usable code must be skipped, not fail. They bring the list to 308 rows,
    // so the last 300 leave out the five M1 rows whether or not these three are counted.
    rows.append(Json{{"zip", "not a postcode"}});
    rows.append(Json{{"zip", 12}});
    rows.append(Json("not an object"));
    const QStringList top = areas(ordersTable({"zip"}), rows);
    ASSERT_EQ(top.size(), 12);
    // Only the first two places are compared, because the ten N areas have equal counts.
    EXPECT_EQ(top.mid(0, 2), (QStringList{"B33", "CR2"}));
    EXPECT_FALSE(top.contains("M1"));

    EXPECT_EQ(areas(ordersTable({"address", "name"}), rows), QStringList());
    EXPECT_EQ(areas(std::nullopt, rows), QStringList());
    VocabularyApp failing;
    failing.ordersTable = ordersTable({"postcode"});
    failing.orderRows = []() -> QCoro::Task<QList<Json>> {
        throw platform::UserError(QStringLiteral("The app is not running."));
        // Never reached, but it makes the lambda a coroutine: the exception then travels in the
        // task and appears when that is awaited, as with a real app that fails.
        co_return QList<Json>();
    };
    // A failing app costs only the postcode areas: the result is an empty list, not an exception.
    EXPECT_EQ(runTask(SpeechVocabulary::postcodeAreas(std::move(failing)), 5s), QStringList());
}

} // namespace
} // namespace harlune::testing
