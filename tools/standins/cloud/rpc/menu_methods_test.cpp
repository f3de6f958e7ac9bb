/*
 * Runs the dish methods end to end against a hosted engine: a test calls a method by its link
 * name, then reads the menu again to see what was really kept. The helpers of the fixture class
 * wrap the calls, and field ids are mostly looked up by type in the menu's own column list. Stored
 * facts, the category exemption, pictures, seeding, the app record and the refusals are covered.
 * Refusals are compared by their full sentence, so rewording one in the methods means changing it
 * here too.
 */
#include "tools/standins/cloud/rpc/engine_rows_fixture.h"

#include "tools/standins/cloud/control/contracts.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The dish rows over a hosted engine, called as the menu pages call them, read back through "business.menu".
class MenuMethodsTest : public cloud_standin::testing::EngineRowsFixture {
protected:
    // The two sets share no method name, so the order of registering them doesn't matter.
    void addMethods(cloud_standin::RpcMethods& rows) override {
        cloud_standin::addOffersMethods(rows);
        cloud_standin::addMenuMethods(rows);
    }

    Json menu() { return call(QStringLiteral("business.menu")); }
    // Searches a fresh menu answer each time, so it shows what is stored and not what a save
    // returned. Null means the dish isn't listed, which is how a deletion is checked.
    Json dish(qint64 id) {
        const Json answer = menu();
        for (const Json& item : answer["items"]) {
            if (item["id"] == Json(id))
                return item;
        }
        return nullptr;
    }
    // With an id the save changes that dish, without one it adds a dish. The id travels beside
    // "values", not inside them.
    qint64 save(Json values, std::optional<qint64> id = std::nullopt) {
        Json named{{"values", std::move(values)}};
        if (id)
            named["id"] = *id;
        return call(QStringLiteral("business.saveItem"), std::move(named)).get<qint64>();
    }
    // Gives the id of the first column of that type, in table order, or an empty string if there
    // is none. Tests that depend on the result assert that it isn't empty.
    std::string firstFieldOfType(const char* type) {
        const Json answer = menu();
        for (const Json& field : answer["fields"]) {
            if (field["type"] == type)
                return field["id"].get<std::string>();
        }
        return {};
    }
    // "apps.app" reads its argument by position, so the request is built by hand, with the
    // arguments in the positional slot and an empty object for the named ones. The two callbacks
    // are stubs: the first does nothing and the second answers false.
    Json positional(const QString& method, Json a) {
        cloud_standin::RpcCall request{*model,
                                       std::move(a),
                                       Json::object(),
                                       [](QString, Json) {},
                                       [](Json) -> QCoro::Task<bool> { co_return false; },
                                       *uploads};
        return platform::testing::runTask(methods.at(method)(request),
                                          cloud_standin::testing::kEngineRowsTime);
    }
};

TEST_F(MenuMethodsTest, ASavedDishReadsBackWithItsFactsAndAChangeKeepsWhatItDoesNotSend) {
    makeApp("cafe", "Bean", true);
    const std::string name = firstFieldOfType("text");
    ASSERT_FALSE(name.empty());
    // Sent unconfirmed and with milk before gluten. Both are expected to differ when read back:
    // the save confirms the facts, and the list returns as gluten, milk, so the sent order isn't
    // kept.
    const Json allergy{
        {"contains", {"milk", "gluten"}}, {"none", false}, {"other", "kiwi"}, {"confirmed", false}};
    const Json groups = Json::parse(R"([{"id":"g1","name":"Size","required":true,"min":1,"max":1,
        "choices":[{"id":"c1","name":"Small","price_delta_pence":0},{"id":"c2","name":"Large","price_delta_pence":150}]}])");
    // One save mixes table fields, all three kinds of facts and a key that belongs to neither,
    // which must vanish without a refusal.
    const qint64 id = save(Json{{name, "Flat white"},
                                {"price", 3.5},
                                {"allergy", allergy},
                                {"diets", {"vegan"}},
                                {"option_groups", groups},
                                {"not_a_field", 1}});
    Json saved = dish(id);
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved[name], "Flat white");
    EXPECT_EQ(saved["allergy"]["contains"], Json::parse(R"(["gluten","milk"])"));
    EXPECT_EQ(saved["allergy"]["other"], "kiwi");
    // Saved by the owner: checked.
    EXPECT_EQ(saved["allergy"]["confirmed"], true);
    // Vegan brings vegetarian with it.
    EXPECT_EQ(saved["diets"], Json::parse(R"(["vegetarian","vegan"])"));
    EXPECT_EQ(saved["option_groups"][0]["choices"][1]["price_delta_pence"], 150);
    EXPECT_FALSE(saved.contains("not_a_field"));
    EXPECT_EQ(saved["allergy_check_exempt"], false);

    // A partial change: only the name; the facts stay.
    EXPECT_EQ(save(Json{{name, "Oat flat white"}}, id), id);
    // The second save brought no facts, so keepFacts returned early and the row written by the
    // first save is what is read here.
    saved = dish(id);
    EXPECT_EQ(saved[name], "Oat flat white");
    EXPECT_EQ(saved["allergy"]["contains"], Json::parse(R"(["gluten","milk"])"));
    EXPECT_EQ(saved["option_groups"].size(), 1u);

    call(QStringLiteral("business.deleteItem"), Json{{"id", id}});
    EXPECT_TRUE(dish(id).is_null());
}

TEST_F(MenuMethodsTest, TheCategorySwitchCoversEveryDishOfTheCategory) {
    makeApp("cafe", "Bean", true);
    const Json before = menu();
    // With a single dish the loop below couldn't show that the switch reaches beyond the dish it
    // was sent with.
    ASSERT_GE(before["items"].size(), 2u);
    const Json first = before["items"][0];
    const std::string category = first.value("category", "");
    const qint64 id = first["id"].get<qint64>();
    save(Json{{"allergy_check_category_excluded", true}}, id);
    const Json after = menu();
    for (const Json& item : after["items"]) {
        // The expected value is worked out for each dish: true in the switched category and false
        // in any other, so a switch that covered too much would fail as well.
        EXPECT_EQ(item["allergy_check_exempt"], Json(item.value("category", "") == category)) << item.dump();
    }
    // Sent through the same dish, whose category hasn't changed, so it deletes the very row that
    // the first switch stored.
    save(Json{{"allergy_check_category_excluded", false}}, id);
    const Json back = menu();
    for (const Json& item : back["items"])
        EXPECT_EQ(item["allergy_check_exempt"], false);
}

TEST_F(MenuMethodsTest, RefusesWrongTypedAndUnreadableInput) {
    makeApp("cafe", "Bean", true);
    // The checks after the table need a dish that exists, since the category switch is refused for
    // an unsaved one.
    const qint64 id = save(Json{{firstFieldOfType("text"), "Tea"}, {"price", 2}});
    struct Case {
        const char* method;
        const char* named;
        const char* sentence;
    };
    // The cases stop at different depths: wrong types of "values" and "id" while the arguments are
    // read, unknown ids at the row lookup, bad facts in storedValues. Of the two pictures, the
    // first fails to decode, while the second decodes but has no picture's first bytes.
    const Case cases[] = {
        {"business.saveItem", R"({"values":[]})", "\"values\" must be an object."},
        {"business.saveItem", R"({"id":"7","values":{}})", "\"id\" must be a whole number."},
        {"business.saveItem", R"({"id":99999,"values":{}})", "That dish isn’t on the menu any more."},
        {"business.saveItem", R"({"values":{"allergy":"milk"}})", "\"allergy\" must be an object."},
        {"business.saveItem", R"({"values":{"option_groups":[{"id":"bad id","name":"x"}]}})",
         "Please check the dish option groups and choices."},
        {"business.deleteItem", R"({"id":99999})", "That dish isn’t on the menu any more."},
        {"business.itemPhoto", R"({"photo":"not base64!"})", "That picture couldn’t be read."},
        {"business.itemPhoto", R"({"photo":"aGVsbG8="})", "That file isn’t a picture."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal(QString::fromLatin1(c.method), Json::parse(c.named)), QString::fromUtf8(c.sentence))
            << c.named;
    // Switching off an exemption that was never set deletes no row and still answers the dish's
    // id.
    EXPECT_EQ(save(Json{{"allergy_check_category_excluded", false}}, id), id);
    // The number 1 is not taken for true: only a JSON boolean passes.
    EXPECT_EQ(refusal(QStringLiteral("business.saveItem"),
                      Json{{"values", {{"allergy_check_category_excluded", 1}}}, {"id", id}}),
              QStringLiteral("\"allergy_check_category_excluded\" must be true or false."));
}

// Encodes a real image in memory, so that the bytes pass both the check of the first bytes and the
// business's photo store. The buffer writes straight into `bytes`, which is why that is what gets
// returned.
QByteArray pictureOf(Qt::GlobalColor colour, const char* format) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST_F(MenuMethodsTest, APictureGetsAReferenceAndTheSeedFillsTheMenu) {
    makeApp("cafe", "Bean", true);
    const QByteArray png = pictureOf(Qt::darkGreen, "PNG");
    const Json ref =
        call(QStringLiteral("business.itemPhoto"), Json{{"photo", png.toBase64().toStdString()}});
    ASSERT_TRUE(ref.is_string());
    EXPECT_TRUE(QString::fromStdString(ref.get<std::string>()).startsWith(QStringLiteral("/files/")));
    // The reference is one the menu table keeps, on a new dish and on a changed one.
    const std::string picture = firstFieldOfType("image");
    ASSERT_FALSE(picture.empty());
    const qint64 id = save(Json{{firstFieldOfType("text"), "Tea"}, {"price", 2}, {picture, ref}});
    // A dish without the picture field gives null here, so a dropped reference shows up as a
    // failed comparison and not as an exception.
    const auto photoOf = [&](qint64 saved) { return dish(saved).value(picture, Json(nullptr)); };
    EXPECT_EQ(photoOf(id), ref);
    // Another colour and another format, so the second reference must differ from the first, and
    // the change below can be told apart from the earlier picture.
    const Json other = call(QStringLiteral("business.itemPhoto"),
                            Json{{"photo", pictureOf(Qt::darkBlue, "JPEG").toBase64().toStdString()}});
    EXPECT_NE(other, ref);
    save(Json{{picture, other}}, id);
    EXPECT_EQ(photoOf(id), other);

    // Counted relative to what is there, since the menu already holds the dish saved above. The
    // comparison works while the total stays within the 500 rows that the menu answer lists.
    const size_t before = menu()["items"].size();
    EXPECT_EQ(call(QStringLiteral("standin.seedMenu"))["count"], 60);
    EXPECT_EQ(menu()["items"].size(), before + 60);
    EXPECT_EQ(refusal(QStringLiteral("standin.seedMenu"), Json{{"count", 7000}}),
              QStringLiteral("\"count\" must be from 0 to 6000."));
}

TEST_F(MenuMethodsTest, TheAppRecordByItsId) {
    const qint64 app = makeApp("cafe", "Bean", false);
    EXPECT_EQ(positional(QStringLiteral("apps.app"), Json::array({app}))["id"], Json(app));
    // An id that no app has gives null, not a refusal.
    EXPECT_TRUE(positional(QStringLiteral("apps.app"), Json::array({app + 100})).is_null());
}

// No app is made here, so the save is refused for want of a menu although its empty values would
// be accepted. Reading stays possible and gives an empty list.
TEST_F(MenuMethodsTest, WithoutAMenuNothingIsSaved) {
    EXPECT_EQ(refusal(QStringLiteral("business.saveItem"), Json{{"values", Json::object()}}),
              QStringLiteral("This business has no menu yet."));
    EXPECT_EQ(menu()["items"], Json::array());
}

} // namespace
