/*
 * Holds the fixed catalogue of business types, food kinds and starting features. Labels are
 * functions of the wording, so one catalogue built on first use serves each language without being
 * rebuilt. The type list takes in the food kinds and the feature function, and foodType() relies
 * on its order.
 */
#include "brenvik_app/src/cloud/business/details/business_types.h"

#include "brenvik_app/l10n/persian_digits.h"

namespace brenvik {

namespace {

// The texts are copied into the returned function, so it can be kept and copied freely. A wording
// other than "fa" or "faDigits", an empty one included, gives English.
std::function<QString(const QString&)> wordsOf(const char* english, const char* persian) {
    return [en = QString::fromUtf8(english), fa = QString::fromUtf8(persian)](const QString& wording) {
        if (wording == u"faDigits")
            return persianDigits(fa);
        return wording == u"fa" ? fa : en;
    };
}

} // namespace

// The same three entries come back for each kind; only the last switch differs, so "pizza" gets
// "booking" listed but off. Titles stay empty because these ids have fixed words.
QList<BusinessFeature> BusinessFeature::forKind(const QString& kind) {
    return {BusinessFeature{QStringLiteral("collection"), {}, {}, true},
            BusinessFeature{QStringLiteral("delivery"), {}, {}, true},
            BusinessFeature{QStringLiteral("booking"), {}, {}, kind == u"restaurant"}};
}

const QList<BusinessKind>& foodKinds() {
    static const QList<BusinessKind> kinds{
        {QStringLiteral("restaurant"), wordsOf("Restaurant", "رستوران"), QStringLiteral("restaurant")},
        {QStringLiteral("pizza"), wordsOf("Pizza shop", "پیتزافروشی"), QStringLiteral("local_pizza")},
        {QStringLiteral("cafe"), wordsOf("Café or coffee", "کافه یا قهوه"), QStringLiteral("local_cafe")},
        {QStringLiteral("bakery"), wordsOf("Bakery", "نانوایی و شیرینی‌پزی"),
         QStringLiteral("bakery_dining")},
        {QStringLiteral("dessert"), wordsOf("Desserts", "دسر"), QStringLiteral("icecream")},
        {QStringLiteral("juice"), wordsOf("Juice bar", "آب‌میوه‌فروشی"),
         QStringLiteral("local_drink")},
        {QStringLiteral("takeaway"), wordsOf("Takeaway", "بیرون‌بر"),
         QStringLiteral("takeout_dining")},
        {QStringLiteral("food_truck"), wordsOf("Food truck", "فودتراک"), QStringLiteral("local_shipping")},
        {QStringLiteral("other"), wordsOf("Something else", "چیز دیگر"), QStringLiteral("menu")}};
    return kinds;
}

const QList<BusinessType>& businessTypes() {
    // An empty last member leaves `features` unset, and that is what makes offersFeatures() false.
    static const QList<BusinessType> types{
        {QStringLiteral("food"), wordsOf("Food & drink", "غذا و نوشیدنی"), QStringLiteral("menu_book"),
         foodKinds(), &BusinessFeature::forKind},
        {QStringLiteral("shops"),
         wordsOf("Shops & stores", "فروشگاه‌ها"),
         QStringLiteral("storefront"),
         {},
         {}},
        {QStringLiteral("services"),
         wordsOf("Services & appointments", "خدمات و نوبت‌دهی"),
         QStringLiteral("tune"),
         {},
         {}},
        {QStringLiteral("beauty"),
         wordsOf("Beauty & wellness", "زیبایی و سلامت"),
         QStringLiteral("sparkle"),
         {},
         {}},
        {QStringLiteral("other"), wordsOf("Other", "سایر"), QStringLiteral("apps"), {}, {}}};
    return types;
}

const BusinessType& foodType() {
    // Food must stay the first entry of the list; another order would silently change what this
    // returns.
    return businessTypes().front();
}

} // namespace brenvik
