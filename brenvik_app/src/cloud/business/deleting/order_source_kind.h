#pragma once

#include <QString>

#include <array>

namespace brenvik {

// Where an order came from: the key the engine writes in an order's "from" and takes as the order
// history's source filter, with its words and icon.
struct OrderSourceKind {
    enum class Value { website, app, phone, byHand, deliveroo, justEat, uberEats, localReceipt, other };

    Value value = Value::other;
    const char16_t* key = u"other";
    const char16_t* name = u"Other";
    const char16_t* persian = u"سایر";
    const char16_t* icon = u"more_vert";

    // Every source in the order the filters show them.
    static const std::array<OrderSourceKind, 9>& all();
    // The source of a key; "other" for any key that is none of them.
    static const OrderSourceKind& fromKey(const QString& key);
    // The words in the view wording; the delivery platforms keep their own names in every language.
    QString label(const QString& wording) const;
};

} // namespace brenvik
