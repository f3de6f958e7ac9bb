/*
 * Tests the picker at two levels over one small menu. The rules tests call the matching, selection
 * and view functions directly and read the resulting maps by key. The view tests load the QML
 * picker offscreen, press its items by object name and read the selection back from its property.
 * Both levels rely on keys and names built from a prefix plus a dish id or category, such as
 * "dish-1" or "dish-category-Mains".
 */
#include "brenvik_app/src/dishes/dish_picker_rules.h"
#include "brenvik_app/src/dishes/dish_picker_state.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

// Four dishes picked for their gaps: Lamb stew has no price and Tea has no category. Tests refer
// to them by position as well as by id, so a change of order or a new dish moves the expected
// groups and rows.
std::vector<DishChoice> menu() {
    return {
        {"1", "Lentil soup", "Starters", "", 450, {"vegan"}},
        {"2", "Chicken wings", "Starters", "", 650, {"spicy"}},
        {"3", "Lamb stew", "Mains", "", std::nullopt, {}},
        {"4", "Tea", "", "", 150, {}},
    };
}

// Fixed words that the tests compare literally. The label functions keep their defaults, which is
// where texts such as "Remove Removed dish" come from.
DishPickerLabels labels() {
    DishPickerLabels words;
    words.removedDish = "Removed dish";
    words.searchHint = "Name, category or tag";
    words.empty = "No dishes on this menu.";
    words.noMatch = "No dishes found.";
    words.otherCategory = "Other dishes";
    return words;
}

// Keeps the order of the rows, so a comparison checks sorting as well as membership. A row without
// an id would show up as an empty string.
QStringList ids(const QVariantList& rows) {
    QStringList out;
    for (const QVariant& row : rows)
        out << row.toMap().value("id").toString();
    return out;
}

// A search text and the ids it must leave, in menu order.
struct MatchCase {
    const char* search;
    QStringList matched;
};

TEST(DishPickerRules, MatchesNameCategoryAndTags) {
    // "SOUP" finds Lentil soup, so case does not matter. A search of nothing but spaces matches
    // the whole menu, just as an empty one does.
    const MatchCase cases[] = {
        {"", {"1", "2", "3", "4"}},
        {"   ", {"1", "2", "3", "4"}},
        {"SOUP", {"1"}},
        // A tag found though neither name nor category holds it; surrounding spaces ignored.
        {"  vegan ", {"1"}},
        {"starters", {"1", "2"}},
        {"stew", {"3"}},
        {"pizza", {}},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.search);
        QStringList matched;
        for (const DishChoice& dish : menu()) {
            if (dishMatches(dish, QString::fromUtf8(c.search)))
                matched << dish.id;
        }
        EXPECT_EQ(matched, c.matched);
    }
}

// One change to a selection: `choosing` is true for a tick and false for a drop, and `after` is
// the whole selection expected, in order.
struct SelectionCase {
    const char* name;
    QStringList selected;
    const char* value;
    bool choosing;
    bool multiple;
    QStringList after;
};

TEST(DishPickerRules, SelectionAfterAChange) {
    // With several allowed, a new id goes to the end and an id already held is not added twice.
    // With one allowed, a drop empties the selection whatever the value: dropping "2" from {"1"}
    // leaves nothing.
    const SelectionCase cases[] = {
        {"add to several", {"1"}, "2", true, true, {"1", "2"}},
        {"drop from several", {"1", "2"}, "1", false, true, {"2"}},
        {"choose again keeps one", {"1"}, "1", true, true, {"1"}},
        {"single replaces", {"1"}, "2", true, false, {"2"}},
        {"single drop of another empties", {"1"}, "2", false, false, {}},
        {"single drop of its own empties", {"1"}, "1", false, false, {}},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dishSelectionAfter(c.selected, c.value, c.choosing, c.multiple), c.after);
    }
}

TEST(DishPickerRules, GroupsInFirstAppearanceOrderWithOtherDishesHeading) {
    DishPickerInput input;
    input.dishes = menu();
    // Bread lands behind Lamb stew, so Starters turns up again after Mains. It must join the first
    // Starters group, giving rows 1, 2 and 5, and not open a second one.
    input.dishes.insert(input.dishes.begin() + 3, DishChoice{"5", "Bread", "Starters", "", 100, {}});
    input.labels = labels();
    const QVariantList groups = dishPickerView(input).value("groups").toList();
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].toMap().value("heading"), "Starters");
    EXPECT_EQ(ids(groups[0].toMap().value("rows").toList()), (QStringList{"1", "2", "5"}));
    EXPECT_EQ(groups[1].toMap().value("heading"), "Mains");
    EXPECT_EQ(groups[2].toMap().value("heading"), "Other dishes");
    // The key is built from the dish's empty category and not from the heading, so it stays the
    // same when the heading is worded differently.
    EXPECT_EQ(groups[2].toMap().value("key"), "dish-category-");
}

TEST(DishPickerRules, RemovedDishChipAndPrices) {
    DishPickerInput input;
    input.dishes = menu();
    input.labels = labels();
    // Id 99 is not on the menu. Its chip takes the placeholder name but keeps 99 as its value, so
    // the choice can still be removed.
    input.selected = {"2", "99"};
    const QVariantMap view = dishPickerView(input);
    const QVariantList chips = view.value("chips").toList();
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips[0].toMap().value("name"), "Chicken wings");
    EXPECT_EQ(chips[1].toMap().value("name"), "Removed dish");
    EXPECT_EQ(chips[1].toMap().value("value"), "99");
    EXPECT_EQ(chips[1].toMap().value("tooltip"), "Remove Removed dish");
    const QVariantList starters = view.value("groups").toList()[0].toMap().value("rows").toList();
    EXPECT_EQ(starters[1].toMap().value("checked"), true);
    EXPECT_EQ(starters[0].toMap().value("checked"), false);
    // 450 pence is shown as pounds with two decimals.
    EXPECT_EQ(starters[0].toMap().value("price"), "£4.50");
    const QVariantList mains = view.value("groups").toList()[1].toMap().value("rows").toList();
    // Lamb stew has no price, and that gives an empty text instead of a zero amount.
    EXPECT_EQ(mains[0].toMap().value("price"), "");
    EXPECT_EQ(dishPriceText("en", "£", 1250), "£12.50");
    // Persian wording changes the digits and the decimal mark, while the currency sign stays in
    // front.
    EXPECT_EQ(dishPriceText("fa", "£", 1250), QStringLiteral("£۱۲٫۵۰"));
}

TEST(DishPickerRules, CategoryModeTicksNamedCategoriesOnly) {
    DishPickerInput input;
    input.dishes = menu();
    input.labels = labels();
    input.categories = true;
    input.keyPrefix = "stamp-dish";
    // In this mode the selection holds category names, not dish ids.
    input.selected = {"Mains"};
    const QVariantMap view = dishPickerView(input);
    const QVariantList groups = view.value("groups").toList();
    EXPECT_EQ(groups[1].toMap().value("checkable"), true);
    EXPECT_EQ(groups[1].toMap().value("checked"), true);
    // A prefix of its own replaces "dish" at the front of the key, which keeps two pickers on one
    // page apart.
    EXPECT_EQ(groups[1].toMap().value("key"), "stamp-dish-category-Mains");
    // The group of dishes without a category has no box; dish rows have none in this mode.
    EXPECT_EQ(groups[2].toMap().value("checkable"), false);
    EXPECT_EQ(groups[0].toMap().value("rows").toList()[0].toMap().value("checkable"), false);
    // A category chip is named by the category itself.
    EXPECT_EQ(view.value("chips").toList()[0].toMap().value("name"), "Mains");
}

TEST(DishPickerRules, EmptyAndNoMatchMessages) {
    DishPickerInput input;
    input.labels = labels();
    // No dishes at all and no dishes found are separate messages; this one needs an empty menu.
    EXPECT_EQ(dishPickerView(input).value("message"), "No dishes on this menu.");
    input.dishes = menu();
    input.search = "pizza";
    EXPECT_EQ(dishPickerView(input).value("message"), "No dishes found.");
    EXPECT_TRUE(dishPickerView(input).value("groups").toList().isEmpty());
    // Once the search is cleared, the menu has matches again and the message goes back to empty.
    input.search.clear();
    EXPECT_EQ(dishPickerView(input).value("message"), "");
}

TEST(DishPickerRules, LabelsCrossToQmlWithTheirFunctions) {
    DishPickerLabels words = labels();
    // The default label puts the title in lower case after "Search".
    EXPECT_EQ(words.searchLabelOf("Choose dishes"), "Search choose dishes");
    words.removeTooltip = [](const QString& name) { return QStringLiteral("حذف ") + name; };
    words.searchLabel = [](const QString&) { return QStringLiteral("Search dishes or categories"); };
    words.priceDirection = Qt::LeftToRight;
    const DishPickerLabels back = DishPickerLabels::fromVariant(words.toVariant("Choose dishes"));
    // "Soup" is not known when the map is made, so the tooltip has to cross as something that can
    // still take a name, not as finished text.
    EXPECT_EQ(back.removeTooltipOf("Soup"), QStringLiteral("حذف Soup"));
    EXPECT_EQ(back.searchLabelOf("anything"), "Search dishes or categories");
    EXPECT_EQ(back.priceDirection, Qt::LeftToRight);
    EXPECT_EQ(back.removedDish, "Removed dish");
}

// The picker offscreen: the owner keeps the selection and sets it back, as the editors do.
class DishPickerView : public ::testing::Test {
protected:
    // Loads a picker into a new harness, which replaces the one held before. Call it first in a
    // test, as the other helpers use that harness.
    QQuickItem* show(bool multiple, bool categories, QStringList selected, Look look = {},
                     const QString& wording = "en", std::vector<DishChoice> dishes = menu()) {
        harness = std::make_unique<ViewHarness>(QStringList{"Harlune.Ui", "Brenvik.Dishes"});
        QVariantList list;
        for (const DishChoice& dish : dishes)
            list << dish.toVariant();
        QVariantMap context{
            {"dishList", list}, {"words", labels().toVariant("Choose dishes")}, {"chosen", selected}};
        // The change function plays the owner by writing the new selection back; without it a
        // press would leave `selected` as loaded. Any wording but "en" also mirrors the layout.
        // The three-argument arg() fills %1 to %3 in one pass.
        const QString body =
            QStringLiteral(
                "DishPicker { id: picker; objectName: \"picker\"; width: parent.width; "
                "title: \"Choose dishes\"; dishes: dishList; labels: words; selected: chosen; "
                "multiple: %1; categories: %2; wording: \"%3\"; "
                "LayoutMirroring.enabled: wording !== \"en\"; LayoutMirroring.childrenInherit: true; "
                "change: function(s) { picker.selected = s } }")
                .arg(multiple ? "true" : "false", categories ? "true" : "false", wording);
        QQuickItem* root = harness->load(body, {480, 560}, look, context);
        // ASSERT_TRUE cannot be used in a function that returns a value, so the tests assert on
        // the returned item themselves.
        EXPECT_TRUE(root) << harness->errors().toStdString();
        return harness->find("picker");
    }
    QStringList selection() const { return harness->find("picker")->property("selected").toStringList(); }
    // A failed assertion returns from this helper only; the test that called it goes on.
    void click(const QString& name) {
        ASSERT_TRUE(harlune::ui::testing::press(*harness, name)) << name.toStdString();
    }
    void savePicture(const QString& name) {
        // Saving an image does not create missing folders, so the path is made first.
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }

    std::unique_ptr<ViewHarness> harness;
};

TEST_F(DishPickerView, TappingRowsChoosesAndChipsRemove) {
    ASSERT_TRUE(show(true, false, {"99"}));
    EXPECT_TRUE(harness->find("dish-chip-99"));
    click("dish-1");
    EXPECT_EQ(selection(), (QStringList{"99", "1"}));
    // A press on the box must count once. If the row took it as well, dish 2 would be added and
    // dropped again.
    click("dish-2-check");
    EXPECT_EQ(selection(), (QStringList{"99", "1", "2"}));
    savePicture("dish_picker_light");
    // The chip of a dish gone from the menu still removes it.
    click("dish-chip-remove-99");
    EXPECT_EQ(selection(), (QStringList{"1", "2"}));
    // A second tap on a chosen row drops it.
    click("dish-1");
    EXPECT_EQ(selection(), (QStringList{"2"}));
}

TEST_F(DishPickerView, SingleChoiceKeepsOnlyTheLast) {
    ASSERT_TRUE(show(false, false, {}));
    click("dish-1");
    click("dish-3");
    EXPECT_EQ(selection(), (QStringList{"3"}));
}

TEST_F(DishPickerView, SearchNarrowsTheList) {
    ASSERT_TRUE(show(true, false, {}));
    harness->type("dish-search", "wings");
    // Lets pending events run before the rows are looked at.
    QTest::qWait(0);
    EXPECT_TRUE(harlune::ui::testing::shown(*harness, "dish-2"));
    EXPECT_FALSE(harlune::ui::testing::shown(*harness, "dish-1"));
    harness->type("dish-search", "zzz");
    EXPECT_EQ(harness->property("dish-message", "text").toString(), "No dishes found.");
}

TEST_F(DishPickerView, CategoryModeTicksCategories) {
    ASSERT_TRUE(show(true, true, {}, Look{true, false}));
    click("dish-category-Mains");
    EXPECT_EQ(selection(), (QStringList{"Mains"}));
    // Dish rows do nothing in this mode.
    click("dish-1");
    EXPECT_EQ(selection(), (QStringList{"Mains"}));
    // The name ends after the dash because Tea has no category, and that group must show no box to
    // press.
    EXPECT_FALSE(harlune::ui::testing::shown(*harness, "dish-category-"));
    savePicture("dish_picker_categories_dark");
}

TEST_F(DishPickerView, PersianShowsPersianPrices) {
    ASSERT_TRUE(show(true, false, {"2"}, Look{false, true}, "fa"));
    // Dish 1 costs 450 pence, here in Persian digits.
    EXPECT_EQ(harness->property("dish-1-price", "text").toString(), QStringLiteral("£۴٫۵۰"));
    savePicture("dish_picker_fa");
}

} // namespace
} // namespace brenvik
