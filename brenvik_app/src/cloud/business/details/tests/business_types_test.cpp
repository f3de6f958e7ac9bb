/*
 * Pins down the catalogue of business types and food kinds: ids, order, labels in several wordings
 * and the features a food business starts with. Order matters to the tests themselves, which reach
 * entries by position as well as through back().
 */
#include "brenvik_app/src/cloud/business/details/business_types.h"

#include <gtest/gtest.h>

namespace {

using brenvik::BusinessFeature;

TEST(BusinessTypes, CatalogueOrderAndWordings) {
    const QList<brenvik::BusinessType>& types = brenvik::businessTypes();
    QStringList ids;
    for (const brenvik::BusinessType& type : types)
        ids << type.id;
    EXPECT_EQ(ids, (QStringList{"food", "shops", "services", "beauty", "other"}));
    EXPECT_EQ(types[0].label(QStringLiteral("en")), QStringLiteral("Food & drink"));
    EXPECT_EQ(types[1].label(QStringLiteral("fa")), QString::fromUtf8("فروشگاه‌ها"));
    // Compares addresses, so foodType() has to return the catalogue's own entry; an equal copy
    // would fail.
    EXPECT_EQ(&brenvik::foodType(), &types[0]);
    // Only food has kinds and starting features.
    for (const brenvik::BusinessType& type : types) {
        // Comparing the two truth values checks both directions: food must offer features, and a
        // type with any other id must not.
        EXPECT_EQ(type.offersFeatures(), type.id == u"food") << type.id.toStdString();
        EXPECT_EQ(type.kinds.isEmpty(), type.id != u"food") << type.id.toStdString();
    }
}

TEST(BusinessTypes, FoodKinds) {
    QStringList ids;
    for (const brenvik::BusinessKind& kind : brenvik::foodKinds())
        ids << kind.id;
    EXPECT_EQ(ids, (QStringList{"restaurant", "pizza", "cafe", "bakery", "dessert", "juice", "takeaway",
                                "food_truck", "other"}));
    EXPECT_EQ(brenvik::foodKinds()[2].label(QStringLiteral("en")), QString::fromUtf8("Café or coffee"));
    // The wording "faDigits" must give a Persian label too.
    EXPECT_EQ(brenvik::foodKinds()[0].label(QStringLiteral("faDigits")), QString::fromUtf8("رستوران"));
}

// Both lists end with the id "other", yet the labels differ: "Other" for the type and "Something
// else" for the food kind.
TEST(BusinessTypes, OtherIsToldApartByItsType) {
    EXPECT_EQ(brenvik::businessTypes().back().label(QStringLiteral("en")), QStringLiteral("Other"));
    EXPECT_EQ(brenvik::foodKinds().back().label(QStringLiteral("en")), QStringLiteral("Something else"));
    EXPECT_EQ(brenvik::foodKinds().back().label(QStringLiteral("fa")), QString::fromUtf8("چیز دیگر"));
}

TEST(BusinessTypes, StartingFeatures) {
    struct Case {
        const char* kind;
        bool booking;
    };
    // Only the exact id "restaurant" starts with booking on. The empty kind and the capitalised
    // "Restaurant" check that no kind, or different case, leaves it off.
    const Case cases[] = {{"restaurant", true}, {"pizza", false}, {"", false}, {"Restaurant", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QList<BusinessFeature> features = brenvik::foodType().features(QString::fromLatin1(c.kind));
        // Stops this test on a wrong size, since the lines below index up to 2.
        ASSERT_EQ(features.size(), 3);
        // The two empty middle members take part in the comparison, so they must be empty in the
        // result as well.
        EXPECT_EQ(features[0], (BusinessFeature{QStringLiteral("collection"), {}, {}, true}));
        EXPECT_EQ(features[1], (BusinessFeature{QStringLiteral("delivery"), {}, {}, true}));
        EXPECT_EQ(features[2], (BusinessFeature{QStringLiteral("booking"), {}, {}, c.booking}));
    }
}

} // namespace
