/*
 * Drives the three menu tools by name through the fixture's call and refusal, on a restaurant
 * layout with dishes the tests store themselves. A change leaves three traces, which the tests
 * read back together: the dish's row, a line in the audit log and a run of the onSiteChanged hook.
 * A refusal or a preview must leave none of them. Saving dietary facts takes two steps, a preview
 * that ends in a question and then the same call with confirm set to true, while taking a dish off
 * the menu happens at once. One test goes to MenuTools::saveAll directly to see that a failing
 * list changes nothing.
 */
#include "harlune_apps/owner_tools/menu_tools.h"
#include "harlune_apps/owner_tools/tests/owner_layouts.h"
#include "harlune_apps/owner_tools/tests/owner_tools_fixture.h"
#include "harlune_model/apps/dietary.h"

#include <gtest/gtest.h>

namespace harlune::testing::menu_tools_test {
namespace {

// The apostrophe is the typographic one. Answers are compared exactly, so a plain ' here would
// fail the tests that build on this name.
const QString kSite = QStringLiteral("Rosa’s Kitchen");

// Builds the value of a dish's "_allergy" field in its stored form. An empty list with none set to
// true is a full answer too: the dish has none of the 14.
Json givenAllergy(std::vector<Allergen> contains, bool none) {
    return AllergyInfo::make(std::move(contains), none, "", true).toJson();
}

class MenuToolsTest : public OwnerToolsTest {
protected:
    // GoogleTest makes a new fixture object and calls this for each test, so the counter starts at
    // 0 and the hook is in place before the first tool call.
    void SetUp() override {
        OwnerToolsTest::SetUp();
        useLayout(restaurantLayout());
        server->hooks.onSiteChanged = [this] { ++changedTimes; };
    }
    // Stores a dish and gives its id. The values are merged over the defaults, so a category given
    // by the test replaces "Mains". Allergy info, diets and picture have no default: a dish made
    // with just a name has all three gaps.
    qint64 dish(Json values) {
        Json row = Json{{"price", 9.5}, {"category", "Mains"}};
        row.update(values);
        return store(QStringLiteral("menu"), row);
    }
    // A dish with allergens, diets and a picture.
    qint64 completeDish(const char* name, const char* category = "Mains") {
        // Goes through dish, so it shares the default price. Take away one of the last three
        // fields and menu_needs_fixing would list the dish.
        return dish(Json{{"name", name},
                         {"category", category},
                         {"photo", "/files/dish.jpg"},
                         {"_allergy", givenAllergy({Allergen::milk}, false)},
                         {"_diets", {"vegetarian"}}});
    }
    // The expected question comes from the same function the tools' answers are compared with, so
    // these tests fix its place and the action in it, not its wording.
    QString askFor(const QString& action) { return OwnerTools::askFirst(action); }

    // How often the hook ran in this test. It tells a saved change from a preview or refusal, and
    // one save of many dishes from many saves.
    int changedTimes = 0;
};

// Starts with a menu where nothing is missing, then adds three dishes with different gaps. The
// complete Tiramisu stays in the total (3 of 4) but gets no line of its own.
TEST_F(MenuToolsTest, NeedsFixingListsEachDishWithItsGapsAndWhatTheBusinessWrote) {
    completeDish("Tiramisu");
    EXPECT_EQ(call("menu_needs_fixing"), QStringLiteral("Nothing to fix: every dish of ") + kSite +
                                             QStringLiteral(" has its allergy info, diets and a picture."));
    // Lacks all three facts. The spaces around the description are trimmed in the answer, and the
    // older free text in "allergens" is shown as something to confirm, not counted as allergy
    // info.
    const qint64 pizza = dish(Json{{"name", "Margherita"},
                                   {"description", "  Tomato and mozzarella "},
                                   {"allergens", "Contains milk and wheat"}});
    // Just "vegan" is stored, yet the answer says "Vegetarian, Vegan", because a vegan dish is
    // vegetarian as well.
    const qint64 salad = dish(Json{{"name", "Salad"}, {"photo", "/files/salad.jpg"}, {"_diets", {"vegan"}}});
    // A blank description is left out of the line. The diets value "none" is an answer, so this
    // dish lacks only its picture.
    const qint64 chips = dish(Json{
        {"name", "Chips"}, {"description", " "}, {"_allergy", givenAllergy({}, true)}, {"_diets", {"none"}}});
    // The expected reading is made by the parser itself, so a change in how it sums up text
    // doesn't break this test.
    const QString readAs =
        QString::fromStdString(AllergyInfo::fromText(std::string_view("Contains milk and wheat")).summary());
    // The counts are per gap, so they can add up to more than the dishes: allergy info is missing
    // for Margherita and Salad (2), diets for Margherita (1), a picture for Margherita and Chips
    // (2), which makes 5 gaps in 3 dishes.
    EXPECT_EQ(
        call("menu_needs_fixing"),
        QStringLiteral("3 of 4 dishes need fixing: 2 need allergy info, 1 diet info, 2 a picture.\n") +
            QStringLiteral(
                "- Margherita (id %1): allergy info to confirm, no diet info, no picture; description "
                "“Tomato and mozzarella”; allergens the business wrote before: “Contains milk and "
                "wheat” (read as: %2; to confirm)\n")
                .arg(pizza)
                .arg(readAs) +
            QStringLiteral("- Salad (id %1): no allergy info; diets now: Vegetarian, Vegan\n").arg(salad) +
            QStringLiteral("- Chips (id %1): no picture; diets now: none of them\n").arg(chips) +
            QStringLiteral(
                "Allergy info is the business’s own: ask the owner for each dish, or propose values "
                "from what it wrote (marked suggested) for the owner to check, then save them with "
                "menu_set_dietary. Pictures are added in the app (Menu) or sent in this chat."));
}

// Covers the checks on the shape of the arguments, on the words in them and on the dishes they
// name. Two dishes that begin with "Mar" are stored so that a short name can be ambiguous.
TEST_F(MenuToolsTest, SetDietaryRefusesBeforeReadingOrStoringAnything) {
    const qint64 pizza = dish(Json{{"name", "Margherita"}});
    dish(Json{{"name", "Marinara"}});
    // One more than the limit of 100. The entries all name the same dish, so getting the limit
    // sentence shows that the size is checked before repeats are.
    Json hundredOne = Json::array();
    for (int i = 0; i < 101; ++i)
        hundredOne.push_back(Json{{"dish", pizza}, {"none", true}});
    // The first four are a missing list, an empty one, entries that aren't objects, and an object
    // where the list belongs. An empty sentence marks the case that is checked by its opening
    // words. In the last case an id and " margherita " lead to one dish, so repeats are found
    // after the lookup, which ignores case and outer spaces.
    const std::vector<std::pair<Json, QString>> cases = {
        {Json::object(), "Give the dishes and their allergens."},
        {Json{{"dishes", Json::array()}}, "Give the dishes and their allergens."},
        {Json{{"dishes", {"Margherita", 3}}}, "Give the dishes and their allergens."},
        {Json{{"dishes", Json{{"dish", "Margherita"}}}}, "Give the dishes and their allergens."},
        {Json{{"dishes", hundredOne}}, "At most 100 dishes at a time."},
        {Json{{"dishes", {{{"dish", "Margherita"}, {"contains", {"dairy"}}}}}},
         "Not one of the 14 allergens: dairy. They are celery, gluten, crustaceans, eggs, fish, lupin, milk, "
         "molluscs, "
         "mustard, nuts, peanuts, sesame, soya, sulphites; anything else goes in other."},
        {Json{{"dishes", {{{"dish", "Margherita"}, {"none", true}, {"diets", {"carnivore"}}}}}},
         "Unknown diet: carnivore. They are vegetarian, vegan, gluten_free, dairy_free, halal, kosher, or "
         "none."},
        {Json{{"dishes", {{{"dish", 999}, {"none", true}}}}}, "There is no dish with id 999."},
        {Json{{"dishes", {{{"dish", "Mar"}, {"none", true}}}}}, QString()},
        {Json{{"dishes",
               {{{"dish", pizza}, {"none", true}}, {{"dish", " margherita "}, {"contains", {"milk"}}}}}},
         "A dish is given twice: give each once."},
    };
    for (const auto& [args, sentence] : cases) {
        // With confirm set, a call that got past the checks would save. Without it, a missing
        // check could hide behind a preview.
        Json confirmed = args;
        confirmed["confirm"] = true;
        const QString refused = refusal("menu_set_dietary", confirmed);
        // The rest of this sentence is not fixed by the test, so only its start is compared.
        if (sentence.isEmpty())
            EXPECT_TRUE(refused.startsWith(QStringLiteral("More than one dish matches")))
                << refused.toStdString();
        else {
            EXPECT_EQ(refused, sentence) << args.dump();
        }
    }
    // Both not-both problems of one call are named, each with its dish.
    const QString both =
        refusal("menu_set_dietary", Json{{"dishes",
                                          {{{"dish", "Margherita"}, {"none", true}, {"contains", {"Milk"}}},
                                           {{"dish", "Marinara"}, {"none", true}, {"contains", {"celery"}}}}},
                                         {"confirm", true}});
    // The problems are joined into one refusal in the order the dishes were given, so the owner
    // can settle them in one go.
    EXPECT_TRUE(both.startsWith(QStringLiteral("Margherita: "))) << both.toStdString();
    EXPECT_TRUE(both.contains(QStringLiteral(" Marinara: "))) << both.toStdString();
    // Checked after all the confirmed calls above, so it covers each of them: no field, no log
    // line, no hook run.
    EXPECT_FALSE(stored(pizza).contains("_allergy"));
    EXPECT_TRUE(auditLines().isEmpty());
    EXPECT_EQ(changedTimes, 0);
}

// Goes through the forms a dish and a confirmation can take, and checks at the end that no preview
// wrote anything.
TEST_F(MenuToolsTest, SetDietaryPreviewsThenAsksUnlessConfirmIsTheValueTrue) {
    const qint64 pizza = dish(Json{{"name", "Margherita"}, {"vegetarian", true}});
    const qint64 salad = dish(Json{{"name", "Salad"}});
    const qint64 chips = dish(Json{{"name", "Chips"}});
    const Json one =
        Json{{"dishes", {{{"dish", "Margherita"}, {"contains", {"Milk", "gluten"}}, {"other", "garlic"}}}}};
    // "Milk" and "gluten" come back as gluten first, then milk: keys are read without regard to
    // case and listed in the fixed order of the 14, not as given. No diets were given, so they are
    // reported as unchanged.
    const QString onePreview =
        QStringLiteral("Would save, as Rosa’s Kitchen’s own allergy information:\n- Margherita (id ") +
        QString::number(pizza) +
        QStringLiteral("): contains Cereals containing gluten, Milk, also garlic; diets unchanged\n") +
        askFor(QStringLiteral("save these for this dish"));
    // Missing, the text "true", the number 1 and false all lead to the same preview. Only the JSON
    // value true may save, so a loosely typed argument can't stand for the owner's yes.
    for (const std::optional<Json>& confirm :
         std::vector<std::optional<Json>>{std::nullopt, Json("true"), Json(1), Json(false)}) {
        Json args = one;
        if (confirm)
            args["confirm"] = *confirm;
        EXPECT_EQ(call("menu_set_dietary", args), onePreview) << args.dump();
    }
    // The dishes are named in three ways: an id as text under "dish", a number under "id" and a
    // lower-case name under "name". For diets, ["none"] says that the dish suits none of them,
    // while an empty list keeps what is stored.
    const Json three =
        Json{{"dishes",
              {{{"dish", QString::number(pizza).toStdString()}, {"none", true}, {"diets", {"none"}}},
               {{"id", salad},
                {"contains", {"mustard"}},
                {"diets", {"gluten_free", "Vegan"}},
                {"suggested", true}},
               {{"name", "chips"}, {"none", true}, {"diets", Json::array()}}}}};
    // One suggested dish is enough to put the warning before the question, and its own line is
    // marked as well. "gluten_free" and "Vegan" become three diets in fixed order, since vegan
    // brings vegetarian with it.
    EXPECT_EQ(
        call("menu_set_dietary", three),
        QStringLiteral("Would save, as Rosa’s Kitchen’s own allergy information:\n") +
            QStringLiteral("- Margherita (id %1): none of the 14 allergens; suits none of the diets\n")
                .arg(pizza) +
            QStringLiteral(
                "- Salad (id %1): contains Mustard; diets Vegetarian, Vegan, Gluten-free (suggested from "
                "its description: check it)\n")
                .arg(salad) +
            QStringLiteral("- Chips (id %1): none of the 14 allergens; diets unchanged\n").arg(chips) +
            QStringLiteral(
                "Some of these are suggestions from the descriptions: the owner must check each one. ") +
            askFor(QStringLiteral("save these for these 3 dishes")));
    for (const qint64 id : {pizza, salad, chips})
        EXPECT_FALSE(stored(id).contains("_allergy")) << id;
    EXPECT_TRUE(auditLines().isEmpty());
    EXPECT_EQ(changedTimes, 0);
}

// Saves two dishes in one call, then one of them again while a third has no allergy info, to see
// both endings of the answer.
TEST_F(MenuToolsTest, SetDietaryWithConfirmSavesEveryDishAndCountsWhatIsLeft) {
    const qint64 pizza = dish(Json{{"name", "Margherita"}, {"photo", "/files/p.jpg"}, {"vegetarian", true}});
    const qint64 salad = dish(Json{{"name", "Salad"}, {"photo", "/files/s.jpg"}});
    const Json args = Json{{"dishes",
                            {{{"dish", "Margherita"}, {"contains", {"milk"}}},
                             {{"dish", "Salad"}, {"none", true}, {"diets", {"vegan"}}}}},
                           {"confirm", true}};
    // The lines have the same form as in the preview, so the owner sees what they agreed to.
    const QString lines =
        QStringLiteral("- Margherita (id %1): contains Milk; diets unchanged\n- Salad (id %2): none of "
                       "the 14 allergens; diets Vegetarian, Vegan\n")
            .arg(pizza)
            .arg(salad);
    EXPECT_EQ(call("menu_set_dietary", args),
              QStringLiteral("Done: saved for 2 dishes (customers see it now):\n") + lines +
                  QStringLiteral("Every dish has its allergy info now."));
    // One log line covers the whole call and names both dishes.
    EXPECT_EQ(auditLines(),
              QStringList{QStringLiteral("The owner’s assistant | saved the allergy info and diets of 2 "
                                         "dishes: Margherita, Salad in ") +
                          kSite});
    // The hook runs once per call, not once per dish.
    EXPECT_EQ(changedTimes, 1);
    // Reads the row back through the model type, so the test doesn't depend on how the field is
    // laid out in storage.
    const DishDietary pizzaFacts = DishDietary::fromRow(stored(pizza));
    EXPECT_EQ(pizzaFacts.allergy.contains, std::vector<Allergen>{Allergen::milk});
    EXPECT_TRUE(pizzaFacts.allergy.confirmed);
    EXPECT_EQ(pizzaFacts.diets.diets, std::vector<Diet>{Diet::vegetarian}); // kept from its older mark
    EXPECT_EQ(DishDietary::fromRow(stored(salad)).diets.diets,
              (std::vector<Diet>{Diet::vegetarian, Diet::vegan}));

    // This dish has no allergy info, so the next save can't end with "Every dish has its allergy
    // info now."
    dish(Json{{"name", "Chips"}});
    // Salad already has allergy info: a later save replaces it without complaint.
    EXPECT_EQ(
        call("menu_set_dietary", Json{{"dishes", {{{"dish", "Salad"}, {"none", true}}}}, {"confirm", true}}),
        QStringLiteral(
            "Done: saved for 1 dish (customers see it now):\n- Salad (id %1): none of the 14 allergens; "
            "diets unchanged\n1 dish still need allergy info (menu_needs_fixing lists them).")
            .arg(salad));
    EXPECT_EQ(
        auditLines().back(),
        QStringLiteral("The owner’s assistant | saved the allergy info and diets of 1 dish: Salad in ") +
            kSite);
}

// Calls saveAll directly with a list whose second entry can't be found. The good entry comes first
// on purpose of the check: if rows were written one by one and kept, Margherita would already be
// changed when the failure came.
TEST_F(MenuToolsTest, SavingIsAllOrNothing) {
    const qint64 pizza = dish(Json{{"name", "Margherita"}});
    const qint64 salad = dish(Json{{"name", "Salad"}});
    DishAnswer first;
    first.id = pizza;
    first.name = QStringLiteral("Margherita");
    // The last argument is false here, yet the saved row reads as confirmed further down: saving
    // is what confirms the facts.
    first.allergy = AllergyInfo::make({Allergen::milk}, false, "", false);
    DishAnswer gone = first;
    // Far enough above the last id stored that no row has it.
    gone.id = salad + 100;
    gone.name = QStringLiteral("Gone");
    const Json before = stored(pizza);
    EXPECT_EQ(refusalOf(MenuTools::saveAll(*data, {first, gone})),
              QStringLiteral("There is no dish with id %1.").arg(salad + 100));
    // The whole row is compared, so a change to any other field would show as well.
    EXPECT_EQ(stored(pizza), before);
    // The same entry saved alone goes through, which proves that the refusal above was due to the
    // missing dish.
    platform::testing::runTask(MenuTools::saveAll(*data, {first}));
    EXPECT_TRUE(DishDietary::fromRow(stored(pizza)).allergy.confirmed);
    EXPECT_EQ(stored(salad).count("_allergy"), 0U);
}

// Follows the holds of three dishes through each state. Each step builds on the rows the one
// before left, so the order of the calls matters.
TEST_F(MenuToolsTest, SetAvailableHoldsAndReleasesDishesAndCategories) {
    const qint64 pizza = completeDish("Margherita", "Pizza");
    const qint64 marinara = completeDish("Marinara", "Pizza");
    const qint64 soup = completeDish("Soup", "Starters");
    // The state must match exactly, so "Today" is refused although dish names ignore case. A state
    // of until needs a time that can be read and lies ahead; a missing one and "yesterday" get the
    // same sentence.
    const std::vector<std::pair<Json, QString>> refusals = {
        {Json{{"dish", "Soup"}, {"state", "Today"}}, "Say today, until, off or back."},
        {Json{{"dish", "Soup"}}, "Say today, until, off or back."},
        {Json{{"dish", "Soup"}, {"state", "until"}}, "Choose a time after now, at most 90 days ahead."},
        {Json{{"dish", "Soup"}, {"state", "until"}, {"until", "yesterday"}},
         "Choose a time after now, at most 90 days ahead."},
        {Json{{"dish", "Fish"}, {"state", "off"}}, "No dish on the menu matches \"Fish\"."},
        {Json{{"state", "off"}}, "Say which dish (its id or name)."},
        {Json{{"category", "Desserts"}, {"state", "off"}}, "There’s nothing in “Desserts”."},
    };
    for (const auto& [args, sentence] : refusals)
        EXPECT_EQ(refusal("menu_set_available", args), sentence) << args.dump();
    EXPECT_TRUE(auditLines().isEmpty());
    EXPECT_EQ(changedTimes, 0);

    // The name in "_by" is trimmed and kept in the hold, while the log line for this call still
    // names the owner's assistant.
    EXPECT_EQ(call("menu_set_available", Json{{"dish", "Soup"}, {"state", "today"}, {"_by", " Sam "}}),
              QStringLiteral("Done: Soup is off the menu for today."));
    EXPECT_EQ(stored(soup)["_hold"]["kind"], "today");
    EXPECT_EQ(stored(soup)["_hold"]["by"], "Sam");
    // When both are given the category wins over the dish, and its outer spaces are dropped.
    EXPECT_EQ(call("menu_set_available", Json{{"dish", "Soup"}, {"category", " Pizza "}, {"state", "off"}}),
              QStringLiteral("Done: everything in Pizza is off the menu until it is turned back on."));
    // A category has no hold of its own: each dish in it gets one.
    for (const qint64 id : {pizza, marinara}) {
        EXPECT_EQ(stored(id)["_hold"]["kind"], "off") << id;
        EXPECT_EQ(stored(id)["_hold"]["by"], "The owner’s assistant") << id;
    }
    // Margherita is already held with "off", and the new hold replaces it. The time has to be
    // later than the fixture's clock.
    EXPECT_EQ(
        call("menu_set_available",
             Json{{"dish", QString::number(pizza).toStdString()}, {"state", "until"}, {"until", "18:30"}}),
        QStringLiteral("Done: Margherita is off the menu until 18:30."));
    EXPECT_EQ(call("menu_set_available", Json{{"dish", "soup"}, {"state", "back"}}),
              QStringLiteral("Done: Soup is on the menu again."));
    // Back removes the field instead of storing a state, so a dish on the menu has no hold.
    EXPECT_FALSE(stored(soup).contains("_hold"));
    // The category counts as one change, which makes four lines for four successful calls.
    EXPECT_EQ(
        auditLines(),
        (QStringList{
            QStringLiteral("The owner’s assistant | took Soup off the menu (today) in ") + kSite,
            QStringLiteral("The owner’s assistant | took everything in Pizza off the menu (off) in ") + kSite,
            QStringLiteral("The owner’s assistant | took Margherita off the menu (until) in ") + kSite,
            QStringLiteral("The owner’s assistant | put Soup back on the menu in ") + kSite,
        }));
    EXPECT_EQ(changedTimes, 4);
    // Without the hook the change still goes through.
    server->hooks.onSiteChanged = nullptr;
    // An empty std::function throws when called, so the tool has to test the hook before using it.
    EXPECT_EQ(call("menu_set_available", Json{{"dish", "Soup"}, {"state", "off"}}),
              QStringLiteral("Done: Soup is off the menu until it is turned back on."));
    EXPECT_EQ(stored(soup)["_hold"]["kind"], "off");
}

// Checks three layers: the tool list, the call by name through the server, and the run function
// itself.
TEST_F(MenuToolsTest, WithoutAMenuTheToolsAreNotThere) {
    useLayout(ownerLayout());
    EXPECT_TRUE(OwnerTools::menuTools(*server).empty());
    EXPECT_EQ(refusal("menu_set_available", Json{{"dish", "Soup"}, {"state", "off"}}),
              QStringLiteral("That isn’t available for ") + kSite + u'.');
    // Built by hand to get past the check on the name, so the run function's own check for a menu
    // answers.
    OwnerCall direct = OwnerTools::callOf(*server, QStringLiteral("menu_needs_fixing"), Json::object());
    EXPECT_EQ(refusalOf(OwnerTools::runMenuTool(direct)), kSite + QStringLiteral(" has no menu."));
    useLayout(restaurantLayout());
    // With a menu back in place, the same function now gets as far as the tool's name.
    OwnerCall unknown = OwnerTools::callOf(*server, QStringLiteral("menu_rename"), Json::object());
    EXPECT_EQ(refusalOf(OwnerTools::runMenuTool(unknown)), QStringLiteral("Unknown tool menu_rename."));
}

TEST_F(MenuToolsTest, Descriptors) {
    QStringList names;
    for (const AppTool& tool : OwnerTools::menuTools(*server))
        names.append(tool.name);
    // The order is part of the check.
    EXPECT_EQ(names, (QStringList{"menu_needs_fixing", "menu_set_dietary", "menu_set_available"}));
    // clang-format off
    EXPECT_EQ(descriptor("menu_set_dietary")["inputSchema"].dump(),
              R"js({"type":"object","properties":{"dishes":{"type":"array","items":{"type":"object","properties":{"dish":{"type":"string","description":"The dish’s id or name"},"contains":{"type":"array","items":{"type":"string","enum":["celery","gluten","crustaceans","eggs","fish","lupin","milk","molluscs","mustard","nuts","peanuts","sesame","soya","sulphites"]},"description":"Which of the 14 it contains"},"none":{"type":"boolean","description":"true: none of the 14"},"other":{"type":"string","description":"Other allergens in the business’s words (optional)"},"diets":{"type":"array","items":{"type":"string","enum":["vegetarian","vegan","gluten_free","dairy_free","halal","kosher","none"]},"description":"The diets it suits, or [\"none\"]: only those the owner said; leave out to keep them as they are"},"suggested":{"type":"boolean","description":"true: you proposed these from its description; the owner checks them"}},"required":["dish"]},"description":"One entry per dish"},"confirm":{"type":"boolean","description":"true only after the owner said yes to these exact values"}},"required":["dishes"]})js");
    // The JSON is compared as text, so key order and wording count as well as content. A new
    // property or a reworded description has to be changed here too.
    EXPECT_EQ(descriptor("menu_set_available").dump(),
              R"js({"name":"menu_set_available","description":"Takes a dish (or a whole category) of Rosa’s Kitchen off the menu for now, or puts it back: sold out today, until a time, or until it is turned back on.","inputSchema":{"type":"object","properties":{"dish":{"type":"string","description":"The dish’s id or name (or give category)"},"category":{"type":"string","description":"A whole category instead of one dish"},"state":{"type":"string","enum":["today","until","off","back"],"description":"today: sold out today; until: until [until]; off: until turned back on; back: on the menu again"},"until":{"type":"string","description":"With until: a time today (18:30) or a date and time (2026-10-24 12:00)"}},"required":["state"]},"annotations":{"readOnlyHint":false}})js");
    // The listing tool is marked read-only; menu_set_available above, which changes rows, is not.
    EXPECT_EQ(descriptor("menu_needs_fixing")["annotations"].dump(), R"js({"readOnlyHint":true})js");
    // clang-format on
}

} // namespace
} // namespace harlune::testing::menu_tools_test
