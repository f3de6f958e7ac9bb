/*
 * Keeps one fixed table of order sources and finds a source by its key or gives its words in the
 * view wording. The rows are built once and handed out by reference, so callers share them.
 */
#include "brenvik_app/src/cloud/business/deleting/order_source_kind.h"

namespace brenvik {

const std::array<OrderSourceKind, 9>& OrderSourceKind::all() {
    using V = Value;
    static const std::array<OrderSourceKind, 9> kinds{{
        {V::website, u"website", u"Website", u"سایت", u"web"},
        {V::app, u"app", u"Brenvik app", u"برنامه برنویک", u"smartphone"},
        {V::phone, u"phone", u"Phone", u"تلفن", u"call"},
        {V::byHand, u"by_hand", u"By hand", u"ثبت دستی", u"edit_note"},
        // The delivery platforms share one icon.
        {V::deliveroo, u"deliveroo", u"Deliveroo", u"Deliveroo", u"storefront"},
        {V::justEat, u"just_eat", u"Just Eat", u"Just Eat", u"storefront"},
        {V::uberEats, u"uber_eats", u"Uber Eats", u"Uber Eats", u"storefront"},
        {V::localReceipt, u"local_receipt", u"Paper receipt", u"رسید کاغذی", u"receipt_long"},
        {V::other, u"other", u"Other", u"سایر", u"more_vert"},
    }};
    return kinds;
}

const OrderSourceKind& OrderSourceKind::fromKey(const QString& key) {
    for (const OrderSourceKind& kind : all()) {
        if (key == QStringView(kind.key))
            return kind;
    }
    // Relies on the row for other being the last; a key such as "fax" ends up here.
    return all().back();
}

QString OrderSourceKind::label(const QString& wording) const {
    // The prefix test takes in both "fa" and "faDigits"; any other wording gets the English name.
    return QString::fromUtf16(wording.startsWith(u"fa") ? persian : name);
}

} // namespace brenvik
