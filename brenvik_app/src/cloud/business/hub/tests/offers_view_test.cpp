/*
 * Checks how the JSON for offers, the loyalty programme and the menu turns into typed values,
 * using plain data with no engine or screen. Reading is lenient about single fields, which fall
 * back to defaults, and strict about the shape of the offers and the programme, where a wrong type
 * fails the whole answer. Menus go through two steps: the answer is read into fields and rows, and
 * dishes are then derived from these for a language and a base address.
 */
#include "brenvik_app/src/cloud/business/hub/offers_view.h"

#include "platform/core/user_error.h"

#include <gtest/gtest.h>

namespace brenvik::offers_testing {
namespace {

// Gathers the names in order, so that one comparison covers the names, their number and their
// order.
QStringList dishNames(const std::vector<DishChoice>& dishes) {
    QStringList names;
    for (const DishChoice& dish : dishes)
        names << dish.name;
    return names;
}

// One offer as sent, with the five values that should be read from it.
struct OfferReadCase {
    const char* name;
    Json offer;
    QString kind;
    QString on;
    QString channel;
    bool active;
    // An unset value stands for an offer without an end, which is not the same as an empty date.
    std::optional<QString> ends;
};

TEST(OffersViewRead, OfferKeysAndTheirDefaults) {
    // An empty text counts like a missing key for kind and channel. For active the rule is
    // narrower: nothing but a JSON false turns the offer off, so null and the text "no" both leave
    // it on.
    const OfferReadCase cases[] = {
        {"empty object", Json::object(), "percent", "order", "both", true, std::nullopt},
        {"empty kind and channel", Json{{"kind", ""}, {"channel", ""}}, "percent", "order", "both", true,
         std::nullopt},
        {"active null counts as on", Json{{"active", nullptr}}, "percent", "order", "both", true,
         std::nullopt},
        {"active text counts as on", Json{{"active", "no"}}, "percent", "order", "both", true, std::nullopt},
        {"only false is off", Json{{"active", false}}, "percent", "order", "both", false, std::nullopt},
        {"ends null is no end", Json{{"ends", nullptr}}, "percent", "order", "both", true, std::nullopt},
        {"ends as written",
         Json{{"ends", "2027-03-01"}, {"kind", "amount"}, {"on", "items"}, {"channel", "app"}}, "amount",
         "items", "app", true, QStringLiteral("2027-03-01")},
    };
    for (const OfferReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The offer keeps the JSON it was given, and the getters work out the defaults from it
        // when asked.
        const OfferInfo offer{c.offer};
        EXPECT_EQ(offer.kind(), c.kind);
        EXPECT_EQ(offer.on(), c.on);
        EXPECT_EQ(offer.channel(), c.channel);
        EXPECT_EQ(offer.active(), c.active);
        EXPECT_EQ(offer.ends(), c.ends);
    }
}

TEST(OffersViewRead, WholeNumbersFromAnyJson) {
    EXPECT_EQ(intOf(Json(45)), 45);
    // Fractions are cut, not rounded: 45.9 gives 45, where rounding would give 46. The text "12.5"
    // gives 12 in the same way.
    EXPECT_EQ(intOf(Json(45.9)), 45);
    // Spaces around a number in text are ignored.
    EXPECT_EQ(intOf(Json(" 30 ")), 30);
    EXPECT_EQ(intOf(Json("12.5")), 12);
    EXPECT_EQ(intOf(Json("soon")), 0);
    // A boolean is not taken for a number: true gives 0 and not 1, the same as null or a word.
    EXPECT_EQ(intOf(Json(true)), 0);
    EXPECT_EQ(intOf(Json(nullptr)), 0);
}

TEST(OffersViewRead, AnswerWithOffersTemplatesAndCurrency) {
    const Json answer = {
        {"offers", Json::array({Json{{"id", "off_1"}, {"title", "Welcome"}, {"colour", "teal"}},
                                Json{{"id", 7}, {"kind", "free_delivery"}}})},
        {"loyalty",
         {{"on", true}, {"reward", "stamps"}, {"earn", "x"}, {"reward_text", "Every 8th one free"}}},
        {"templates",
         Json::array({"text is skipped", Json{{"name", "Happy hour"}, {"offer", {{"value", 20}}}},
                      Json{{"name", "No offer"}}, Json{{"offer", "not an object"}}})},
        {"currency", "€"},
    };
    const OffersView view = OffersView::fromJson(answer);
    ASSERT_EQ(view.offers.size(), 2u);
    EXPECT_EQ(view.offers[0].id(), "off_1");
    // The id came as the number 7 and is read as text, so ids can be compared in one form
    // whichever way they were sent.
    EXPECT_EQ(view.offers[1].id(), "7");
    // Every key as sent, also the ones the screens do not know.
    EXPECT_EQ(view.offers[0].json, answer["offers"][0]);
    EXPECT_TRUE(view.loyalty.on());
    EXPECT_TRUE(view.loyalty.stamps());
    EXPECT_EQ(view.loyalty.rewardText(), "Every 8th one free");
    // Of four entries three remain: the bare text is dropped, while objects lacking a name or a
    // proper offer are kept, with an empty name or an empty offer in place of the missing part.
    ASSERT_EQ(view.templates.size(), 3u);
    EXPECT_EQ(view.templates[0].name, "Happy hour");
    EXPECT_EQ(view.templates[0].offer, (Json{{"value", 20}}));
    // An offer that is absent or of the wrong type becomes an empty object, so an editor can start
    // from it as from any other.
    EXPECT_EQ(view.templates[1].offer, Json::object());
    EXPECT_EQ(view.templates[2].name, "");
    EXPECT_EQ(view.templates[2].offer, Json::object());
    EXPECT_EQ(view.currency, "€");
}

TEST(OffersViewRead, MissingPartsTakeTheirDefaults) {
    // The first answer lacks every key; the second has an empty currency and a null programme.
    // Both must read alike.
    for (const Json& answer : {Json::object(), Json{{"currency", ""}, {"loyalty", nullptr}}}) {
        SCOPED_TRACE(answer.dump());
        const OffersView view = OffersView::fromJson(answer);
        EXPECT_TRUE(view.offers.empty());
        EXPECT_TRUE(view.templates.empty());
        EXPECT_EQ(view.currency, "£");
        EXPECT_FALSE(view.loyalty.on());
        // Null is replaced by an empty object, so keys can be looked up later without testing for
        // null.
        EXPECT_EQ(view.loyalty.json, Json::object());
    }
}

TEST(OffersViewRead, MalformedOffersOrLoyaltyFailTheLoad) {
    // One entry of the wrong type spoils the whole list of offers, unlike a stray template, which
    // is skipped. A programme may be null or missing, but not an array or a text.
    const Json bad[] = {
        Json{{"offers", Json::array({Json::object(), "off_2"})}},
        Json{{"offers", "none"}},
        Json{{"loyalty", Json::array()}},
        Json{{"loyalty", "on"}},
    };
    for (const Json& answer : bad) {
        SCOPED_TRACE(answer.dump());
        // The error is of the kind meant for users, so a caller can show its text as it does for
        // other failures.
        EXPECT_THROW(OffersView::fromJson(answer), platform::UserError);
    }
}

TEST(BusinessMenuRead, FieldsAndRowsKeepTheirOrder) {
    const Json answer = {
        {"fields",
         Json::array({Json{{"id", "title"}, {"label", "Dish"}, {"type", "text"}, {"required", true}},
                      "not an object",
                      Json{{"id", "size"},
                           {"type", "choice"},
                           {"options", Json::array({"S", 2, true})},
                           {"required", "yes"}}})},
        {"items", Json::array({Json{{"id", 1}}, 5, Json{{"id", 2}}})},
    };
    const BusinessMenu menu = BusinessMenu::fromJson(answer);
    // The text between the two fields is not skipped but read as an empty field, which keeps the
    // positions: the field "size" stays at index 2.
    ASSERT_EQ(menu.fields.size(), 3u);
    EXPECT_EQ(menu.fields[0].id, "title");
    EXPECT_EQ(menu.fields[0].label, "Dish");
    EXPECT_TRUE(menu.fields[0].required);
    EXPECT_EQ(menu.fields[1].id, "");
    EXPECT_EQ(menu.fields[1].type, "");
    // A required field needs a JSON true; the text "yes" does not count. This is the opposite
    // leaning of an offer's active, where odd values count as on.
    EXPECT_FALSE(menu.fields[2].required);
    // Options of other types are turned into their text, so 2 becomes "2" and true becomes "true".
    EXPECT_EQ(menu.fields[2].options, (QStringList{"S", "2", "true"}));
    ASSERT_EQ(menu.items.size(), 3u);
    // A row that is no object likewise keeps its place as an empty one, so the row after it is
    // still found at index 2.
    EXPECT_EQ(menu.items[1], Json::object());
    EXPECT_EQ(menu.items[2]["id"], 2);
    EXPECT_TRUE(BusinessMenu::fromJson(Json::object()).items.empty());
}

// A menu whose columns are not the default names: the first text, image and money columns are used.
TEST(BusinessMenuRead, DishesFromTheTypedColumns) {
    const BusinessMenu menu = BusinessMenu::fromJson(Json{
        {"fields",
         Json::array({Json{{"id", "dish"}, {"type", "text"}}, Json{{"id", "note"}, {"type", "text"}},
                      Json{{"id", "picture"}, {"type", "image"}}, Json{{"id", "cost"}, {"type", "money"}},
                      Json{{"id", "category"}, {"type", "choice"}}})},
        {"items",
         Json::array({
             Json{{"id", 1},
                  {"dish", "Soup"},
                  {"category", "Starters"},
                  {"picture", "/files/soup.jpg"},
                  {"cost", 4.5},
                  {"vegan", true}},
             Json{{"id", 2}, {"note", "no name"}, {"picture", "https://cdn.example/2.jpg"}, {"cost", "x"}},
             Json{{"id", 3}, {"dish", "Stew"}, {"picture", "http://plain.example/3.jpg"}, {"cost", "12"}},
             Json{{"id", 4}, {"dish", "Tea"}, {"picture", "unsplash:abc-123"}},
         })},
    });
    const std::vector<DishChoice> dishes = menu.dishChoices("en", QStringLiteral("https://harbour.example"));
    ASSERT_EQ(dishes.size(), 4u);
    EXPECT_EQ(dishNames(dishes), (QStringList{"Soup", "Removed dish", "Stew", "Tea"}));
    // A stored path is joined to the base address, while a full https address, as in the second
    // row, is left alone.
    EXPECT_EQ(dishes[0].photo, "https://harbour.example/files/soup.jpg");
    // Prices are given in pounds and kept in pence: 4.5 becomes 450, and the text "12" of the
    // third row becomes 1200.
    EXPECT_EQ(dishes[0].pricePence, 450);
    EXPECT_EQ(dishes[0].category, "Starters");
    // A key of the row whose value is true, here vegan, is turned into a tag.
    EXPECT_EQ(dishes[0].tags, QStringList{"vegan"});
    EXPECT_EQ(dishes[1].photo, "https://cdn.example/2.jpg");
    // An unreadable price is left unset rather than 0, which would show the dish as free.
    EXPECT_FALSE(dishes[1].pricePence.has_value());
    // A plain http address is dropped and gives no picture.
    EXPECT_EQ(dishes[2].photo, "");
    EXPECT_EQ(dishes[2].pricePence, 1200);
    EXPECT_EQ(dishes[3].photo, "https://images.unsplash.com/photo-abc-123?w=600&q=70&fm=jpg&fit=crop");
    // The menu's own rows are left as they were.
    EXPECT_EQ(menu.items[0]["picture"], "/files/soup.jpg");
    EXPECT_FALSE(menu.items[1].contains("dish"));

    // Without a base the stored paths give no picture.
    EXPECT_EQ(menu.dishChoices("en", std::nullopt)[0].photo, "");
    EXPECT_EQ(dishNames(menu.dishChoices("fa", std::nullopt))[1], QStringLiteral("غذای حذف‌شده"));
}

TEST(BusinessMenuRead, MenuWithoutATextColumnNamesDishesByName) {
    const BusinessMenu menu = BusinessMenu::fromJson(Json{
        {"fields", Json::array({Json{{"id", "price"}, {"type", "money"}}})},
        {"items", Json::array({Json{{"id", "a"}, {"name", "Bread"}, {"photo", "/files/b.jpg"}, {"price", 2}},
                               Json{{"id", "b"}, {"title", "not the name column"}}})},
    });
    const std::vector<DishChoice> dishes = menu.dishChoices("en", QStringLiteral("https://x.example"));
    ASSERT_EQ(dishes.size(), 2u);
    // With no text column the key called name is read; a title key is not tried, so the second row
    // counts as nameless.
    EXPECT_EQ(dishNames(dishes), (QStringList{"Bread", "Removed dish"}));
    // No image column: the photo column is read as it is, without making it an address.
    EXPECT_EQ(dishes[0].photo, "/files/b.jpg");
    EXPECT_EQ(dishes[0].pricePence, 200);
}

} // namespace
} // namespace brenvik::offers_testing
