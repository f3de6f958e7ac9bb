#pragma once

#include "brenvik_wire/delivery_board.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace brenvik::delivery_settings_words {

// The words of the deliveries page's small sheets and views (assign driver, delivery settings, platform
// report, platform badge, the on-device AI entry) in the wording ("en", "fa", "faDigits"); a name the
// table lacks comes back as it is.
QString word(const QString& name, const QString& wording);
// The named words, by name, for a view that binds to them.
QVariantMap words(const QStringList& names, const QString& wording);

// The board's notes about drivers on their way back ("{name}: At shop – ready", "{name}: back in about
// {back_minutes} min") followed by its preparation prompts ("Order {order}: {label}"), in board order.
QStringList boardNoteLines(const DeliveryBoard& board, const QString& wording);

} // namespace brenvik::delivery_settings_words
