/*
 * Builds a basket line whose key identifies it, prices one dish of it and writes its item record.
 * The constructor normalises options and note before making the key, so equal choices give equal
 * keys however they were entered.
 */
#include "brenvik_app/src/market/basket_line.h"

#include "harlune_model/apps/dish_options.h"
#include "platform/json/json.h"

#include <limits>

namespace brenvik::market {

QString orderTypeLabel(OrderType type) {
    return type == OrderType::delivery ? QStringLiteral("Delivery") : QStringLiteral("Collection");
}

OrderType orderTypeFromLabel(const QString& label) {
    return label == u"Delivery" ? OrderType::delivery : OrderType::collection;
}

// White space is collapsed before the cut, so padding does not use up the 120 characters.
QString cleanNote(const QString& note) {
    return note.simplified().left(BasketLine::maxNoteLength);
}

qint64 addQuantities(qint64 a, qint64 b) {
    qint64 sum = 0;
    // A sum can overflow only when both values have the same sign, so the sign of b tells which
    // limit to hold: the maximum plus 1 stays the maximum.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

BasketLine::BasketLine(MenuItem item, bool large, QStringList options, QString note, qint64 quantity)
    : qty(quantity)
    , _item(std::move(item))
    , _large(large)
    , _options(std::move(options))
    , _note(cleanNote(note)) {
    // Sorting must come before the key is made. Dish 7, large, with options b and a and the note
    // "no ice" gives "7:large:a,b#no ice", whichever option was chosen first.
    _options.sort();
    _key = _item.id;
    if (_large)
        _key += QStringLiteral(":large");
    if (!_options.isEmpty())
        _key += u':' + _options.join(u',');
    if (!_note.isEmpty())
        _key += u'#' + _note;
}

qint64 BasketLine::unitPricePence() const {
    // Only a dish without groups and without chosen options is priced here. At 850 pence and 1100
    // large, a large one costs 1100; with no large price, or one of 0, it costs 850. Everything
    // else goes to DishOptions.
    if (_options.isEmpty() && _item.optionGroups.empty()) {
        if (_large && _item.priceLargePence && *_item.priceLargePence > 0)
            return *_item.priceLargePence;
        return _item.pricePence;
    }
    Json chosen = Json::array();
    for (const QString& option : _options)
        chosen.push_back(option.toStdString());
    return harlune::DishOptions::rows(_item.pricePence, _item.optionGroups, chosen, _large).unitPence;
}

Json BasketLine::toJson() const {
    Json record{{"id", _item.id.toStdString()}, {"qty", qty}};
    if (_large)
        record["size"] = "large";
    if (!_options.isEmpty()) {
        Json options = Json::array();
        for (const QString& option : _options)
            options.push_back(option.toStdString());
        record["options"] = std::move(options);
    }
    if (!_note.isEmpty())
        record["note"] = _note.toStdString();
    if (aiAdded)
        record["ai_added"] = true;
    if (confirmInApp)
        record["confirm_in_app"] = true;
    if (checkedInApp)
        record["checked_in_app"] = true;
    return record;
}

} // namespace brenvik::market
