/*
 * Checks how a count and one value per counted item are read from free text, resized and written
 * back. The plain functions are tested first, then CountEachModel, which edits two text
 * controllers: one holds the count, the other the values joined by commas. CountPick, a small
 * bounded number, is covered at the end.
 */
#include "harlune_ui/ui/setup/count_each.h"

#include "harlune_ui/ui/widgets/text_controller.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace harlune::ui {
namespace {

// The answer of 10 differs on purpose from the fixture's count text of 4: an editor built from
// both starts with 4 items, so the controller's text wins.
SetupQuestion tables() {
    return {.question = "How many tables do you have?",
            .kind = "count",
            .table = "dining_tables",
            .field = "number",
            .prefix = "Table",
            .answer = "10"};
}

// The answer can be replaced because it supplies the value for new items when there is no earlier
// one to repeat.
SetupQuestion seats(std::string answer = "4") {
    return {.question = "How many seats does a table usually have?",
            .kind = "value",
            .table = "dining_tables",
            .field = "seats",
            .answer = std::move(answer)};
}

TEST(CountEach, ReadsTheCount) {
    // Digits are collected and everything else is dropped, so "1 0" reads as 10 and "-3" as 3.
    // Results stop at 200, even for a number too long for an int. Persian digits do not count,
    // which leaves 0.
    const std::vector<std::pair<QString, int>> cases = {
        {"10", 10},
        {"10 tables", 10},
        {"none", 0},
        {"", 0},
        {"1 0", 10},
        {"500", 200},
        {"99999999999999999999", 200},
        {"-3", 3},
        {"\u06f1\u06f2", 0},
    };
    for (const auto& [text, n] : cases)
        EXPECT_EQ(countFromText(text), n) << text.toStdString();
}

TEST(CountEach, ReadsTheValues) {
    struct Case {
        QString text;
        int n;
        int fallback;
        std::vector<int> each;
    };
    // A lone number applies to every item: "4" for 10 items gives ten fours. Several numbers are
    // taken by position and the rest filled with the fallback, so "2, 4;6" for 5 items with
    // fallback 3 gives 2,4,6,3,3. Words are skipped without using up a place, and surplus numbers
    // are cut.
    const std::vector<Case> cases = {
        {"4", 10, 2, std::vector<int>(10, 4)}, {"2, 4;6", 5, 3, {2, 4, 6, 3, 3}}, {"", 3, 2, {2, 2, 2}},
        {"x, 5, y, 7", 3, 2, {5, 7, 2}},       {"1,2,3,4", 2, 2, {1, 2}},         {"8", 0, 2, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valuesFromText(c.text, c.n, c.fallback), c.each) << c.text.toStdString();
    EXPECT_EQ(defaultValue("4"), 4);
    EXPECT_EQ(defaultValue("four"), 2);
    EXPECT_EQ(defaultValue(""), 2);
}

TEST(CountEach, ResizesByPosition) {
    // Unlike reading from text, growing a list repeats its last value; the fallback serves only an
    // empty list. Sizes are held between 0 and 200.
    EXPECT_EQ(resized({4, 6}, 4, 2), (std::vector<int>{4, 6, 6, 6}));
    EXPECT_EQ(resized({}, 3, 2), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(resized({1, 2, 3}, 1, 2), (std::vector<int>{1}));
    EXPECT_EQ(resized({1}, 250, 2).size(), 200u);
    EXPECT_TRUE(resized({1, 2}, -3, 2).empty());
    // typedCount() tells "no number" apart from 0, so a caller can ignore half-typed text instead
    // of clearing the items.
    EXPECT_EQ(typedCount(" 12 "), 12);
    EXPECT_EQ(typedCount("abc"), std::nullopt);
    EXPECT_EQ(typedCount(""), std::nullopt);
}

class CountEachEditor : public ::testing::Test {
protected:
    // The model receives plain pointers to these controllers, so they must outlive it. Editors
    // made in the same test share them, and a later one starts from the texts an earlier one left.
    TextController count{QStringLiteral("4")};
    TextController values{QStringLiteral("4")};

    std::unique_ptr<CountEachModel> editor(SetupQuestion valueQuestion = seats()) {
        return std::make_unique<CountEachModel>(tables(), std::move(valueQuestion), &count, &values);
    }
};

TEST_F(CountEachEditor, WritesThePlainCountAndTheValuesJoined) {
    auto model = editor();
    QSignalSpy edited(model.get(), &CountEachModel::edited);
    EXPECT_EQ(model->n(), 4);
    EXPECT_EQ(model->each(), (std::vector<int>{4, 4, 4, 4}));
    model->setItem(2, 2);
    model->setItem(3, 6);
    EXPECT_EQ(count.text(), "4");
    EXPECT_EQ(values.text(), "4,4,2,6");
    // The values are 4,4,2,6 at this point, so the four new items repeat the 6. Together with the
    // two setItem() calls this makes three edited signals.
    model->typeCount(QStringLiteral("8"));
    EXPECT_EQ(count.text(), "8");
    EXPECT_EQ(values.text(), "4,4,2,6,6,6,6,6");
    EXPECT_EQ(edited.count(), 3);
}

TEST_F(CountEachEditor, LoweringThenRaisingRepeatsTheLastKeptValue) {
    count.setText(QStringLiteral("10"));
    values.setText(QStringLiteral("1,2,3,4,5,6,7,8,9,10"));
    auto model = editor();
    // Values cut by lowering are not remembered: 9 and 10 are gone, and raising again repeats the
    // 8.
    model->setCount(8);
    model->setCount(10);
    EXPECT_EQ(values.text(), "1,2,3,4,5,6,7,8,8,8");
}

TEST_F(CountEachEditor, HoldsTheCountInBounds) {
    auto model = editor();
    model->typeCount(QStringLiteral("500"));
    EXPECT_EQ(model->n(), 200);
    EXPECT_FALSE(model->canRaise());
    EXPECT_TRUE(model->canLower());
    // The sign counts here, so -3 is held at 0, whereas countFromText() reads the same text as 3.
    model->typeCount(QStringLiteral("-3"));
    EXPECT_EQ(model->n(), 0);
    EXPECT_EQ(values.text(), "");
    EXPECT_FALSE(model->canLower());
    EXPECT_TRUE(model->cards().isEmpty());
    // Not a number: nothing changes, nothing is written.
    QSignalSpy edited(model.get(), &CountEachModel::edited);
    model->typeCount(QStringLiteral("many"));
    EXPECT_EQ(edited.count(), 0);
    // From nothing, new items take the value question's answer, or 2 when it is no number.
    auto other = editor(seats("lots"));
    other->setCount(2);
    EXPECT_EQ(values.text(), "2,2");
}

TEST_F(CountEachEditor, ChipsCardsAndWords) {
    auto model = editor();
    EXPECT_EQ(model->heading(), "Your tables");
    EXPECT_EQ(model->howMany(), "How many tables?");
    EXPECT_EQ(model->allLabel(), "All tables: ");
    EXPECT_EQ(model->tapLine(), "Tap a table to change its seats.");
    // The index starts at 0 but the titles at 1, so item 2 is "Table 3" and card 3 below has the
    // key "each-4".
    EXPECT_EQ(model->pickerTitle(2), "Table 3: how many seats?");
    EXPECT_EQ(model->key(), "setup-How many tables do you have?");
    EXPECT_EQ(model->valueIcon(), "seat");
    const QVariantList chips = model->chips();
    ASSERT_EQ(chips.size(), 4);
    EXPECT_EQ(chips[1].toMap()["label"], "4 seats");
    EXPECT_EQ(chips[1].toMap()["key"], "all-4");
    EXPECT_TRUE(chips[1].toMap()["selected"].toBool());
    EXPECT_FALSE(chips[0].toMap()["selected"].toBool());
    model->setItem(0, 2);
    // A chip is selected only while all items have its value; one table changed to 2 is enough to
    // clear the "4 seats" chip.
    EXPECT_FALSE(model->chips()[1].toMap()["selected"].toBool());
    model->setAll(6);
    EXPECT_EQ(values.text(), "6,6,6,6");
    EXPECT_EQ(model->cards()[3].toMap()["title"], "Table 4");
    EXPECT_EQ(model->cards()[3].toMap()["key"], "each-4");

    SetupQuestion staff{.question = "How many staff?", .kind = "count", .table = "people", .field = "name"};
    SetupQuestion hours{
        .question = "Hours each", .kind = "value", .table = "people", .field = "weekly_hours"};
    // With no prefix the wording falls back to "item", and the underscore in the field name
    // becomes a space.
    CountEachModel plain(staff, hours, &count, &values);
    EXPECT_EQ(plain.heading(), "Your items");
    EXPECT_EQ(plain.tapLine(), "Tap a item to change its weekly hours.");
    EXPECT_EQ(plain.valueIcon(), "person");
}

TEST(CountPickTest, StaysBetweenOneAndNinetyNine) {
    CountPick pick;
    pick.setValue(1);
    EXPECT_FALSE(pick.canLower());
    // At a bound, a further step leaves the value as it is and does not wrap round.
    pick.lower();
    EXPECT_EQ(pick.value(), 1);
    pick.setValue(98);
    EXPECT_TRUE(pick.canRaise());
    pick.raise();
    EXPECT_EQ(pick.value(), 99);
    EXPECT_FALSE(pick.canRaise());
    pick.raise();
    EXPECT_EQ(pick.value(), 99);
    pick.setValue(2);
    EXPECT_TRUE(pick.canLower());
}

} // namespace
} // namespace harlune::ui
