/*
 * Checks the menu rules by direct calls on small Json literals, with no engine and no window.
 * menuOf() turns a field table and a dish list into the BusinessMenu that the role, grouping, gap
 * and save functions read, and kTable is the table most tests share. The dietary and option tests
 * instead pass one value through a chain of edits, so a later expectation depends on the calls
 * before it. The last two tests feed wrong-typed values and a very long menu through
 * MenuScreenState and DishEditorState, which take their data here from take(), setMenuJson() and
 * setDishJson().
 */
#include "brenvik_app/src/cloud/business/menu/dish_editor.h"
#include "brenvik_app/src/cloud/business/menu/dish_editor_rules.h"
#include "brenvik_app/src/cloud/business/menu/dish_facts_editors.h"
#include "brenvik_app/src/cloud/business/menu/menu_screen.h"
#include "brenvik_app/src/cloud/business/menu/menu_table.h"
#include "brenvik_app/src/cloud/business/menu/menu_words.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using brenvik::BusinessMenu;
using harlune::Allergen;
using harlune::AllergyInfo;
using harlune::Diet;
using harlune::DietInfo;

// The two texts are parsed apart and joined into the one object that fromJson() reads. Without
// `items` the menu has a table but no dishes, which is enough where the dish is passed separately,
// as for DishGaps::of and buildDishSave.
BusinessMenu menuOf(const char* fields, const char* items = "[]") {
    return BusinessMenu::fromJson(Json{{"fields", Json::parse(fields)}, {"items", Json::parse(items)}});
}

// Several tests count on the make-up of this table: "price" is its one money field and is
// required, "spicy" stands beside a real spice field, "vegan" is a diet stored as a yes/no field,
// and "made" has a type the editor does not edit. A new yes/no field here would also change the
// flags expected from MenuRoles.
const char* const kTable = R"([
    {"id":"name","label":"Dish","type":"text","required":true},
    {"id":"category","label":"Category","type":"choice","options":["Starters","Mains","Desserts"]},
    {"id":"price","label":"Price","type":"money","required":true},
    {"id":"spicy","label":"Spicy","type":"yesno"},
    {"id":"heat","label":"How spicy","type":"spice"},
    {"id":"photo","label":"Photo","type":"image"},
    {"id":"vegan","label":"Vegan","type":"yesno"},
    {"id":"popular","label":"Popular","type":"yesno"},
    {"id":"made","label":"Made on","type":"date"}])";

// Prices carry two decimals even for whole pounds, and both "fa" and "faDigits" give Persian
// digits with the Persian decimal mark.
TEST(MenuWords, PricesSpiceCountsAndLabelsInEachWording) {
    EXPECT_EQ(brenvik::menuPrice(QStringLiteral("en"), 8.5), QStringLiteral("£8.50"));
    EXPECT_EQ(brenvik::menuPrice(QStringLiteral("en"), 8), QStringLiteral("£8.00"));
    EXPECT_EQ(brenvik::menuPrice(QStringLiteral("fa"), 8.5), QStringLiteral("£۸٫۵۰"));
    EXPECT_EQ(brenvik::menuPrice(QStringLiteral("faDigits"), 12), QStringLiteral("£۱۲٫۰۰"));
    EXPECT_EQ(brenvik::spiceLabel(QStringLiteral("en"), 2), QStringLiteral("🌶🌶 Medium"));
    // Levels outside 0..3 are clamped instead of refused: 9 becomes 3 (Hot) and -1 becomes 0 (not
    // spicy).
    EXPECT_EQ(brenvik::spiceLabel(QStringLiteral("en"), 9), QStringLiteral("🌶🌶🌶 Hot"));
    EXPECT_EQ(brenvik::spiceLabel(QStringLiteral("fa"), -1), QStringLiteral("بدون تندی"));
    EXPECT_EQ(brenvik::dishCount(QStringLiteral("en"), 1, QStringLiteral("need fixing")),
              QStringLiteral("1 dish need fixing"));
    // The suffix is appended as given; the number decides between "dish" and "dishes" and nothing
    // else.
    EXPECT_EQ(brenvik::dishCount(QStringLiteral("en"), 3, QStringLiteral("x")), QStringLiteral("3 dishes x"));
    EXPECT_EQ(brenvik::dishCount(QStringLiteral("faDigits"), 3, QStringLiteral("بدون عکس")),
              QStringLiteral("۳ غذا بدون عکس"));
    EXPECT_EQ(brenvik::fieldLabel(QStringLiteral("fa"), QStringLiteral("Dish name")),
              QStringLiteral("نام غذا"));
    // A label without a Persian twin comes back unchanged, so an owner's own field names still
    // show in a Persian menu.
    EXPECT_EQ(brenvik::fieldLabel(QStringLiteral("fa"), QStringLiteral("Chef's note")),
              QStringLiteral("Chef's note"));
    EXPECT_EQ(brenvik::fieldLabel(QStringLiteral("en"), QStringLiteral("Dish name")),
              QStringLiteral("Dish name"));
    EXPECT_EQ(brenvik::menuSeparator(QStringLiteral("fa")), QStringLiteral(" ، "));
}

// A role is found by field type, not by id. The price and picture pointers can be null when the
// table has no such field, so they are asserted before they are read.
TEST(MenuTable, RolesTakeTheFirstFieldOfEachTypeAndFlagsLeaveOutDietMarks) {
    const BusinessMenu menu = menuOf(kTable);
    const brenvik::MenuRoles roles = brenvik::MenuRoles::of(menu);
    EXPECT_EQ(roles.nameKey, QStringLiteral("name"));
    ASSERT_NE(roles.price, nullptr);
    EXPECT_EQ(roles.price->id, QStringLiteral("price"));
    ASSERT_NE(roles.picture, nullptr);
    ASSERT_EQ(roles.flags.size(), 1u); // "spicy" goes with a spice field, "vegan" is a diet mark
    EXPECT_EQ(roles.flags[0]->id, QStringLiteral("popular"));
    // A table with no "text" field falls back to the key "name"; a "longtext" field is not taken
    // as the name, even when it is the sole field.
    EXPECT_EQ(brenvik::MenuRoles::of(menuOf(R"([{"id":"title","type":"longtext"}])")).nameKey,
              QStringLiteral("name"));
}

// Expected groups are pairs of category and dish positions. The numbers are indexes into `items`,
// not dish ids: {1, 4} means the dishes with ids 2 and 5.
TEST(MenuTable, GroupsFollowTheOptionsThenFirstDishesAndSearchNameAndDescription) {
    struct Case {
        const char* name;
        const char* fields;
        const char* query;
        std::vector<std::pair<QString, std::vector<int>>> groups;
    };
    // " Specials " and "Specials" must fall into one group, which comes after the table's options
    // because it is not one of them. Naan has no category and lands in the group with the empty
    // key, at the end. No dish is a dessert, so that option gives no group.
    const char* const items = R"([
        {"id":1,"name":"Soup","category":"Starters"},
        {"id":2,"name":"Kebab","category":" Specials ","description":"grilled lamb"},
        {"id":3,"name":"Curry","category":"Mains"},
        {"id":4,"name":"Naan"},
        {"id":5,"name":"Lamb pie","category":"Specials"}])";
    // The search text is trimmed and compared without regard to case: "  LAMB " finds the Kebab
    // through its description "grilled lamb" and the Lamb pie through its name. Groups left
    // without a match are dropped from the result.
    const Case cases[] = {
        {"options first, unused option left out, blanks trimmed",
         kTable,
         "",
         {{QStringLiteral("Starters"), {0}},
          {QStringLiteral("Mains"), {2}},
          {QStringLiteral("Specials"), {1, 4}},
          {QString(), {3}}}},
        {"search in the description, any case", kTable, "  LAMB ", {{QStringLiteral("Specials"), {1, 4}}}},
        {"no category field: one group",
         R"([{"id":"name","type":"text"}])",
         "",
         {{QString(), {0, 1, 2, 3, 4}}}},
    };
    for (const Case& c : cases) {
        const BusinessMenu menu = menuOf(c.fields, items);
        const std::vector<brenvik::MenuGroup> groups = brenvik::groupMenu(menu, QString::fromLatin1(c.query));
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(groups.size(), c.groups.size()) << c.name;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i].key, c.groups[i].first) << c.name;
            EXPECT_EQ(groups[i].dishes, c.groups[i].second) << c.name;
        }
    }
}

// The four flags of DishGaps stand in the order picture, allergy, diets, allergy waiting for
// confirmation. Proposed facts set both the second and the fourth flag, because an unconfirmed
// answer still counts as a gap.
TEST(DishGaps, EachGapByTheDishsFactsAndTheExemptCategory) {
    // The two allergy texts differ in "confirmed" alone, so a difference in the expected gaps
    // comes from that flag.
    const char* const given = R"({"contains":["milk"],"none":false,"other":"","confirmed":true})";
    const char* const proposed = R"({"contains":["milk"],"none":false,"other":"","confirmed":false})";
    struct Case {
        const char* name;
        const char* fields;
        std::string dish;
        brenvik::DishGaps gaps;
    };
    // A fragment without braces: the cases put it inside their own object, after a picture or
    // alone, and add the closing brace themselves.
    const std::string facts = std::string(R"("allergy":)") + given + R"(,"diets":["vegan"])";
    const Case cases[] = {
        {"complete", kTable, R"({"photo":"unsplash:abc",)" + facts + "}", {}},
        {"blank picture", kTable, R"({"photo":"   ",)" + facts + "}", {true, false, false, false}},
        {"no picture field never lacks one", R"([{"id":"name","type":"text"}])", "{" + facts + "}", {}},
        {"nothing known", kTable, R"({"photo":"x"})", {false, true, true, false}},
        {"proposed facts wait",
         kTable,
         std::string(R"({"photo":"x","diets":["none"],"allergy":)") + proposed + "}",
         {false, true, false, true}},
        {"exempt category: only diets",
         kTable,
         R"({"photo":"x","allergy_check_exempt":true})",
         {false, false, true, false}},
        {"exempt and answered diets: nothing",
         kTable,
         R"({"photo":"x","allergy_check_exempt":true,"diets":["none"]})",
         {}},
    };
    // The menu supplies the table and no dishes; whether a picture can be missing at all depends
    // on the table having an image field.
    for (const Case& c : cases) {
        const BusinessMenu menu = menuOf(c.fields);
        EXPECT_EQ(brenvik::DishGaps::of(menu, Json::parse(c.dish)), c.gaps) << c.name;
    }
    // With the fourth flag set, the allergy line reads "to confirm" instead of saying the info is
    // missing. The lines come out as allergy, diet, picture, although the picture flag is first in
    // the struct.
    EXPECT_EQ(brenvik::gapTexts(QStringLiteral("en"), {true, true, true, true}),
              QStringList({QStringLiteral("Allergy info to confirm"), QStringLiteral("No diet info"),
                           QStringLiteral("No picture")}));
}

// DishGapCounts is ordered allergy, diets, picture, dishes with some gap, which is not the order
// of the DishGaps flags. Here the first two dishes are exempt from the allergy check but lack
// diets, and the third lacks nothing, which gives {0, 2, 0, 2}.
TEST(DishGapCounts, CountsAndTheBannerLines) {
    const BusinessMenu menu = menuOf(kTable, R"([
        {"id":1,"photo":"x","allergy_check_exempt":true},
        {"id":2,"photo":"x","allergy_check_exempt":true},
        {"id":3,"photo":"x","allergy_check_exempt":true,"diets":["none"]}])");
    const brenvik::DishGapCounts counts = brenvik::dishGapCountsOf(menu);
    EXPECT_EQ(counts, (brenvik::DishGapCounts{0, 2, 0, 2}));
    // With no allergy gaps the headline falls back to the number of dishes with a gap, the fourth
    // count. The detail line leaves out parts whose count is zero, here the pictures.
    EXPECT_EQ(brenvik::gapsHeadline(QStringLiteral("en"), counts), QStringLiteral("2 dishes need fixing"));
    EXPECT_EQ(brenvik::gapsDetail(QStringLiteral("en"), counts),
              QStringLiteral("2 dishes without diet info"));
    // Once the allergy count is above zero the headline is about allergy info, and the detail line
    // lists what remains. The 4 then appears in neither text.
    const brenvik::DishGapCounts mixed{1, 2, 3, 4};
    EXPECT_EQ(brenvik::gapsHeadline(QStringLiteral("en"), mixed), QStringLiteral("1 dish need allergy info"));
    EXPECT_EQ(brenvik::gapsDetail(QStringLiteral("en"), mixed),
              QStringLiteral("2 dishes without diet info · 3 dishes without a picture"));
}

// Each change returns new facts and leaves its input as it was, so `ticked` can be compared again
// after later changes were made from it.
TEST(DishDietaryChange, TicksNoneOtherAndDiets) {
    const AllergyInfo both =
        AllergyInfo::fromJson(Json::parse(R"({"contains":["milk"],"none":true,"confirmed":true})"));
    // Older facts holding both show both until the first change.
    EXPECT_TRUE(both.none);
    // One tick does four things: it adds the allergen, clears "none", drops the confirmation and
    // takes over the typed "other" text, trimmed. Eggs come before milk although they were ticked
    // later, so the list does not follow the order of ticking.
    const AllergyInfo ticked =
        brenvik::DishDietaryChange::allergen(both, Allergen::eggs, true, QStringLiteral(" kiwi "));
    EXPECT_EQ(ticked.contains, (std::vector<Allergen>{Allergen::eggs, Allergen::milk}));
    EXPECT_FALSE(ticked.none);
    EXPECT_FALSE(ticked.confirmed);
    EXPECT_EQ(ticked.other, "kiwi");
    const AllergyInfo none = brenvik::DishDietaryChange::none(ticked, true, QStringLiteral("kiwi"));
    EXPECT_TRUE(none.contains.empty());
    EXPECT_TRUE(none.none);
    // Taking "none" off does not bring back the allergens it cleared. The facts then hold no
    // answer, and problem() says so even though "kiwi" is passed as the other text.
    const AllergyInfo unticked = brenvik::DishDietaryChange::none(none, false, QStringLiteral("kiwi"));
    ASSERT_TRUE(unticked.problem());
    EXPECT_EQ(*unticked.problem(),
              "Allergy info: tick the allergens this dish contains, or “None of these 14”.");
    // Typing in the "other" field keeps the ticked allergens and cuts the text at 200: 250 letters
    // go in and 200 are stored.
    const AllergyInfo typed = brenvik::DishDietaryChange::other(ticked, QString(250, QLatin1Char('a')));
    EXPECT_EQ(typed.contains, ticked.contains);
    EXPECT_EQ(typed.other.size(), 200u);

    // The facts are the same unconfirmed ones in both calls; the second argument alone decides
    // whether the note shows.
    const AllergyInfo waiting =
        AllergyInfo::fromJson(Json::parse(R"({"contains":["milk"],"confirmed":false})"));
    EXPECT_TRUE(brenvik::DishDietaryChange::showsConfirmNote(waiting, false));
    EXPECT_FALSE(brenvik::DishDietaryChange::showsConfirmNote(waiting, true));

    // Vegan brings vegetarian with it, which is why one tick gives two diets.
    const DietInfo vegan = brenvik::DishDietaryChange::diet(DietInfo{}, Diet::vegan, true);
    EXPECT_EQ(vegan.diets, (std::vector<Diet>{Diet::vegetarian, Diet::vegan}));
    // Unticking vegetarian while vegan stays changes nothing shown.
    EXPECT_EQ(brenvik::DishDietaryChange::diet(vegan, Diet::vegetarian, false), vegan);
    // "No diet" is an answer of its own, an empty list with the flag set. It differs from
    // DietInfo{}, which means that nothing was answered.
    EXPECT_EQ(brenvik::DishDietaryChange::noDiet(true), (DietInfo{{}, true}));
}

// Limits and prices are kept in the group's Json while the owner types, so a half-typed or
// unreadable entry must survive there and not turn into a number.
TEST(DishOptionsEdit, LimitsPricesAndTypedText) {
    Json group = brenvik::DishOptionsEdit::newGroup();
    EXPECT_TRUE(QString::fromStdString(group["id"].get<std::string>()).startsWith(QLatin1Char('g')));
    EXPECT_NE(brenvik::DishOptionsEdit::newGroup()["id"], group["id"]);
    // Setting the minimum also sets "required": 2 makes the group required, and a Persian zero,
    // read as 0, makes it optional again.
    brenvik::DishOptionsEdit::setLimit(group, "min", QStringLiteral("2"));
    EXPECT_EQ(group["required"], true);
    brenvik::DishOptionsEdit::setLimit(group, "min", QStringLiteral("۰"));
    EXPECT_EQ(group["min"], 0);
    EXPECT_EQ(group["required"], false);
    // Text that is no number is stored as typed, so the stored limit can be a string and code
    // reading it must expect that.
    brenvik::DishOptionsEdit::setLimit(group, "max", QStringLiteral("two"));
    EXPECT_EQ(group["max"], "two");
    EXPECT_EQ(brenvik::DishOptionsEdit::limitText(Json::object(), "max"), QStringLiteral("0"));

    struct Price {
        const char* typed;
        Json stored;
        const char* shown;
    };
    // Prices are typed in pounds and stored as whole pence: "2.5" becomes 250 and is shown as
    // "2.50". Minus signs and Persian digits are read too, while "abc" stays a string and is shown
    // back unchanged.
    const Price prices[] = {
        {"2.5", 250, "2.50"}, {"-0.50", -50, "-0.50"}, {"۱٫۲۵", 125, "1.25"}, {"abc", "abc", "abc"}};
    for (const Price& p : prices) {
        Json choice = brenvik::DishOptionsEdit::newChoice();
        brenvik::DishOptionsEdit::setPrice(choice, QString::fromUtf8(p.typed));
        EXPECT_EQ(choice["price_delta_pence"], p.stored) << p.typed;
        EXPECT_EQ(brenvik::DishOptionsEdit::priceText(choice), QString::fromUtf8(p.shown)) << p.typed;
    }
    EXPECT_EQ(brenvik::DishOptionsEdit::priceText(Json::object()), QStringLiteral("0.00"));
}

// The list of ingredients to leave out is not stored by itself. It is written as choices of the
// group with the id "remove" and read back from those choices by removalNames().
TEST(DishOptionsEdit, LeaveOutIngredientsBecomeTheRemoveGroup) {
    QStringList list;
    // Entries are trimmed and compared without case, so "onion" is refused after " Onion ", and a
    // blank entry is refused as well.
    EXPECT_TRUE(brenvik::DishOptionsEdit::addLeaveOut(list, QStringLiteral(" Onion ")));
    EXPECT_FALSE(brenvik::DishOptionsEdit::addLeaveOut(list, QStringLiteral("onion")));
    EXPECT_FALSE(brenvik::DishOptionsEdit::addLeaveOut(list, QStringLiteral("  ")));
    EXPECT_TRUE(brenvik::DishOptionsEdit::addLeaveOut(list, QStringLiteral("BBQ sauce")));
    EXPECT_EQ(list, QStringList({QStringLiteral("Onion"), QStringLiteral("BBQ sauce")}));

    Json groups = Json::array({brenvik::DishOptionsEdit::newGroup()});
    // The group is added after the existing one and its maximum follows the list, 2 for two
    // ingredients, so a guest may leave out each of them.
    brenvik::DishOptionsEdit::setRemovals(groups, list, false);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[1]["id"], "remove");
    EXPECT_EQ(groups[1]["name"], "Leave out");
    EXPECT_EQ(groups[1]["max"], 2);
    EXPECT_EQ(groups[1]["choices"][0],
              Json::parse(R"({"id":"remove-1","name":"No onion","price_delta_pence":0})"));
    // "Onion" was lowercased after "No", but "BBQ sauce" keeps its capitals. Reading back
    // therefore gives "onion" and not the text first typed.
    EXPECT_EQ(groups[1]["choices"][1]["name"], "No BBQ sauce");
    EXPECT_EQ(brenvik::DishOptionsEdit::removalNames(groups),
              QStringList({QStringLiteral("onion"), QStringLiteral("BBQ sauce")}));

    // Persian keeps the name as it is after its own prefix, and the group keeps its place.
    groups.insert(groups.begin(), brenvik::DishOptionsEdit::newGroup());
    // After the insert the remove group is third, at index 2. Writing it again replaces its
    // choices at that place, and an empty list takes the whole group out, which leaves the two
    // ordinary groups.
    brenvik::DishOptionsEdit::setRemovals(groups, {QStringLiteral("پیاز")}, true);
    EXPECT_EQ(groups[2]["choices"][0]["name"], "بدون پیاز");
    EXPECT_EQ(brenvik::DishOptionsEdit::removalNames(groups), QStringList({QStringLiteral("پیاز")}));
    brenvik::DishOptionsEdit::setRemovals(groups, {}, false);
    EXPECT_EQ(groups.size(), 2u);

    // A dish takes at most 30 ingredients to leave out; the 31st is refused and the list stays as
    // it was.
    QStringList full;
    for (int i = 0; i < 30; ++i)
        full << QStringLiteral("Item %1").arg(i);
    EXPECT_FALSE(brenvik::DishOptionsEdit::addLeaveOut(full, QStringLiteral("One more")));
    EXPECT_EQ(full.size(), 30);
    // The remove group counts towards the limit of 20 groups: 19 ordinary ones still leave room,
    // and adding the remove group to them uses up the last place.
    Json twenty = Json::array();
    for (int i = 0; i < 19; ++i)
        twenty.push_back(brenvik::DishOptionsEdit::newGroup());
    EXPECT_TRUE(brenvik::DishOptionsEdit::canAddGroup(twenty));
    brenvik::DishOptionsEdit::setRemovals(twenty, {QStringLiteral("Onion")}, false);
    EXPECT_FALSE(brenvik::DishOptionsEdit::canAddGroup(twenty));
}

TEST(DishEditorRules, ValueTextKindsAndDelete) {
    EXPECT_EQ(brenvik::valueText(Json(8.5)), QStringLiteral("8.50"));
    EXPECT_EQ(brenvik::valueText(Json(8)), QStringLiteral("8"));
    EXPECT_EQ(brenvik::valueText(Json(8.0)), QStringLiteral("8"));
    EXPECT_EQ(brenvik::valueText(Json()), QString());
    EXPECT_EQ(brenvik::dishFieldKind(QStringLiteral("date")), brenvik::DishFieldKind::readOnly);
    EXPECT_EQ(brenvik::dishFieldKind(QStringLiteral("longtext")), brenvik::DishFieldKind::text);
    // An id counts only when it is a number. The text "7" and a missing id both give no id, the
    // same as for a dish not yet saved.
    EXPECT_EQ(brenvik::dishId(Json::parse(R"({"id":7})")), 7);
    EXPECT_FALSE(brenvik::dishId(Json::parse(R"({"id":"7"})")));
    EXPECT_FALSE(brenvik::dishId(Json::object()));
}

// The cases follow the order of the checks: required fields, number format, allergy answer, option
// groups. The first failure ends the save with its message, so each later case has to satisfy the
// checks before it.
TEST(DishEditorRules, SaveChecksInOrderAndSendsOnlyEditableFieldsAndFacts) {
    const BusinessMenu menu = menuOf(kTable);
    const AllergyInfo allergy = AllergyInfo::make({}, true, "", false);
    const DietInfo diets{{}, true};
    // The stored dish holds one value of each kind that must be told apart: editable fields, the
    // date the editor cannot change, the old diet mark "vegan", and "extra", which is not in the
    // table.
    const Json stored = Json::parse(
        R"({"id":4,"name":"Old","price":8.5,"spicy":true,"heat":2,"made":"2026-01-02","vegan":true,"extra":"x"})");
    struct Case {
        const char* name;
        QHash<QString, QString> typed;
        AllergyInfo allergy;
        Json groups;
        std::optional<QString> error;
    };
    // The first case fails although the stored dish has a price of 8.5: a text or money field
    // missing from `typed` counts as emptied, not as unchanged. In the last case "£ ۸٫۵" loses its
    // sign and space, its Persian digits are read, and 8.5 is saved.
    const Case cases[] = {
        {"required money left empty: the required message",
         {{QStringLiteral("name"), QStringLiteral("Soup")}},
         allergy,
         Json::array(),
         QStringLiteral("Price is needed.")},
        {"letters in money: the number message",
         {{QStringLiteral("name"), QStringLiteral("Soup")},
          {QStringLiteral("price"), QStringLiteral("cheap")}},
         allergy,
         Json::array(),
         QStringLiteral("Price: type a number, e.g. 8.50")},
        {"no allergy answer",
         {{QStringLiteral("name"), QStringLiteral("Soup")}, {QStringLiteral("price"), QStringLiteral("4")}},
         AllergyInfo{},
         Json::array(),
         QStringLiteral("Allergy info: tick the allergens this dish contains, or “None of these 14”.")},
        {"a new group saved unchanged",
         {{QStringLiteral("name"), QStringLiteral("Soup")}, {QStringLiteral("price"), QStringLiteral("4")}},
         allergy,
         Json::array({brenvik::DishOptionsEdit::newGroup()}),
         QStringLiteral("Check option names, minimum/maximum choices and price changes.")},
        {"saved",
         {{QStringLiteral("name"), QStringLiteral(" Soup ")},
          {QStringLiteral("price"), QStringLiteral("£ ۸٫۵")}},
         allergy,
         Json::array(),
         std::nullopt},
    };
    for (const Case& c : cases) {
        const brenvik::DishSave save =
            brenvik::buildDishSave(QStringLiteral("en"), menu, stored, c.typed, c.allergy, diets, c.groups);
        EXPECT_EQ(save.error, c.error) << c.name;
        // The values are checked for the accepted case alone; a refused save is judged by its
        // message.
        if (!c.error) {
            EXPECT_EQ(save.values["name"], "Soup");
            EXPECT_EQ(save.values["price"], 8.5);
            // Untyped fields go back as stored, the unknown-type one too; non-fields and diet marks do not.
            EXPECT_EQ(save.values["spicy"], true);
            EXPECT_EQ(save.values["heat"], 2);
            EXPECT_EQ(save.values["made"], "2026-01-02");
            EXPECT_FALSE(save.values.contains("extra"));
            EXPECT_FALSE(save.values.contains("vegan"));
            EXPECT_FALSE(save.values.contains("id"));
            EXPECT_EQ(save.values["diets"], Json::parse(R"(["none"])"));
            EXPECT_EQ(save.values["option_groups"], Json::array());
        }
    }
    // The name is typed and the price is not, so the required check fails again, now with the
    // whole sentence and the field label in Persian.
    const brenvik::DishSave persian = brenvik::buildDishSave(QStringLiteral("fa"), menu, stored,
                                                             {{QStringLiteral("name"), QStringLiteral("x")}},
                                                             allergy, diets, Json::array());
    EXPECT_EQ(persian.error, QStringLiteral("لطفاً قیمت را وارد کنید."));
}

// Saving counts as confirming while the facts wait for confirmation and nothing in the editor
// differs from the stored dish. The typed "8.50" equals the stored 8.5, so prices are not compared
// as text.
TEST(DishEditorRules, ConfirmingTitlesAndSaveLabels) {
    const BusinessMenu menu = menuOf(kTable);
    const Json dish = Json::parse(
        R"({"id":4,"name":"Soup","price":8.5,"allergy":{"contains":["milk"],"confirmed":false},"diets":["vegan"]})");
    const harlune::DishDietary read = harlune::DishDietary::fromJson(dish);
    QHash<QString, QString> typed{{QStringLiteral("name"), QStringLiteral("Soup")},
                                  {QStringLiteral("price"), QStringLiteral("8.50")}};
    EXPECT_TRUE(brenvik::dishConfirming(menu, dish, typed, read.allergy, read.diets));
    // A changed allergen or, below, a changed name turns the confirmation into an ordinary save.
    const AllergyInfo changed =
        brenvik::DishDietaryChange::allergen(read.allergy, Allergen::eggs, true, QString());
    EXPECT_FALSE(brenvik::dishConfirming(menu, dish, typed, changed, read.diets));
    typed[QStringLiteral("name")] = QStringLiteral("Soup!");
    EXPECT_FALSE(brenvik::dishConfirming(menu, dish, typed, read.allergy, read.diets));

    // DishStep holds the place in the walk and its length. At {1, 3} another dish follows and the
    // label says "next"; at {3, 3} it does not. While a save runs, "Saving…" takes the place of
    // these labels.
    EXPECT_EQ(brenvik::dishSaveLabel(QStringLiteral("en"), false, true, brenvik::DishStep{1, 3}),
              QStringLiteral("Confirm & next"));
    EXPECT_EQ(brenvik::dishSaveLabel(QStringLiteral("en"), false, false, brenvik::DishStep{1, 3}),
              QStringLiteral("Save & next"));
    EXPECT_EQ(brenvik::dishSaveLabel(QStringLiteral("en"), false, true, brenvik::DishStep{3, 3}),
              QStringLiteral("Confirm"));
    EXPECT_EQ(brenvik::dishSaveLabel(QStringLiteral("en"), true, true, std::nullopt),
              QStringLiteral("Saving…"));
    EXPECT_EQ(brenvik::dishEditorTitle(QStringLiteral("en"), true, brenvik::DishStep{2, 5}),
              QStringLiteral("Check dish 2 of 5"));
    EXPECT_EQ(brenvik::dishEditorTitle(QStringLiteral("faDigits"), true, brenvik::DishStep{2, 5}),
              QStringLiteral("بررسی غذای ۲ از ۵"));
    EXPECT_EQ(brenvik::dishEditorTitle(QStringLiteral("en"), false, std::nullopt),
              QStringLiteral("Add a dish"));
}

} // namespace

namespace {

// The first dish has a wrong type in nearly each value and the second mixes good and bad ones.
// Readable parts must still show: the number 42 becomes a title, a heat of 2.9 counts as level 2,
// and "vegan" is accompanied by a 3 in the diets.
TEST(MenuBadInput, WrongTypedValuesShowWhatCanBeShownAndBreakNothing) {
    const BusinessMenu menu = menuOf(kTable, R"([
        {"id":"7","name":42,"category":{"x":1},"price":"8.50","heat":"hot","photo":17,
         "allergy":"milk","diets":5,"option_groups":"none","popular":"yes","allergy_check_exempt":"true"},
        {"id":8.0,"name":null,"price":true,"heat":2.9,"allergy":[],"diets":["vegan", 3]}])");
    brenvik::MenuScreenState state;
    state.take(menu);
    // rows() gives the general item model, so the test casts it to reach the row structs. Row 0 is
    // the group header, and the two dishes are rows 1 and 2.
    const auto& rows = static_cast<brenvik::MenuRowsModel*>(state.rows())->rows();
    ASSERT_EQ(rows.size(), 3u); // one group ("Other"): an object is no category
    EXPECT_EQ(rows[1].title, QStringLiteral("42"));
    EXPECT_EQ(rows[1].price, QString()); // a price stored as text shows none
    EXPECT_EQ(rows[1].photo, QString());
    EXPECT_EQ(rows[2].price, QString());
    EXPECT_TRUE(rows[2].tags.startsWith(QStringLiteral("🌶🌶 Medium")));
    // Every gap counts: wrong-typed facts are no facts, a text "true" is no exemption.
    EXPECT_EQ(state.view().value(QStringLiteral("gapsAny")).toLongLong(), 2);

    // Text that is not Json leaves the editor not ready and without a delete button. A valid menu
    // and dish given later to the same state make it ready.
    brenvik::DishEditorState editor;
    editor.setMenuJson(QStringLiteral("not json"));
    editor.setDishJson(QStringLiteral("{broken"));
    EXPECT_FALSE(editor.view().value(QStringLiteral("ready")).toBool());
    EXPECT_FALSE(editor.view().value(QStringLiteral("canDelete")).toBool());
    editor.setMenuJson(
        QString::fromStdString(Json{{"fields", Json::parse(kTable)}, {"items", Json::array()}}.dump()));
    editor.setDishJson(QStringLiteral(R"({"id":"7","name":42,"option_groups":"none","made":{"d":1}})"));
    EXPECT_TRUE(editor.view().value(QStringLiteral("ready")).toBool());
    // An id that is not a number: no take-off.
    EXPECT_FALSE(editor.view().value(QStringLiteral("canDelete")).toBool());
    EXPECT_TRUE(editor.optionGroups().empty());
}

// Five seconds is a wide bound, meant to catch work that grows with the square of the dish count
// and not small slowdowns.
TEST(MenuBadInput, FiveThousandDishesAreListedAndSearchedWithoutAHang) {
    Json items = Json::array();
    for (int i = 0; i < 5000; ++i)
        items.push_back(Json{{"id", i + 1},
                             {"name", "Dish " + std::to_string(i)},
                             {"category", i % 2 ? "Mains" : "Starters"},
                             {"price", 5}});
    const BusinessMenu menu = BusinessMenu::fromJson(Json{{"fields", Json::parse(kTable)}, {"items", items}});
    brenvik::MenuScreenState state;
    const auto started = std::chrono::steady_clock::now();
    state.take(menu);
    state.setSearch(QStringLiteral("dish 4999"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    // 5000 dishes plus the headers of "Starters" and "Mains" make 5002 rows. The search leaves
    // that number alone and only marks rows as shown or hidden; "dish 4999" matches one name.
    EXPECT_EQ(state.rows()->rowCount(), 5002);
    int shown = 0;
    for (const auto& row : static_cast<brenvik::MenuRowsModel*>(state.rows())->rows())
        shown += !row.header && row.shown ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

} // namespace
