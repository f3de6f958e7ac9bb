/*
 * Checks how JSON answers become profiles, hours and ordering settings, and how saves are written
 * as requests. Most tests hand parsed JSON straight to the fromJson() readers, with no engine
 * running. Those readers forgive missing keys and some odd values, but throw WireTypeError when
 * certain fields have the wrong shape. The last two tests go through RpcBusinessApi, first with no
 * model, where each call must fail with the same sentence, and then over a running engine, where
 * both the request sent and the value read back are compared.
 */
#include "brenvik_app/src/cloud/business/details/business_details_api.h"
#include "brenvik_app/src/cloud/business/details/engine_values.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "brenvik_wire/wire_type_error.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using brenvik::BusinessProfile;
using brenvik::OpeningHours;
using brenvik::Ordering;
using platform::testing::runTask;

// Text comes out bare, Olive and not "Olive" in JSON quotes, and a number becomes its digits.
// Anything passed as a map that isn't an object counts as an empty one, so callers can look up
// keys without checking first.
TEST(DetailsReaders, ValueFunctions) {
    EXPECT_EQ(brenvik::textOrEmpty(Json(nullptr)), QString());
    EXPECT_EQ(brenvik::textOrEmpty(Json(12)), QStringLiteral("12"));
    EXPECT_EQ(brenvik::textOrEmpty(Json("Olive")), QStringLiteral("Olive"));
    EXPECT_EQ(brenvik::asMapOrEmpty(Json::array({1})), Json::object());
    EXPECT_EQ(brenvik::asMapOrEmpty(Json{{"a", 1}}), (Json{{"a", 1}}));
}

TEST(DetailsReaders, ProfileOfAnAnswerThatIsNoObjectIsEmpty) {
    // A null, a list and a bare text must all read the same as {}: the outer shape is forgiven,
    // unlike the wrongly shaped fields inside an object, which throw.
    for (const Json& answer : {Json(nullptr), Json::array({1, 2}), Json("details"), Json::object()}) {
        SCOPED_TRACE(answer.dump());
        const BusinessProfile profile = BusinessProfile::fromJson(answer);
        EXPECT_EQ(profile, BusinessProfile{});
        // An empty profile isn't blank throughout. It equals a default-made one, and both have the
        // kind "other".
        EXPECT_EQ(profile.kind, QStringLiteral("other"));
        EXPECT_FALSE(profile.lat);
        EXPECT_FALSE(profile.logo);
        EXPECT_TRUE(profile.socials.isEmpty());
    }
}

TEST(DetailsReaders, ProfileFields) {
    // One answer mixes good and odd values. The blank kind falls back to "other", the numeric
    // phone and the social value 12 become text, and the unknown key is ignored. A coordinate may
    // arrive as text: "51.5" is parsed to 51.5, while "west" leaves lng unset instead of failing
    // the read.
    const BusinessProfile profile = BusinessProfile::fromJson(Json::parse(R"({
        "company_name": "Olive Foods Ltd", "business_kind": "", "name": "Olive", "phone": 1134960000,
        "email": "hi@olive.test", "address": "1 High St", "about": "Kebabs", "cuisine": "Persian",
        "socials": {"instagram": "@olive", "x": 12}, "language": "fa",
        "languages": {"en": "English", "fa": "فارسی"}, "lat": "51.5", "lng": "west",
        "logo": "/files/logo.png", "unknown": [1]})"));
    EXPECT_EQ(profile.companyName, QStringLiteral("Olive Foods Ltd"));
    EXPECT_EQ(profile.kind, QStringLiteral("other"));
    EXPECT_EQ(profile.phone, QStringLiteral("1134960000"));
    EXPECT_EQ(profile.socials,
              (QList<QPair<QString, QString>>{{QStringLiteral("instagram"), QStringLiteral("@olive")},
                                              {QStringLiteral("x"), QStringLiteral("12")}}));
    EXPECT_EQ(profile.languages.size(), 2);
    EXPECT_EQ(profile.languages[1].second, QString::fromUtf8("فارسی"));
    ASSERT_TRUE(profile.lat);
    EXPECT_DOUBLE_EQ(*profile.lat, 51.5);
    EXPECT_FALSE(profile.lng);
    EXPECT_EQ(profile.logo, QStringLiteral("/files/logo.png"));
    EXPECT_FALSE(profile.cover);
}

// Leniency ends at these fields. A numeric phone is turned into text, but a numeric logo or
// opening time throws, so 1100 can't pass for a time. One bad field rejects the whole answer; the
// good ones aren't returned without it.
TEST(DetailsReaders, WronglyShapedValuesFailTheWholeRead) {
    struct Case {
        const char* name;
        const char* answer;
        bool hours;
    };
    // The last column picks the reader: true goes to OpeningHours, false to BusinessProfile.
    const Case cases[] = {{"LogoNumber", R"({"logo": 3})", false},
                          {"CoverObject", R"({"cover": {}})", false},
                          {"SocialsList", R"({"socials": ["@olive"]})", false},
                          {"LanguagesText", R"({"languages": "en"})", false},
                          {"DaysText", R"({"days": "1,2"})", true},
                          {"OpensNumber", R"({"days": [1], "opens": 1100})", true},
                          {"ClosesList", R"({"closes": ["22:00"]})", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json answer = Json::parse(c.answer);
        if (c.hours) {
            EXPECT_THROW(OpeningHours::fromJson(answer), brenvik::WireTypeError);
        } else {
            EXPECT_THROW(BusinessProfile::fromJson(answer), brenvik::WireTypeError);
        }
    }
    EXPECT_THROW(Ordering::fromJson(Json::parse(R"({"kinds": "Delivery"})")), brenvik::WireTypeError);
}

TEST(DetailsReaders, HoursSkipNonNumbersAndCutFractions) {
    // Traced entry by entry: 1 stays, "2" is text and is skipped, 3.0 becomes 3, null is skipped,
    // 7 stays and 4.9 is cut to 4. The result {1, 3, 7, 4} keeps the order of the answer; reading
    // doesn't sort.
    const OpeningHours hours =
        OpeningHours::fromJson(Json::parse(R"({"days": [1, "2", 3.0, null, 7, 4.9], "opens": "11:00"})"));
    EXPECT_EQ(hours.days, (QList<int>{1, 3, 7, 4}));
    EXPECT_EQ(hours.opens, QStringLiteral("11:00"));
    EXPECT_FALSE(hours.closes);
    // Complete means at least one day and both times. Here closes is missing, and in the last case
    // below both times are there but no day is. Equal times, 00:00 to 00:00, still count as
    // complete.
    EXPECT_FALSE(hours.isComplete());
    EXPECT_TRUE(OpeningHours::fromJson(Json::parse(R"({"days": [2], "opens": "00:00", "closes": "00:00"})"))
                    .isComplete());
    EXPECT_FALSE(OpeningHours::fromJson(Json::parse(R"({"days": [], "opens": "09:00", "closes": "17:00"})"))
                     .isComplete());
}

TEST(DetailsReaders, HoursForEachKind) {
    struct Case {
        const char* kind;
        QList<int> days;
        const char* opens;
        const char* closes;
    };
    const QList<int> week{1, 2, 3, 4, 5, 6, 7};
    const QList<int> toSaturday{1, 2, 3, 4, 5, 6};
    // The match is exact, so "Bakery" with a capital misses the bakery hours of 07:00 to 16:00. It
    // gets the same week of 11:00 to 22:00 as a restaurant, an unlisted kind or a blank one.
    const Case cases[] = {{"cafe", toSaturday, "08:00", "17:00"},
                          {"juice", toSaturday, "08:00", "17:00"},
                          {"bakery", toSaturday, "07:00", "16:00"},
                          {"takeaway", week, "16:00", "23:00"},
                          {"pizza", week, "16:00", "23:00"},
                          {"food_truck", {1, 2, 3, 4, 5}, "11:00", "15:00"},
                          {"dessert", week, "12:00", "22:00"},
                          {"restaurant", week, "11:00", "22:00"},
                          {"other", week, "11:00", "22:00"},
                          {"Bakery", week, "11:00", "22:00"},
                          {"", week, "11:00", "22:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const OpeningHours hours = OpeningHours::forKind(QString::fromLatin1(c.kind));
        EXPECT_EQ(hours.days, c.days);
        EXPECT_EQ(hours.opens, QString::fromLatin1(c.opens));
        EXPECT_EQ(hours.closes, QString::fromLatin1(c.closes));
    }
    // The screen falls back to everyDay() when stored hours are incomplete, so this ties that
    // fallback to the restaurant hours.
    EXPECT_EQ(OpeningHours::everyDay(), OpeningHours::forKind(QStringLiteral("restaurant")));
}

// With nothing stored, collection is on and delivery is off. All six values are present though
// empty, in the order of valueKeys(), and code that picks a value by its index relies on that
// order.
TEST(DetailsReaders, OrderingDefaultsAndSwitches) {
    const Ordering empty = Ordering::fromJson(Json::object());
    EXPECT_TRUE(empty.collection);
    EXPECT_FALSE(empty.delivery);
    EXPECT_TRUE(empty.kinds.isEmpty());
    ASSERT_EQ(empty.values.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(empty.values[i].first, Ordering::valueKeys()[i]);
        EXPECT_TRUE(empty.values[i].second.isEmpty());
    }
    struct Case {
        const char* answer;
        bool collection;
        bool delivery;
    };
    // A switch listens to JSON booleans alone. 0, 1, "false" and "true" are passed over and leave
    // the default, so {"collection": 0, "delivery": 1} still reads as collection on and delivery
    // off.
    const Case cases[] = {{R"({"collection": null})", true, false},
                          {R"({"collection": false, "delivery": true})", false, true},
                          {R"({"collection": 0, "delivery": 1})", true, false},
                          {R"({"collection": "false", "delivery": "true"})", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const Ordering ordering = Ordering::fromJson(Json::parse(c.answer));
        EXPECT_EQ(ordering.collection, c.collection);
        EXPECT_EQ(ordering.delivery, c.delivery);
    }
    // Numbers turn into text here, 2.5 to "2.5" and the kind 3 to "3", and a null value reads as
    // empty.
    const Ordering typed = Ordering::fromJson(Json::parse(
        R"({"kinds": ["Collection", 3], "delivery_fee": 2.5, "min_order": "12", "delivery_area": null})"));
    EXPECT_EQ(typed.kinds, (QStringList{QStringLiteral("Collection"), QStringLiteral("3")}));
    EXPECT_EQ(typed.value(QStringLiteral("delivery_fee")), QStringLiteral("2.5"));
    EXPECT_EQ(typed.value(QStringLiteral("min_order")), QStringLiteral("12"));
    EXPECT_EQ(typed.value(QStringLiteral("delivery_area")), QString());
}

// Whether a business can deliver is read from the names of its kinds, whatever the case and even
// inside a longer name: "Home DELIVERY" counts. No kinds at all means no delivery.
TEST(DetailsReaders, CanDeliverByKindName) {
    struct Case {
        QStringList kinds;
        bool deliver;
    };
    const Case cases[] = {{{QStringLiteral("Collection"), QStringLiteral("Home DELIVERY")}, true},
                          {{QStringLiteral("Delivery")}, true},
                          {{QStringLiteral("Collection"), QStringLiteral("Dine in")}, false},
                          {{}, false}};
    for (const Case& c : cases) {
        Ordering ordering;
        ordering.kinds = c.kinds;
        EXPECT_EQ(ordering.canDeliver(), c.deliver) << c.kinds.join(u',').toStdString();
    }
}

TEST(DetailsReaders, NothingIsSentWithoutTheRemoteModel) {
    const brenvik::RpcBusinessApi api(nullptr);
    // Generic because the tasks return different types. A task that finishes without the exception
    // gives an empty text, which then fails the comparison with the expected sentence.
    const auto sentence = [](auto task) {
        try {
            runTask(std::move(task), std::chrono::seconds(5));
        } catch (const brenvik::BusinessNotConnected& error) {
            return error.message();
        }
        return QString();
    };
    const QString notConnected = QStringLiteral("The business isn’t connected.");
    EXPECT_EQ(sentence(brenvik::fetchDetails(api)), notConnected);
    EXPECT_EQ(sentence(brenvik::fetchHours(api)), notConnected);
    EXPECT_EQ(sentence(brenvik::fetchOrdering(api)), notConnected);
    EXPECT_EQ(sentence(brenvik::saveHours(api, OpeningHours::everyDay())), notConnected);
    EXPECT_EQ(sentence(brenvik::saveDetails(api, Json{{"cuisine", "Pizza"}})), notConnected);
}

// The requests as the link writes them, and their effect read back from the stand-in's engine.
TEST(DetailsReaders, RequestsOverTheLink) {
    // Declared before the model, so it is destroyed after it: the model never outlives the engine
    // it is linked to. The model must also be ready before the first call goes out.
    brenvik::testing::RemoteEngine remote;
    std::unique_ptr<brenvik::RemoteModel> model = remote.makeModel();
    ASSERT_TRUE(brenvik::testing::RemoteEngine::waitReady(*model));
    runTask(model->call(QStringLiteral("apps.createFromTemplate"), Json::array({"restaurant"}),
                        Json{{"name", "Olive"}, {"duz", false}, {"examples", false}}),
            std::chrono::seconds(60));
    const brenvik::RpcBusinessApi api(model.get());
    const std::chrono::seconds wait(30);

    EXPECT_EQ(runTask(brenvik::fetchDetails(api), wait).name, QStringLiteral("Olive"));
    // "n" carries the named arguments. A call without them leaves the key out instead of sending
    // an empty object.
    EXPECT_FALSE(remote.sent(QStringLiteral("business.details")).contains("n"));

    // Days go out as given, {3, 1} and unsorted, and the unset closing time is written as an
    // explicit null, not dropped from the request.
    OpeningHours hours;
    hours.days = {3, 1};
    hours.opens = QStringLiteral("09:00");
    runTask(brenvik::saveHours(api, hours), wait);
    const Json sentHours = remote.sent(QStringLiteral("business.saveHours"));
    EXPECT_EQ(sentHours["n"], (Json{{"days", {3, 1}}, {"opens", "09:00"}, {"closes", nullptr}}));

    // Starting from an empty object gives all six values in their fixed order, so values[0] is the
    // delivery fee.
    Ordering ordering = Ordering::fromJson(Json::object());
    ordering.values[0].second = QStringLiteral("2.50");
    runTask(brenvik::saveOrdering(api, false, true, ordering.values), wait);
    const Json sentOrdering = remote.sent(QStringLiteral("business.saveOrdering"))["n"];
    // Asking an iterator for its key throws unless the JSON is an object, so this check has to
    // come first.
    ASSERT_TRUE(sentOrdering.is_object());
    EXPECT_EQ(sentOrdering.begin().key(), "collection");
    EXPECT_EQ(sentOrdering["delivery"], true);
    EXPECT_EQ(sentOrdering["delivery_fee"], "2.50");
    // Two switches and six values: empty ones are sent as well.
    EXPECT_EQ(sentOrdering.size(), 8u);
    // Read back through the engine, the fee is still the text "2.50". Had it passed through a
    // number, it would have come back as "2.5".
    const Ordering back = runTask(brenvik::fetchOrdering(api), wait);
    EXPECT_FALSE(back.collection);
    EXPECT_EQ(back.value(QStringLiteral("delivery_fee")), QStringLiteral("2.50"));
}

} // namespace
