#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/app_data/tests/app_data_fixture.h"

#include <QSet>

#include <gtest/gtest.h>

namespace harlune::testing::hostile_input_test {
namespace {

using platform::testing::runTask;

// A takeaway whose orders name a dish by label, carry notes and an idempotency key, and sign customers up.
const char* const kTakeaway = R"({"name": "Corner Takeaway", "tables": [
  {"id": "dishes", "title": "Dishes", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text", "required": true},
     {"id": "note", "label": "Note", "type": "text"},
     {"id": "dish", "label": "Dish", "type": "link", "link": "dishes"},
     {"id": "items", "label": "Items", "type": "links", "link": "dishes", "qty": true},
     {"id": "total", "label": "Total", "type": "money", "manager_only": true}]}
]})";

// What one run through the record code gave back, and every statement it prepared.
struct Outcome {
    QSet<QString> statements;
    Json stored;
    qint64 linkedDish = 0;
    qint64 dishId = 0;
    std::size_t found = 0;   // records the search found
    std::size_t matched = 0; // records the typed filter matched
    std::optional<qint64> byKey;
    bool customerFound = true;
};

class HostileInputTest : public AppDataTest {
protected:
    // Puts `text` everywhere outside input reaches: field values, a link label, the search, a filter
    // value, an idempotency key and an e-mail lookup.
    Outcome runWith(const QString& text) {
        db->execute(QStringLiteral("DELETE FROM app_rows"));
        Outcome outcome;
        const std::string value = text.toStdString();
        // A link is named in at most 300 characters.
        const std::string label = text.left(300).toStdString();
        StatementLog log(db->handle());
        AppData data = dataOf(kTakeaway);
        const AddOptions asManager{.manager = true};
        outcome.dishId =
            runTask(data.add(QStringLiteral("dishes"), {{"name", label}, {"price", 3}}, asManager));
        const Json order = {{"name", value},
                            {"note", value},
                            {"dish", label},
                            {"items", Json::array({Json{{"id", outcome.dishId}, {"qty", 1}}})}};
        AddOptions options{.via = QStringLiteral("website"), .key = text.left(200)};
        const qint64 id = runTask(data.add(QStringLiteral("orders"), order, options));
        outcome.stored = stored(id);
        outcome.linkedDish = outcome.stored.value("dish", Json(0)).get<qint64>();

        // Looked up as stored: text fields keep no NULs.
        const QString asStored = QString(text).remove(QChar(0));
        const AppData::RowsOptions search{.manager = true, .search = asStored};
        outcome.found = runTask(data.rows(QStringLiteral("orders"), search)).size();
        RowFilter byName = RowMatch{.value = RowValue{.key = QStringLiteral("name")},
                                    .comparison = RowComparison::equal,
                                    .operand = QVariant(asStored.left(5000))};
        outcome.matched = runTask(data.where(QStringLiteral("orders"), byName, {})).size();
        outcome.byKey = runTask(data.findByKey(QStringLiteral("orders"), text.left(200)));
        CustomerStore customers(data, QStringLiteral("table-key"));
        outcome.customerFound = runTask(customers.byEmail(text)).has_value();
        outcome.statements = QSet<QString>(log.prepared.begin(), log.prepared.end());
        return outcome;
    }
};

TEST_F(HostileInputTest, OutsideTextNeverReachesTheSqlAndComesBackAsItWent) {
    const QString hundredKb = QStringLiteral("a'b%_\\\"c").repeated(102400 / 8);
    const struct {
        const char* name;
        QString hostile;
        QString benign; // takes the same paths through the code
    } cases[] = {
        {"quotes", QStringLiteral("O'Brien \"Two\" ''"), QStringLiteral("OBrien Two")},
        {"a statement", QStringLiteral("'); DROP TABLE apps;--"), QStringLiteral("Plain words here")},
        {"like wildcards", QStringLiteral("100% _off_ %"), QStringLiteral("hundred off")},
        {"backslashes", QStringLiteral("back\\slash\\\\ \\%"), QStringLiteral("back slash")},
        {"a NUL", QStringLiteral("nul") + QChar(0) + QStringLiteral("byte"), QStringLiteral("nulbyte")},
        {"a JSON path", QStringLiteral("$.a[0]"), QStringLiteral("pathless")},
        {"right to left", QStringLiteral("کباب ویژه עברית"), QStringLiteral("Kebab")},
        {"100 kB", hundredKb, QString(hundredKb.size(), u'a')},
    };
    runWith(QStringLiteral("warm-up")); // the store makes its write-key index on first use
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome hostile = runWith(c.hostile);
        const Outcome benign = runWith(c.benign);
        EXPECT_EQ(hostile.statements, benign.statements);
        for (const QString& statement : hostile.statements)
            EXPECT_FALSE(statement.contains(c.hostile)) << statement.left(200).toStdString();

        // Text fields keep up to 5,000 characters and drop NULs; the rest comes back exactly as it went in.
        const QString text = QString(c.hostile).remove(QChar(0));
        const std::string kept = text.left(5000).toStdString();
        // Compared whole, never printed: a failure must not pour 100 kB into the log.
        const std::string name = hostile.stored.value("name", std::string());
        EXPECT_TRUE(name == kept) << name.size() << " characters stored of " << kept.size();
        EXPECT_TRUE(hostile.stored.value("note", std::string()) == kept);
        EXPECT_EQ(hostile.stored["_key"], QString(c.hostile.left(200)).remove(QChar(0)).toStdString());
        EXPECT_EQ(hostile.linkedDish, hostile.dishId); // the label matched the dish of that name
        EXPECT_EQ(hostile.found, 1u);
        EXPECT_EQ(hostile.matched, 1u);
        EXPECT_TRUE(hostile.byKey.has_value());
        EXPECT_FALSE(hostile.customerFound);
        const QList<DbRow> apps = db->select(QStringLiteral("SELECT count(*) AS n FROM apps"));
        EXPECT_EQ(apps.first().integer(QStringLiteral("n")), 2);
    }
}

TEST_F(HostileInputTest, KeysThatDifferOnlyAfterANulAreTwoKeys) {
    AppData data = dataOf(kTakeaway);
    const QString nul(QChar(0));
    AddOptions first{.key = QStringLiteral("req") + nul + QStringLiteral("1")};
    AddOptions second{.key = QStringLiteral("req") + nul + QStringLiteral("2")};
    const qint64 a = runTask(data.add(QStringLiteral("orders"), {{"name", "Ann"}}, first));
    const qint64 b = runTask(data.add(QStringLiteral("orders"), {{"name", "Bob"}}, second));
    EXPECT_NE(a, b);
    EXPECT_EQ(runTask(data.findByKey(QStringLiteral("orders"), *second.key)), b);
}

} // namespace
} // namespace harlune::testing::hostile_input_test
