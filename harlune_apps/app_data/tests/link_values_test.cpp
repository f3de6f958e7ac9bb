/*
 * Resolves spoken or typed values for link fields to record ids and checks either the id or the
 * exact refusal sentence. Most tests store target records first, then send a value through the
 * `link` helper, whose two flags say whether a manager asks and whether a JSON number counts as an
 * id. Ids run from 1 in the order of the store calls, so the expected numbers depend on that
 * order. The last test calls the label scorer directly on a map and needs no stored data.
 */
#include "harlune_apps/app_data/link_values.h"

#include "harlune_apps/app_data/tests/app_data_fixture.h"

#include <gtest/gtest.h>

using platform::testing::runTask;

namespace harlune::testing::link_values_test {
namespace {

// Dining tables visitors may not see (no table they add to links to them), dishes and lockers (labelled by a
// number) they may.
const char* const kLayout = R"({"name": "Mario's", "tables": [
  {"id": "dining_tables", "title": "Tables", "access": [], "fields": [
     {"id": "name", "label": "Name", "type": "text"}]},
  {"id": "dishes", "title": "Dishes", "access": "see", "fields": [{"id": "name", "label": "Name", "type": "text"}]},
  {"id": "lockers", "title": "Lockers", "access": "see", "fields": [
     {"id": "number", "label": "Number", "type": "number"}]},
  {"id": "bookings", "title": "Bookings", "access": [], "fields": [
     {"id": "table", "label": "Table", "type": "link", "link": "dining_tables"},
     {"id": "dish", "label": "Dish", "type": "link", "link": "dishes"},
     {"id": "locker", "label": "Locker", "type": "link", "link": "lockers"}]}
]})";

class LinkValuesTest : public AppDataTest {
protected:
    // The id the value names, or "refused: " and the sentence.
    Json link(AppData& data, const char* field, Json value, bool manager, bool ids = false) {
        // `field` must name one of the fields of bookings, as the result of the lookup is
        // dereferenced at once.
        const FieldSpec spec = *data.tableOf(QStringLiteral("bookings")).fieldNamed(field);
        LinkValues links(data);
        // Only an AppDataError becomes a value to compare; another exception escapes and fails the
        // test.
        try {
            return runTask(links.linkId(spec, std::move(value), ids, manager));
        } catch (const AppDataError& error) {
            return "refused: " + error.message().toStdString();
        }
    }
    // Uses the same prefix as the catch above. A refusal is text and an id is a number, so the two
    // can't be mistaken for each other.
    static Json refused(const std::string& sentence) { return "refused: " + sentence; }
};

using LinkIds = LinkValuesTest;

TEST_F(LinkIds, TablesAreFoundByTheirNumberInEveryWayOfWritingIt) {
    AppData data = dataOf(kLayout);
    std::vector<qint64> ids;
    std::string all;
    // Record n gets id n, so ids[2] belongs to Table 3, and 13 is neither a label nor an id until
    // a thirteenth record is stored.
    for (int n = 1; n <= 12; ++n) {
        ids.push_back(store(QStringLiteral("dining_tables"), {{"name", "Table " + std::to_string(n)}}));
        all += (n > 1 ? ", Table " : "Table ") + std::to_string(n);
    }
    ASSERT_EQ(ids.back(), 12);
    for (const char* said : {"table 3", "3", "#3", "no. 3", "Table 3", " TABLE\u00A0 3\u200F", "number 3"})
        for (const bool manager : {false, true})
            EXPECT_EQ(link(data, "table", said, manager), ids[2]) << said << manager;

    // No label says 13 and no table has that id: a number is never matched loosely.
    EXPECT_EQ(link(data, "table", "13", true),
              refused("Table: \"13\" was not found in tables. Choose one of: " + all + "."));
    // The dining tables are closed to visitors, so this sentence neither lists the labels nor
    // repeats the value.
    EXPECT_EQ(link(data, "table", "13", false),
              refused("Table: that choice wasn’t found. Please choose again."));
    const qint64 patio = store(QStringLiteral("dining_tables"), {{"name", "Patio"}});
    ASSERT_EQ(patio, 13);
    // The text refused above now finds Patio by its id, since no label carries the number 13.
    EXPECT_EQ(link(data, "table", "13", true), 13);
    // A visitor may still name a record of a closed table by its label, and the extra "the" does
    // no harm.
    EXPECT_EQ(link(data, "table", "the patio", false), 13);
}

TEST_F(LinkIds, LooseNamesPickOneDishOrTheFirstOfATie) {
    AppData data = dataOf(kLayout);
    const qint64 masala = store(QStringLiteral("dishes"), {{"name", "Chicken Tikka Masala"}});
    const qint64 korma = store(QStringLiteral("dishes"), {{"name", "Chicken Korma"}});
    store(QStringLiteral("dishes"), {{"name", "Lamb Korma"}});
    const qint64 shakshouka = store(QStringLiteral("dishes"), {{"name", "Shakshouka"}});
    // "korma" fits ids 2 and 3 equally and gives the earlier one, 2. The word "lamb" moves "lamb
    // kormas please" to 3 in spite of the plural and the spare word. "shakshuka" shares no whole
    // word with its label and still finds it.
    struct {
        const char* said;
        qint64 id;
    } cases[] = {
        {"tikka", masala},          {"korma", korma},          {"Chicken Tikka Masala", masala},
        {"masala chicken", masala}, {"shakshuka", shakshouka}, {"lamb kormas please", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(link(data, "dish", c.said, false), c.id) << c.said;
    // Visitors do get the labels here, because the dishes table has access "see".
    EXPECT_EQ(
        link(data, "dish", "pizza", false),
        refused(
            "Dish: \"pizza\" was not found in dishes. Choose one of: Chicken Tikka Masala, Chicken Korma, "
            "Lamb Korma, Shakshouka."));
    // Blank once the invisible marks are gone.
    EXPECT_EQ(
        link(data, "dish", "\u200B\u202E", false),
        refused("Dish: \"\" was not found in dishes. Choose one of: Chicken Tikka Masala, Chicken Korma, "
                "Lamb Korma, Shakshouka."));
    // Null is refused with the same sentence as a blank name.
    EXPECT_EQ(
        link(data, "dish", nullptr, true),
        refused("Dish: \"\" was not found in dishes. Choose one of: Chicken Tikka Masala, Chicken Korma, "
                "Lamb Korma, Shakshouka."));
}

TEST_F(LinkIds, NumbersAreIdsOnlyWhenTheCallerSaysSo) {
    AppData data = dataOf(kLayout);
    store(QStringLiteral("lockers"), {{"number", 1}});
    store(QStringLiteral("lockers"), {{"number", 2}});
    // Number 7 sits on id 3, which lets the checks below tell a label from an id. With ids off, 7
    // is a label and gives 3; with ids on, 3 is the id itself, while 7 finds nothing and does not
    // fall back to the label.
    const qint64 seven = store(QStringLiteral("lockers"), {{"number", 7.0}});
    ASSERT_EQ(seven, 3);
    EXPECT_EQ(link(data, "locker", 7, false), 3);
    EXPECT_EQ(link(data, "locker", 7.0, false), 3);
    EXPECT_EQ(link(data, "locker", 3, false, true), 3);
    EXPECT_EQ(link(data, "locker", 7, false, true),
              refused("Locker: \"7\" was not found in lockers. Choose one of: 1, 2, 7."));
    // A text is a name even with ids on.
    EXPECT_EQ(link(data, "locker", "7", false, true), 3);
}

TEST_F(LinkIds, VisitorsCannotReachHiddenRecordsByIdNorLearnTheirNames) {
    AppData data = dataOf(kLayout);
    const qint64 window = store(QStringLiteral("dining_tables"), {{"name", "Window"}});
    // The id exists, yet the sentence is the same as for the unknown "garden" below, so the answer
    // doesn't show whether there is such a record.
    EXPECT_EQ(link(data, "table", window, false, true),
              refused("Table: that choice wasn’t found. Please choose again."));
    EXPECT_EQ(link(data, "table", window, true, true), window);
    EXPECT_EQ(link(data, "table", "window", false, true), window);
    EXPECT_EQ(link(data, "table", "garden", false),
              refused("Table: that choice wasn’t found. Please choose again."));
    EXPECT_EQ(link(data, "table", "garden", true),
              refused("Table: \"garden\" was not found in tables. Choose one of: Window."));
    // Outside text that looks like a placeholder stays as it was given.
    EXPECT_EQ(link(data, "table", "%1 %2", true),
              refused("Table: \"%1 %2\" was not found in tables. Choose one of: Window."));
}

TEST_F(LinkIds, ARefusalListsTheFirstThirtyLabels) {
    AppData data = dataOf(kLayout);
    for (int n = 1; n <= 31; ++n)
        store(QStringLiteral("lockers"), {{"number", n * 10}});
    // The 31 labels run from 10 to 310, so the thirtieth is 300 and only 310 is left out.
    const std::string message = link(data, "locker", "no such", true).get<std::string>();
    EXPECT_NE(message.find("Choose one of: 10, 20,"), std::string::npos) << message;
    // The full stop matters: it shows that the list ends at 300.
    EXPECT_NE(message.find(", 300."), std::string::npos) << message;
    EXPECT_EQ(message.find("310"), std::string::npos) << message;
}

TEST_F(LinkIds, AMissingTargetTableFailsByName) {
    AppData data = dataOf(kLayout);
    // A layout read from JSON never links to a missing table, but a field built in code may.
    FieldSpec lost = *data.tableOf(QStringLiteral("bookings")).fieldNamed("table");
    // `lost` is a copy, so the layout held by `data` keeps its own link.
    lost.link = "nowhere";
    LinkValues links(data);
    try {
        runTask(links.linkId(lost, "x", false, true));
        // Reached only when linkId returns without throwing, which would otherwise pass unnoticed.
        FAIL() << "no refusal";
    } catch (const AppDataError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("There is no table \"nowhere\"."));
    }
}

TEST(BestLabelMatch, ScoresSharedWordsThenSoundKeys) {
    const std::map<qint64, QString> dishes = {
        {1, QStringLiteral("chicken tikka masala")},
        {2, QStringLiteral("chicken korma")},
        {3, QStringLiteral("lamb korma")},
        {4, QStringLiteral("kofta")},
    };
    // "chicken korma" shares two words with label 2 but only one with labels 1 and 3, so 2 wins.
    struct {
        const char* text;
        std::optional<qint64> id;
    } cases[] = {
        {"tikka masala", 1},
        {"chicken korma", 2},
        {"korma", std::nullopt}, // two equal scores never decide
        {"kufta", 4},            // no shared word: the sound key decides
        {"the and", std::nullopt},
        {"", std::nullopt},
        {"pizza", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkValues::bestLabelMatch(QString::fromUtf8(c.text), dishes), c.id) << c.text;
    // With a single candidate there is no tie, so the word left undecided above now matches.
    EXPECT_EQ(LinkValues::bestLabelMatch(QStringLiteral("korma"), {{9, QStringLiteral("korma")}}), 9);
    EXPECT_EQ(LinkValues::bestLabelMatch(QStringLiteral("korma"), {}), std::nullopt);
}

} // namespace
} // namespace harlune::testing::link_values_test
