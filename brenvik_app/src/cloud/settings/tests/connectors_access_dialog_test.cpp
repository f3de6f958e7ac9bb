/*
 * Checks the access dialog's state object without showing the dialog, and the two word functions
 * beside it. The state is built from an audience, the saved access, a ceiling and a wording; small
 * helpers turn its areas() rows into short texts to compare. The tests then drive it with choose,
 * _setAll and save and read it through valueOf and answer. One rule runs through them: levels rank
 * off, see, change, and no area goes above its ceiling.
 */
#include "brenvik_app/src/cloud/settings/connectors/connected_apps_words.h"
#include "brenvik_app/src/cloud/settings/connectors/connector_access_dialog.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// The level of every area, in order, as "area=level".
QStringList valuesOf(const ConnectorAccessDialogState& state) {
    QStringList values;
    for (const QVariant& row : state.areas()) {
        const QVariantMap area = row.toMap();
        values.append(area[QStringLiteral("area")].toString() + u'=' +
                      area[QStringLiteral("value")].toString());
    }
    return values;
}

// An unknown id gives an empty map, whose fields read as false or as empty text.
QVariantMap areaOf(const ConnectorAccessDialogState& state, const QString& id) {
    for (const QVariant& row : state.areas()) {
        if (row.toMap()[QStringLiteral("area")] == id)
            return row.toMap();
    }
    return {};
}

// Which items of an area's drop-down can be chosen, as "change,see,off" without the closed ones.
QString choosable(const ConnectorAccessDialogState& state, const QString& id) {
    QStringList open;
    for (const QVariant& item : areaOf(state, id)[QStringLiteral("items")].toList()) {
        if (item.toMap()[QStringLiteral("enabled")].toBool())
            open.append(item.toMap()[QStringLiteral("value")].toString());
    }
    return open.join(u',');
}

// An area absent from the saved access starts at change, and one absent from the ceiling has no
// limit; the lower of the two is shown. Team saved as change under a ceiling of see opens at see,
// while orders saved as off stays off. A level that is present but not known counts as off on
// either side: the ceiling "admin" closes profile, while preferences, with no entry, stays at
// change.
TEST(ConnectorAccessDialog, OpensWithTheAccessLoweredToTheCeiling) {
    const struct {
        const char* name;
        const char* audience;
        Json access;
        Json ceiling;
        QStringList values;
    } cases[] = {
        {"nothing saved yet, no ceiling",
         "food",
         Json::object(),
         Json::object(),
         {"orders=change", "bookings=change", "profile=change", "preferences=change", "rewards=change"}},
        {"nothing saved yet, each lowered to its ceiling",
         "business",
         Json::object(),
         Json{{"orders", "see"}, {"team", "off"}, {"sales", "change"}},
         {"orders=see", "bookings=change", "menu=change", "business=change", "reviews=change", "team=off",
          "sales=change", "deliveries=change"}},
        {"saved levels kept under the ceiling, lowered above it",
         "business",
         Json{{"orders", "off"}, {"menu", "see"}, {"team", "change"}, {"reviews", "change"}},
         Json{{"team", "see"}, {"reviews", "off"}},
         {"orders=off", "bookings=change", "menu=see", "business=change", "reviews=off", "team=see",
          "sales=change", "deliveries=change"}},
        {"unknown levels never widen",
         "food",
         Json{{"orders", "everything"}, {"bookings", 2}},
         Json{{"profile", "admin"}},
         {"orders=off", "bookings=off", "profile=off", "preferences=change", "rewards=change"}},
        {"another audience is the business side",
         "delivery",
         Json::object(),
         Json{{"menu", "off"}},
         {"orders=change", "bookings=change", "menu=off", "business=change", "reviews=change", "team=change",
          "sales=change", "deliveries=change"}},
        {"maps that are not objects count as empty",
         "food",
         Json("change"),
         Json::array(),
         {"orders=change", "bookings=change", "profile=change", "preferences=change", "rewards=change"}},
    };
    for (const auto& c : cases) {
        const ConnectorAccessDialogState state(QString::fromLatin1(c.audience), c.access, c.ceiling,
                                               QStringLiteral("en"));
        EXPECT_EQ(valuesOf(state), c.values) << c.name;
    }
}

TEST(ConnectorAccessDialog, TheButtonsAndTheDropDownsStayWithinTheCeiling) {
    ConnectorAccessDialogState state(QStringLiteral("business"), Json::object(),
                                     Json{{"team", "off"}, {"sales", "see"}}, QStringLiteral("en"));
    // Blocked marks a ceiling of off. A ceiling of see merely closes the change item, so sales is
    // not blocked.
    EXPECT_TRUE(areaOf(state, QStringLiteral("team"))[QStringLiteral("blocked")].toBool());
    EXPECT_FALSE(areaOf(state, QStringLiteral("sales"))[QStringLiteral("blocked")].toBool());
    EXPECT_EQ(choosable(state, QStringLiteral("team")), QStringLiteral("off"));
    EXPECT_EQ(choosable(state, QStringLiteral("sales")), QStringLiteral("see,off"));
    EXPECT_EQ(choosable(state, QStringLiteral("orders")), QStringLiteral("change,see,off"));

    // Each area gets the lower of the asked level and its ceiling: see reaches orders and sales,
    // and team stays off. Asking for change afterwards lifts orders again and leaves sales at see.
    state._setAll(QStringLiteral("see"));
    EXPECT_EQ(state.valueOf(QStringLiteral("orders")), QStringLiteral("see"));
    EXPECT_EQ(state.valueOf(QStringLiteral("sales")), QStringLiteral("see"));
    EXPECT_EQ(state.valueOf(QStringLiteral("team")), QStringLiteral("off"));
    state._setAll(QStringLiteral("change"));
    EXPECT_EQ(state.valueOf(QStringLiteral("orders")), QStringLiteral("change"));
    EXPECT_EQ(state.valueOf(QStringLiteral("sales")), QStringLiteral("see"));
    EXPECT_EQ(state.valueOf(QStringLiteral("team")), QStringLiteral("off"));

    // A choice above the ceiling leaves sales at see and team at off, and the unknown level "sudo"
    // leaves orders at change. Lowering works, as setting orders to off shows below.
    state.choose(QStringLiteral("sales"), QStringLiteral("change"));
    state.choose(QStringLiteral("team"), QStringLiteral("see"));
    state.choose(QStringLiteral("orders"), QStringLiteral("sudo"));
    EXPECT_EQ(state.valueOf(QStringLiteral("sales")), QStringLiteral("see"));
    EXPECT_EQ(state.valueOf(QStringLiteral("team")), QStringLiteral("off"));
    EXPECT_EQ(state.valueOf(QStringLiteral("orders")), QStringLiteral("change"));
    state.choose(QStringLiteral("orders"), QStringLiteral("off"));
    EXPECT_EQ(state.valueOf(QStringLiteral("orders")), QStringLiteral("off"));
    EXPECT_EQ(state._capped(QStringLiteral("sales"), QStringLiteral("change")), QStringLiteral("see"));
    EXPECT_EQ(state._capped(QStringLiteral("reviews"), QStringLiteral("change")), QStringLiteral("change"));
}

// Choosing a level does not fill answer(); save() does. The answer names all five food areas, also
// the untouched ones, with the levels they opened with.
TEST(ConnectorAccessDialog, SaveAnswersEveryAreaAndNothingBeforeIt) {
    ConnectorAccessDialogState state(QStringLiteral("food"), Json{{"rewards", "off"}}, Json::object(),
                                     QStringLiteral("en"));
    EXPECT_FALSE(state.answer().has_value());
    state.choose(QStringLiteral("orders"), QStringLiteral("see"));
    state.save();
    ASSERT_TRUE(state.answer().has_value());
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(*state.answer(), (Json{{"orders", "see"},
                                     {"bookings", "change"},
                                     {"profile", "change"},
                                     {"preferences", "change"},
                                     {"rewards", "off"}}));
}

// Labels depend on the audience as well as the area: orders is "Orders & basket" for food and
// "Orders" for business. A pair without a label returns the fallback. That holds for delivery too,
// although the dialog's state gives that audience the business areas.
TEST(ConnectorAccessDialog, AreaLabelsInEachWordingAndTheFallback) {
    const struct {
        const char* wording;
        const char* audience;
        const char* area;
        QString label;
    } cases[] = {
        {"en", "food", "orders", QStringLiteral("Orders & basket")},
        {"en", "business", "orders", QStringLiteral("Orders")},
        {"fa", "business", "menu", QStringLiteral("منو و قیمت\u200cها")},
        {"faDigits", "food", "bookings", QStringLiteral("رزرو میز")},
        {"en", "food", "team", QStringLiteral("team")},
        {"en", "delivery", "orders", QStringLiteral("orders")},
    };
    // The area id goes in twice, as the key and as the fallback, so a missing label shows as the
    // bare id.
    for (const auto& c : cases)
        EXPECT_EQ(connectorAreaLabel(QString::fromLatin1(c.wording), QString::fromLatin1(c.audience),
                                     QString::fromLatin1(c.area), QString::fromLatin1(c.area)),
                  c.label)
            << c.wording << " " << c.audience << " " << c.area;
}

// The last argument is the word to show when there is no Persian one: "driver" is not known and
// keeps it, and the English wording hands it back for business.
TEST(ConnectorAccessDialog, AudienceWordsInPersianOnly) {
    EXPECT_EQ(audienceWord(QStringLiteral("fa"), QStringLiteral("customer"), QStringLiteral("Food")),
              QStringLiteral("فود"));
    EXPECT_EQ(
        audienceWord(QStringLiteral("faDigits"), QStringLiteral("delivery"), QStringLiteral("Delivery")),
        QStringLiteral("دلیوری"));
    EXPECT_EQ(audienceWord(QStringLiteral("fa"), QStringLiteral("driver"), QStringLiteral("Driver")),
              QStringLiteral("Driver"));
    EXPECT_EQ(audienceWord(QStringLiteral("en"), QStringLiteral("business"), QStringLiteral("Business")),
              QStringLiteral("Business"));
}

} // namespace
} // namespace brenvik
