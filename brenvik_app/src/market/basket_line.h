#pragma once

#include "brenvik_app/src/market/market_menu_item.h"
#include "platform/json/json.h"

#include <QString>
#include <QStringList>

namespace brenvik::market {

enum class OrderType { delivery, collection };

// The wire name: "Delivery" or "Collection".
QString orderTypeLabel(OrderType type);
// Delivery only for exactly "Delivery"; anything else is collection.
OrderType orderTypeFromLabel(const QString& label);

// Runs of white space become one space, the ends are trimmed, and the note is cut to 120 characters.
QString cleanNote(const QString& note);

// One dish of a basket. The dish, size, options and note make the line's key and never change; the
// quantity and the service's flags do.
class BasketLine {
public:
    static constexpr qsizetype maxNoteLength = 120;

    // The options are kept sorted and the note cleaned.
    BasketLine(MenuItem item, bool large, QStringList options, QString note = {}, qint64 quantity = 1);

    const MenuItem& item() const { return _item; }
    bool large() const { return _large; }
    const QStringList& options() const { return _options; }
    const QString& note() const { return _note; }
    // Dish id, ":large", ":" and the options joined with ",", "#" and the note; the last three only when set.
    const QString& key() const { return _key; }

    // The price of one such dish in pence. Throws platform::RecordError ("Please check the dish option
    // groups and choices.") when the options do not fit the dish's groups or leave 0 to 10,000,000 pence.
    qint64 unitPricePence() const;
    // The item record: "id", "qty", and "size", "options", "note" and the three flags only when set.
    Json toJson() const;

    qint64 qty = 1;
    bool aiAdded = false;
    bool confirmInApp = false;
    bool checkedInApp = false;

private:
    MenuItem _item;
    bool _large = false;
    QStringList _options;
    QString _note;
    QString _key;
};

// a + b for quantities, held at the 64-bit maximum instead of wrapping.
qint64 addQuantities(qint64 a, qint64 b);

} // namespace brenvik::market
