/*
 * Checks MenuDietary against a small stored menu: finding a dish by id or name, turning a JSON
 * answer into a DishAnswer, checking its facts, saving them and listing the dishes with gaps. A
 * test builds AppData from one of the layout strings and runs the tasks to their end with runTask,
 * or takes the text of a refusal with refusalOf. The fixture stores the rows first, and their
 * order fixes the ids that the expectations quote. Saved facts go from answerFor into save and are
 * then read back as JSON with stored.
 */
#include "harlune_apps/order_apps/menu_dietary.h"

#include "harlune_apps/app_data/tests/app_data_fixture.h"

#include <gtest/gtest.h>

namespace harlune::testing::menu_dietary_test {
namespace {

using platform::testing::runTask;

// A menu with an allergens text, the three diet ticks and a photo.
constexpr char kFullMenu[] = R"({"name": "Spice Hut", "tables": [
  {"id": "notes", "title": "Notes", "fields": [{"id": "text", "label": "Text", "type": "text"}]},
  {"id": "menu", "title": "Menu", "fields": [
     {"id": "name", "label": "Dish", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"},
     {"id": "allergens", "label": "Allergens", "type": "text"},
     {"id": "vegetarian", "label": "Vegetarian", "type": "yesno"},
     {"id": "vegan", "label": "Vegan", "type": "yesno"},
     {"id": "gluten_free", "label": "Gluten free", "type": "yesno"},
     {"id": "photo", "label": "Photo", "type": "image"}]}]})";

// The same menu with only a name and a price.
constexpr char kPlainMenu[] = R"({"name": "Spice Hut", "tables": [
  {"id": "notes", "title": "Notes", "fields": [{"id": "text", "label": "Text", "type": "text"}]},
  {"id": "menu", "title": "Menu", "fields": [
     {"id": "name", "label": "Dish", "type": "text"}, {"id": "price", "label": "Price", "type": "money"}]}]})";

// Has no table with the id "menu", so a dish lookup has nothing to search and must be refused with
// the app's name.
constexpr char kNoMenu[] = R"({"name": "Fade Barbers", "tables": [
  {"id": "services", "title": "Services", "fields": [{"id": "name", "label": "Name", "type": "text"}]}]})";

const QString kMenu = QStringLiteral("menu");

// Notes and dishes share the app_rows table and its ids, so the eleven notes take 1 to 11 and the
// dishes take 12 to 16. Storing one more row before the curry would shift the ids written as plain
// numbers in the tests.
class MenuDietaryTest : public AppDataTest {
protected:
    void SetUp() override {
        AppDataTest::SetUp();
        // Notes first, so the curry is dish 12.
        for (int i = 0; i < 11; ++i)
            store(QStringLiteral("notes"), {{"text", "note"}});
        // The ids follow from the order of these calls: curry 12, large 13, soup 14, naan 15,
        // naan2 16.
        curry = store(kMenu, {{"name", "Chicken curry"}, {"price", 9}});
        // Holds the curry's whole name, so "chicken curry" fits both rows and only an exact match
        // that is tried before partial ones can settle on dish 12.
        large = store(kMenu, {{"name", "Chicken curry (large)"}, {"price", 12}});
        soup = store(kMenu, {{"name", "Lentil soup"}, {"price", 5}});
        naan = store(kMenu, {{"name", "Naan"}, {"price", 2}});
        // Differs from the row above only in blanks and letter case. Names are compared without
        // either, so "Naan" matches both exactly and neither may be picked.
        naan2 = store(kMenu, {{"name", " naan "}, {"price", 2}});
    }

    qint64 curry = 0, large = 0, soup = 0, naan = 0, naan2 = 0;
};

TEST_F(MenuDietaryTest, FindsADishByIdOrByAName) {
    // The cases below use plain numbers for ids, so a change in the fixture's rows stops the test
    // here rather than in many confusing mismatches.
    ASSERT_EQ(curry, 12);
    AppData data = dataOf(kFullMenu);
    MenuDietary dietary(data);
    // A case sets either dish or refusal. Numbers and numeric text are taken as ids, and a
    // fraction is cut off, so 12.7 finds dish 12. Other text is tried as a whole name and then as
    // part of one. More than one hit at either step is refused with the candidates listed, their
    // names as stored, blanks included.
    const struct {
        const char* name;
        Json reference;
        std::optional<qint64> dish;
        QString refusal;
    } cases[] = {
        {"number", 12, 12, {}},
        {"number with a fraction", 12.7, 12, {}},
        {"text between blanks", " 12 ", 12, {}},
        {"missing id", 99, std::nullopt, QStringLiteral("There is no dish with id 99.")},
        {"missing id as text", "99", std::nullopt, QStringLiteral("There is no dish with id 99.")},
        {"exact name in other letters", "CHICKEN curry", 12, {}},
        {"exact name wins over a partial one", "chicken curry", 12, {}},
        {"one partial match", "large", 13, {}},
        {"partial match", "soup", 14, {}},
        {"several partial matches", "chicken", std::nullopt,
         QStringLiteral("More than one dish matches \"chicken\": Chicken curry (id 12), Chicken curry "
                        "(large) (id 13).")},
        {"several exact matches", "Naan", std::nullopt,
         QStringLiteral("More than one dish matches \"Naan\": Naan (id 15),  naan  (id 16).")},
        {"no match", "pizza", std::nullopt, QStringLiteral("No dish on the menu matches \"pizza\".")},
        {"blank", "  ", std::nullopt, QStringLiteral("Say which dish (its id or name).")},
        {"nothing", nullptr, std::nullopt, QStringLiteral("Say which dish (its id or name).")},
    };
    for (const auto& c : cases) {
        if (c.dish) {
            const Json found = runTask(dietary.findDish(c.reference));
            EXPECT_EQ(found["id"], *c.dish) << c.name;
        } else {
            EXPECT_EQ(refusalOf(dietary.findDish(c.reference)), c.refusal) << c.name;
        }
    }
    // Even an id that exists among the stored rows is refused here, because the layout decides
    // whether there is a menu at all.
    AppData barbers = dataOf(kNoMenu);
    MenuDietary noMenu(barbers);
    EXPECT_EQ(refusalOf(noMenu.findDish(12)), QStringLiteral("Fade Barbers has no menu."));
}

TEST_F(MenuDietaryTest, ReadsAnAnswerOnlyWithKnownAllergensAndOfferedDiets) {
    AppData data = dataOf(kFullMenu);
    MenuDietary dietary(data);
    // The shared tail of each allergen refusal. It spells out the 14 accepted keys in a fixed
    // order, so a new or renamed key has to be changed here too.
    const QString allergens = QStringLiteral(". They are celery, gluten, crustaceans, eggs, fish, lupin, "
                                             "milk, molluscs, mustard, nuts, peanuts, sesame, "
                                             "soya, sulphites; anything else goes in other.");
    const QString diets =
        QStringLiteral(". They are vegetarian, vegan, gluten_free, dairy_free, halal, kosher, or none.");
    // The checks run in a fixed order: dish, then allergens, then diets. An answer with several
    // faults reports only the first kind, but names each wrong key of that kind: of "dairy",
    // "milk" and "nuts?" the message lists "dairy, nuts?".
    const struct {
        const char* name;
        Json answer;
        QString refusal;
    } refusals[] = {
        {"dairy is no allergen key",
         {{"dish", 12}, {"contains", {"dairy", "milk", "nuts?"}}},
         QStringLiteral("Not one of the 14 allergens: dairy, nuts?") + allergens},
        {"None with a capital",
         {{"dish", 12}, {"diets", {"None"}}},
         QStringLiteral("Unknown diet: None") + diets},
        {"a diet not offered",
         {{"dish", 12}, {"diets", {"vegan", "pescatarian"}}},
         QStringLiteral("Unknown diet: pescatarian") + diets},
        {"the dish is found first",
         {{"dish", "pizza"}, {"contains", {"dairy"}}},
         QStringLiteral("No dish on the menu matches \"pizza\".")},
        {"allergens before diets",
         {{"dish", 12}, {"contains", {"dairy"}}, {"diets", {"None"}}},
         QStringLiteral("Not one of the 14 allergens: dairy") + allergens},
    };
    for (const auto& c : refusals)
        EXPECT_EQ(refusalOf(dietary.answerFor(c.answer)), c.refusal) << c.name;

    // Loosely written keys are still understood: "Milk " is read as milk, "Gluten-free" and "
    // dairy free" as gluten_free and dairy_free. The dish may come under "id" as text with blanks
    // around it.
    const DishAnswer read = runTask(dietary.answerFor({{"id", " 12 "},
                                                       {"contains", {"Milk ", "celery"}},
                                                       {"other", "coriander"},
                                                       {"diets", {"Gluten-free", " dairy free"}},
                                                       {"suggested", true}}));
    // The answer named milk before celery and the expected value has them the other way round, so
    // the order in which allergens are given must not matter.
    EXPECT_EQ(read, (DishAnswer{.id = 12,
                                .name = QStringLiteral("Chicken curry"),
                                .allergy = AllergyInfo::make({Allergen::celery, Allergen::milk}, false,
                                                             "coriander", false),
                                .diets = DietInfo{{Diet::glutenFree, Diet::dairyFree}, false},
                                .suggested = true}));

    // "dish" wins over "id" when both are there, hence 13. The suggested flag comes as the text
    // "true" rather than a boolean and must not count.
    const DishAnswer none = runTask(dietary.answerFor(
        {{"dish", 13}, {"id", 12}, {"none", true}, {"diets", {"none"}}, {"suggested", "true"}}));
    EXPECT_EQ(none.id, 13);
    EXPECT_TRUE(none.allergy.none);
    // An explicit "none" is an answer in itself: no diets, with the none flag set. It differs from
    // giving no diets.
    EXPECT_EQ(none.diets, (DietInfo{{}, true}));
    EXPECT_FALSE(none.suggested);

    // "name" is used when neither "dish" nor "id" is there. The text "yes" does not set none, and
    // an empty diets list reads as no diet answer, so the result is nullopt and not an empty
    // DietInfo.
    const DishAnswer byName =
        runTask(dietary.answerFor({{"name", "large"}, {"none", "yes"}, {"diets", Json::array()}}));
    EXPECT_EQ(byName.id, 13);
    EXPECT_FALSE(byName.allergy.none);
    EXPECT_EQ(byName.diets, std::nullopt);
}

TEST_F(MenuDietaryTest, ChecksTheFactsOfAnAnswer) {
    // A problem of nullopt means the facts may be saved. Missing diets are fine, but allergy facts
    // are required, and free text in other ("a little") does not replace a ticked allergen or
    // none. Ticking none together with a real choice is a contradiction, for allergens as for
    // diets.
    const struct {
        const char* name;
        AllergyInfo allergy;
        std::optional<DietInfo> diets;
        std::optional<std::string> problem;
    } cases[] = {
        {"complete", AllergyInfo::make({Allergen::milk}, false, "", false),
         DietInfo{{Diet::vegetarian}, false}, std::nullopt},
        {"no diets given", AllergyInfo::make({}, true, "", false), std::nullopt, std::nullopt},
        {"no allergy facts", AllergyInfo::make({}, false, "a little", false), DietInfo{{Diet::vegan}, false},
         "Allergy info: tick the allergens this dish contains, or \u201cNone of these 14\u201d."},
        {"none and an allergen", AllergyInfo::make({Allergen::eggs}, true, "", false), std::nullopt,
         "Tick the allergens it contains, or \u201cNone of these 14\u201d: not both."},
        {"diets and none of them", AllergyInfo::make({}, true, "", false), DietInfo{{Diet::vegan}, true},
         "Choose the diets it suits, or \u201cNone of these\u201d: not both."},
    };
    for (const auto& c : cases) {
        const DishAnswer answer{
            .id = 12, .name = QStringLiteral("Chicken curry"), .allergy = c.allergy, .diets = c.diets};
        // Called on the class without an object or AppData, so the check looks only at the answer
        // and never at the stored dish.
        EXPECT_EQ(MenuDietary::check(answer), c.problem) << c.name;
    }
}

TEST_F(MenuDietaryTest, SavesTheFactsWithTheVisibleFieldsFollowing) {
    AppData data = dataOf(kFullMenu);
    // Leaves traces that the save has to clear: a pending _menu_review and a vegan tick. The value
    // goes through json('true') so that it is stored as a JSON boolean and not as text.
    db->execute(
        QStringLiteral("UPDATE app_rows SET data = json_set(data, '$._menu_review', json('{\"at\":1}'), "
                       "'$.vegan', json('true')) WHERE id = ?"),
        {curry});
    MenuDietary dietary(data);
    runTask(dietary.save(runTask(
        dietary.answerFor({{"dish", 12}, {"contains", {"milk", "nuts"}}, {"diets", {"vegetarian"}}}))));
    const Json saved = stored(curry);
    // The visible text uses labels rather than keys, so nuts becomes "Tree nuts".
    EXPECT_EQ(saved["allergens"], "Milk, Tree nuts");
    EXPECT_EQ(saved["vegetarian"], true);
    // The tick was true before the save. It turns false because the new diets hold only
    // vegetarian, so ticks are rewritten in both directions and not just added.
    EXPECT_EQ(saved["vegan"], false);
    EXPECT_EQ(saved["gluten_free"], false);
    EXPECT_EQ(saved["_allergy"], (Json{{"contains", {"milk", "nuts"}},
                                       {"none", false},
                                       {"other", ""},
                                       {"confirmed", true},
                                       {"state", "given"}}));
    EXPECT_EQ(saved["_diets"], Json::array({"vegetarian"}));
    EXPECT_FALSE(saved.contains("_menu_review"));

    // Without diets the dish keeps its own, and "none" goes with no allergen.
    runTask(dietary.save(runTask(dietary.answerFor({{"dish", 12}, {"none", true}}))));
    // Read again after the second save, which gave no diets: _diets and its tick stay, while the
    // allergy facts and their visible text are replaced.
    const Json kept = stored(curry);
    EXPECT_EQ(kept["_diets"], Json::array({"vegetarian"}));
    EXPECT_EQ(kept["vegetarian"], true);
    EXPECT_EQ(kept["allergens"], "None of the 14 allergens");
    EXPECT_EQ(kept["_allergy"]["none"], true);
}

TEST_F(MenuDietaryTest, SavesOnlyTheFactsWhereTheMenuHasNoSuchFields) {
    AppData data = dataOf(kPlainMenu);
    MenuDietary dietary(data);
    runTask(
        dietary.save(runTask(dietary.answerFor({{"dish", "soup"}, {"none", true}, {"diets", {"vegan"}}}))));
    // Compares the whole row, so an added allergens text or diet tick would fail the test. Vegan
    // brings vegetarian with it: the answer named one diet and two are stored.
    EXPECT_EQ(stored(soup), (Json{{"name", "Lentil soup"},
                                  {"price", 5},
                                  {"_allergy",
                                   {{"contains", Json::array()},
                                    {"none", true},
                                    {"other", ""},
                                    {"confirmed", true},
                                    {"state", "given"}}},
                                  {"_diets", {"vegetarian", "vegan"}}}));
}

TEST_F(MenuDietaryTest, RefusesToSaveFactsWithAProblemOrForAMissingDish) {
    AppData data = dataOf(kFullMenu);
    MenuDietary dietary(data);
    const Json before = stored(curry);
    // Reading an answer without any facts succeeds. The refusal comes only when it is saved, with
    // the dish's name put before the problem.
    const DishAnswer empty = runTask(dietary.answerFor({{"dish", 12}}));
    EXPECT_EQ(
        refusalOf(dietary.save(empty)),
        QStringLiteral(
            "Chicken curry: Allergy info: tick the allergens this dish contains, or “None of these 14”."));
    // A refused save must leave the row exactly as it was.
    EXPECT_EQ(stored(curry), before);
    // Starts from an answer that could be saved and then changes only the id, so the refusal has
    // to come from the lookup that save makes itself.
    DishAnswer gone = runTask(dietary.answerFor({{"dish", 12}, {"none", true}}));
    gone.id = 99;
    EXPECT_EQ(refusalOf(dietary.save(gone)), QStringLiteral("There is no dish with id 99."));
}

TEST_F(MenuDietaryTest, ListsTheDishesWithGapsFirst) {
    AppData data = dataOf(kFullMenu);
    // Clears the fixture's dishes, so the four stored below are the whole list.
    db->execute(QStringLiteral("DELETE FROM app_rows WHERE tbl = 'menu'"));
    // The two allergy facts differ only in confirmed, which decides whether a dish still needs
    // attention.
    const Json given = {{"contains", {"milk"}}, {"none", false}, {"other", ""}, {"confirmed", true}};
    const Json proposed = {{"contains", {"milk"}}, {"none", false}, {"other", ""}, {"confirmed", false}};
    // A photo of blanks counts as no picture.
    const qint64 noPhoto = store(
        kMenu, {{"name", "A"}, {"price", 1}, {"photo", " "}, {"_allergy", given}, {"_diets", {"vegan"}}});
    // Diets of "none" count as given, so this dish has no gaps.
    const qint64 done = store(
        kMenu,
        {{"name", "B"}, {"price", 1}, {"photo", "/files/b.jpg"}, {"_allergy", given}, {"_diets", {"none"}}});
    const qint64 toConfirm = store(kMenu, {{"name", "C"},
                                           {"price", 1},
                                           {"photo", "/files/c.jpg"},
                                           {"_allergy", proposed},
                                           {"_diets", {"vegan"}}});
    const qint64 nothing = store(kMenu, {{"name", "D"}, {"price", 1}, {"photo", "/files/d.jpg"}});
    MenuDietary dietary(data);
    const std::vector<MenuDietary::DishWithGaps> dishes = runTask(dietary.gaps());
    ASSERT_EQ(dishes.size(), 4u);
    // Dishes with gaps come first and keep the order in which they were stored, then the complete
    // ones. Stored as A, B, C, D they are listed as A, C, D, B. Unconfirmed facts raise both
    // needsAllergyInfo and allergyToConfirm.
    const struct {
        qint64 id;
        DishGaps gaps;
    } expected[] = {
        {noPhoto, {.noPicture = true}},
        {toConfirm, {.needsAllergyInfo = true, .allergyToConfirm = true}},
        {nothing, {.needsAllergyInfo = true, .noDietInfo = true}},
        {done, {}},
    };
    for (std::size_t i = 0; i < dishes.size(); ++i) {
        EXPECT_EQ(dishes[i].row["id"], expected[i].id) << i;
        EXPECT_EQ(dishes[i].gaps, expected[i].gaps) << i;
    }

    // The same rows read through a layout without an image field: a missing picture is no gap
    // there, not even for the dish whose blank photo counted above.
    AppData plain = dataOf(kPlainMenu);
    MenuDietary noPictures(plain);
    for (const MenuDietary::DishWithGaps& dish : runTask(noPictures.gaps()))
        EXPECT_FALSE(dish.gaps.noPicture);
}

} // namespace
} // namespace harlune::testing::menu_dietary_test
