/*
 * Tests the ordering form's state by itself, with no engine or window. The switches and the kinds
 * decide which text fields are shown, while all six values are kept whether shown or not. Each
 * edit reaches the handler as a complete Ordering, ready to be saved, and text already in a field
 * wins over an ordering set later.
 */
#include "brenvik_app/src/cloud/business/details/ordering_form.h"

#include <gtest/gtest.h>

namespace {

using brenvik::Ordering;
using brenvik::OrderingFormState;

// Reading an empty object first gives all six values in their fixed order. Each is then filled
// with its own key, as in "old min_order", so a value that turns up under the wrong field is easy
// to spot.
Ordering orderingOf(QStringList kinds, bool collection, bool delivery) {
    Ordering ordering = Ordering::fromJson(Json::object());
    ordering.kinds = std::move(kinds);
    ordering.collection = collection;
    ordering.delivery = delivery;
    for (auto& [key, text] : ordering.values)
        text = QStringLiteral("old ") + key;
    return ordering;
}

// Collects the keys in the order the form lists them, so comparing the lists checks order as well
// as visibility.
QStringList shownKeys(const OrderingFormState& form) {
    QStringList keys;
    for (const QVariant& field : form.fields())
        keys << field.toMap().value(QStringLiteral("key")).toString();
    return keys;
}

TEST(OrderingForm, FieldsFollowTheSwitchesAndTheKinds) {
    struct Case {
        const char* name;
        QStringList kinds;
        bool collection;
        bool delivery;
        QStringList shown;
    };
    const QStringList deliveryKeys{"delivery_fee", "min_order", "delivery_time", "delivery_radius_km",
                                   "delivery_area"};
    // The collection time follows its switch alone. The five delivery fields need two things, the
    // switch on and a kind that delivers, so the last case hides them although delivery is on.
    const Case cases[] = {
        {"Both", {"Collection", "Delivery"}, true, true, QStringList{"collection_time"} + deliveryKeys},
        {"CollectionOff", {"Collection", "Delivery"}, false, true, deliveryKeys},
        {"DeliveryOff", {"Collection", "Delivery"}, true, false, {"collection_time"}},
        {"NoDeliveringKindHidesDeliveryEvenWhenOn",
         {"Collection", "Dine in"},
         true,
         true,
         {"collection_time"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderingFormState form;
        form.setOrdering(orderingOf(c.kinds, c.collection, c.delivery));
        EXPECT_EQ(shownKeys(form), c.shown);
        // Being able to deliver depends on the kinds and not on the switch: it stays true in the
        // DeliveryOff case.
        EXPECT_EQ(form.canDeliver(), c.kinds.contains(QStringLiteral("Delivery")));
    }
}

TEST(OrderingForm, ReportsTrimmedValuesAndKeepsHiddenOnes) {
    OrderingFormState form;
    // Optional, so that a report that never came can be told from one with empty values.
    std::optional<Ordering> last;
    form.setHandler([&](const Ordering& ordering) { last = ordering; });
    form.setOrdering(orderingOf({"Collection", "Delivery"}, true, true));
    // Surrounding spaces are cut in the report, " 2.50 " to "2.50". The report also carries the
    // kinds, which the form doesn't edit, so the owner gets them back unchanged.
    form.field(QStringLiteral("delivery_fee"))->setText(QStringLiteral(" 2.50 "));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->value(QStringLiteral("delivery_fee")), QStringLiteral("2.50"));
    EXPECT_EQ(last->kinds, (QStringList{"Collection", "Delivery"}));

    form.setCollection(false);
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->collection);
    // Hidden, yet still reported and so saved.
    EXPECT_EQ(last->value(QStringLiteral("collection_time")), QStringLiteral("old collection_time"));
    EXPECT_EQ(last->values.size(), 6);
    // Nothing is checked: an empty value is reported as empty.
    form.field(QStringLiteral("min_order"))->setText(QString());
    EXPECT_EQ(last->value(QStringLiteral("min_order")), QString());
}

TEST(OrderingForm, ALaterOrderingKeepsWhatTheFieldsHold) {
    OrderingFormState form;
    form.setOrdering(orderingOf({"Collection", "Delivery"}, true, true));
    form.field(QStringLiteral("delivery_area"))->setText(QStringLiteral("LS1"));
    Ordering later = orderingOf({"Collection", "Delivery"}, false, true);
    // Index 4 is the delivery area, the fifth of the six values.
    later.values[4].second = QStringLiteral("LS9");
    // The second ordering is taken in part: its collection switch applies, but its "LS9" gives way
    // to the typed "LS1". An owner can therefore hand a reported ordering back without disturbing
    // what is being typed.
    form.setOrdering(later);
    EXPECT_EQ(form.field(QStringLiteral("delivery_area"))->text(), QStringLiteral("LS1"));
    EXPECT_FALSE(form.collection());
}

TEST(OrderingForm, PersianWords) {
    OrderingFormState form;
    form.setWording(QStringLiteral("faDigits"));
    // With collection on and no kind that delivers, one field is left, so front() is the
    // collection time.
    form.setOrdering(orderingOf({"Collection"}, true, false));
    const QVariantMap field = form.fields().front().toMap();
    EXPECT_EQ(field.value(QStringLiteral("label")).toString(),
              QString::fromUtf8("زمان آماده‌سازی"));
    EXPECT_EQ(field.value(QStringLiteral("hint")).toString(), QString::fromUtf8("مثلاً ۱۵–۲۰"));
    EXPECT_EQ(field.value(QStringLiteral("suffix")).toString(), QString::fromUtf8("دقیقه"));
    // The name is built from the key and isn't translated, so a control can be found by it in any
    // wording.
    EXPECT_EQ(field.value(QStringLiteral("name")).toString(), QStringLiteral("ordering-collection_time"));
}

} // namespace
