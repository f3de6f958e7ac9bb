/*
 * Checks which dishes a DishGate hides, when it tells its listeners, and how safeDishes() and
 * gatedPlace() apply it to a menu. The gate holds stored allergies, an optional DietFit and a flag
 * for hiding places; unsafe() weighs a dish against the allergies and the fit. Dishes are read
 * from JSON, so the tests also cover how given, unconfirmed and absent facts come through
 * MenuItem. The last test fixes the allergen keys that the matching rests on.
 */
#include "brenvik_app/src/market/dish_gate.h"

#include "harlune_model/apps/allergens.h"
#include "platform/async/clock.h"

#include <QDateTime>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik::market {
namespace {

// A dish whose allergy facts list the allergens, confirmed or not, with the diets given.
Json gateDishJson(const char* id, const Json& contains, bool confirmed, const Json& diets = nullptr) {
    Json dish{{"id", id},
              {"allergy", {{"contains", contains}, {"none", contains.empty()}, {"confirmed", confirmed}}}};
    // Null leaves the key out, so the diet question counts as unanswered; an array, even an empty
    // one, is written as given.
    if (!diets.is_null())
        dish["diets"] = diets;
    return dish;
}

MenuItem gateDish(const char* id, const Json& contains, bool confirmed, const Json& diets = nullptr) {
    return MenuItem::fromJson(gateDishJson(id, contains, confirmed, diets), QStringLiteral("p"));
}

TEST(DishGate, StartsOpen) {
    const DishGate gate;
    EXPECT_TRUE(gate.allergies().empty());
    EXPECT_FALSE(gate.fit().has_value());
    // The flag starts as true even though nothing is hidden yet, so it says nothing about whether
    // the gate is at work.
    EXPECT_TRUE(gate.hidePlaces());
    EXPECT_FALSE(gate.unsafe(gateDish("d", Json::array({"peanuts"}), true)));
}

TEST(DishGate, StoredAllergyHidesDishesThatListIt) {
    DishGate gate;
    gate.setAllergies({"peanuts"});
    EXPECT_TRUE(gate.unsafe(gateDish("a", Json::array({"peanuts"}), true)));
    // A listed allergen hides the dish whether or not its facts are confirmed. Confirmation
    // matters for diets, not here.
    EXPECT_TRUE(gate.unsafe(gateDish("b", Json::array({"peanuts", "milk"}), false)));
    EXPECT_FALSE(gate.unsafe(gateDish("c", Json::array(), false)));
    EXPECT_FALSE(gate.unsafe(gateDish("d", Json::array({"milk"}), true)));
    // Nothing said about allergens at all: the customer reads the dish's facts.
    EXPECT_FALSE(gate.unsafe(MenuItem::fromJson(Json{{"id", "e"}}, "p")));
}

TEST(DishGate, StoredAllergyWithSpacesOrCapitalsStillMatches) {
    const char* const stored[] = {"Peanuts ", " peanuts", "PEANUTS", "\tPeanuts\n"};
    for (const char* allergy : stored) {
        SCOPED_TRACE(allergy);
        DishGate gate;
        gate.setAllergies({allergy});
        // Spaces are cut off when the allergy is stored but capitals are kept, "\tPeanuts\n"
        // becoming "Peanuts". Ignoring case is therefore left to the comparison in unsafe().
        EXPECT_EQ(gate.allergies(), (std::set<QString>{QString::fromUtf8(allergy).trimmed()}));
        EXPECT_TRUE(gate.unsafe(gateDish("a", Json::array({"peanuts"}), false)));
        gate.setFit(DietFit::make({allergy}, {}), true);
        EXPECT_TRUE(gate.unsafe(gateDish("a", Json::array({"peanuts"}), false)));
    }
    DishGate other;
    other.setAllergies({"peanut butter"});
    // The whole text must name an allergen; "peanut butter" does not count as peanuts.
    EXPECT_FALSE(other.unsafe(gateDish("a", Json::array({"peanuts"}), true)));
}

// The gate is milder than the fit it holds: DietFit calls a vegetarian dish with unconfirmed facts
// a clash for a vegan, but the gate keeps that dish on show until its facts are confirmed.
TEST(DishGate, DietsHideOnlyDishesWithConfirmedFacts) {
    DishGate gate;
    gate.setFit(DietFit::make({}, {"Vegan"}), true);
    EXPECT_TRUE(gate.unsafe(gateDish("given", Json::array(), true, Json::array({"vegetarian"}))));
    // Unconfirmed facts keep the dish shown for its diets.
    EXPECT_FALSE(gate.unsafe(gateDish("confirm", Json::array(), false, Json::array({"vegetarian"}))));
    EXPECT_FALSE(gate.unsafe(MenuItem::fromJson(Json{{"id", "missing"}, {"diets", {"vegetarian"}}}, "p")));
    EXPECT_FALSE(gate.unsafe(gateDish("vegan", Json::array(), true, Json::array({"vegan"}))));
    // Confirmed facts without a diet answer give no clash, so the dish stays visible.
    EXPECT_FALSE(gate.unsafe(gateDish("unanswered", Json::array(), true)));

    // Replaces the vegan fit. "Paleo" is not recognised and leaves no diet to clash with, so the
    // halal dish below is shown, while milk hides its dish even unconfirmed.
    gate.setFit(DietFit::make({"milk"}, {"Paleo"}), true);
    EXPECT_TRUE(gate.unsafe(gateDish("milk", Json::array({"milk"}), false)));
    EXPECT_FALSE(gate.unsafe(gateDish("meat", Json::array(), true, Json::array({"halal"}))));
}

TEST(DishGate, NotifiesOnlyOnChange) {
    DishGate gate;
    int notified = 0;
    gate.addListener([&notified] { ++notified; });
    QSignalSpy changed(&gate, &platform::Notifier::changed);

    gate.setAllergies({"milk", "eggs"});
    EXPECT_EQ(notified, 1);
    // Allergies are compared as a set of trimmed texts: the other sequence, the doubled milk and
    // "eggs " all come to the same two entries, so nobody is told.
    gate.setAllergies({"eggs", "milk", "milk", "eggs "});
    EXPECT_EQ(notified, 1);
    gate.setAllergies({});
    EXPECT_EQ(notified, 2);

    // These are the values the gate started with, so nothing has changed.
    gate.setFit(std::nullopt, true);
    EXPECT_EQ(notified, 2);
    gate.setFit(DietFit::make({"milk"}, {"vegan"}), true);
    EXPECT_EQ(notified, 3);
    // The comparison is between finished fits, not the texts behind them: " Milk" and "Vegan" give
    // the same entries as before and "paleo" is dropped.
    gate.setFit(DietFit::make({" Milk"}, {"Vegan", "paleo"}), true);
    EXPECT_EQ(notified, 3);
    // The fit is the same, but the changed flag alone is enough for a notification.
    gate.setFit(DietFit::make({"milk"}, {"vegan"}), false);
    EXPECT_EQ(notified, 4);
    EXPECT_FALSE(gate.hidePlaces());
    // An empty fit and no fit at all are different states, so this step and the next each notify.
    gate.setFit(DietFit{}, false);
    EXPECT_EQ(notified, 5);
    gate.setFit(std::nullopt, false);
    EXPECT_EQ(notified, 6);
    // The Qt signal must keep step with the plain listener; both have counted six.
    EXPECT_EQ(changed.count(), 6);
}

TEST(DishGate, SafeDishesKeepTheirOrder) {
    DishGate gate;
    gate.setAllergies({"fish"});
    const std::vector<MenuItem> items = {
        gateDish("a", Json::array(), true), gateDish("b", Json::array({"fish"}), true),
        gateDish("c", Json::array({"milk"}), false), gateDish("d", Json::array({"fish"}), false)};
    std::vector<QString> ids;
    // The unconfirmed fish dish is dropped like the confirmed one, and the remaining two keep
    // their places relative to each other.
    for (const MenuItem& item : safeDishes(gate, items))
        ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<QString>{"a", "c"}));
}

TEST(DishGate, GatedPlaceIsTheSameObjectWhenNothingIsUnsafe) {
    const platform::ManualClock clock;
    Json json{{"id", "p"}, {"name", "Fish Bar"}, {"ordering", {{"hide_unavailable", true}}}};
    json["items"] =
        Json::array({gateDishJson("a", Json::array(), true), gateDishJson("b", Json::array({"fish"}), true),
                     gateDishJson("c", Json::array({"milk"}), true), gateDishJson("d", Json::array(), true)});
    // Off, but back since an hour before the clock's now: it stays on the menu, gated or not.
    json["items"][3]["available"] = false;
    json["items"][3]["back_at"] = QDateTime::fromMSecsSinceEpoch(clock.nowMs() - 3'600'000, Qt::UTC)
                                      .toString(Qt::ISODate)
                                      .toStdString();
    const PlacePtr place = std::make_shared<const Place>(Place::fromJson(json, clock));

    DishGate gate;
    // Compares pointers, not contents: when no dish is unsafe the very same object comes back,
    // without a copy. That holds for an open gate and, below, for an allergy that no dish lists.
    EXPECT_EQ(gatedPlace(gate, place).get(), place.get());
    gate.setAllergies({"sesame"});
    EXPECT_EQ(gatedPlace(gate, place).get(), place.get());

    // Dish b is the only one with fish, so items 0, 2 and 3 of the place become 0, 1 and 2 of the
    // gated one. The original must keep all four, as others may share it.
    gate.setAllergies({"fish"});
    const PlacePtr gated = gatedPlace(gate, place);
    ASSERT_TRUE(gated);
    EXPECT_NE(gated.get(), place.get());
    ASSERT_EQ(place->items.size(), 4u);
    ASSERT_EQ(gated->items.size(), 3u);
    EXPECT_EQ(gated->items[0], place->items[0]);
    EXPECT_EQ(gated->items[1], place->items[2]);
    EXPECT_EQ(gated->items[2], place->items[3]);
    // Everything but the menu is the place as it was.
    Place expected = *place;
    expected.items = {place->items[0], place->items[2], place->items[3]};
    EXPECT_TRUE(*gated == expected);
    // The same place as reading its JSON again with the safe dishes in place of "items".
    Json rewritten = place->toJson();
    rewritten["items"] =
        Json::array({place->items[0].toJson(), place->items[2].toJson(), place->items[3].toJson()});
    // The second reading uses the same manual clock, which stands still, so the return time of the
    // last dish is judged against the same moment as in the first.
    EXPECT_TRUE(*gated == Place::fromJson(rewritten, clock));
    // A missing place passes through as null, so a caller still has to check the result.
    EXPECT_EQ(gatedPlace(gate, nullptr), nullptr);
}

TEST(DishGate, AllergenLookUpFollowsTheFourteenInOrder) {
    const std::vector<std::string> keys = {"celery",  "gluten", "crustaceans", "eggs",     "fish",
                                           "lupin",   "milk",   "molluscs",    "mustard",  "nuts",
                                           "peanuts", "sesame", "soya",        "sulphites"};
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(harlune::allAllergens().size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        // Key and allergen are checked in both directions and by position, so a reordered or
        // renamed allergen fails with its key in the trace.
        EXPECT_EQ(harlune::allergenKey(harlune::allAllergens()[i]), keys[i]);
        EXPECT_EQ(harlune::allergenByKey(keys[i]), harlune::allAllergens()[i]);
    }
    // The look-up itself ignores outer spaces and capitals, but it wants the whole key, so "sesame
    // seeds" finds nothing.
    EXPECT_EQ(harlune::allergenByKey(" Sesame"), harlune::Allergen::sesame);
    EXPECT_FALSE(harlune::allergenByKey("sesame seeds").has_value());
}

} // namespace
} // namespace brenvik::market
