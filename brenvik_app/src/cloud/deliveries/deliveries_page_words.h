#pragma once

#include <QString>
#include <QVariantMap>

#include <initializer_list>
#include <utility>

namespace brenvik::deliveries_page_words {

// The named text of the deliveries page in the wording ("en", "fa", "faDigits"), its {placeholders} filled
// in; numbers given as values go through localDigits.
QString text(const QString& name, const QString& wording,
             std::initializer_list<std::pair<const char*, QString>> values = {});
// The page's fixed labels (app bar, buttons, empty lines) by name, for the view.
QVariantMap labels(const QString& wording);

// "1 delivery" / "{n} deliveries"; "Receipt photo" / "{n} receipt photos".
QString deliveryCount(qint64 n, const QString& wording);
QString receiptPhotos(qint64 n, const QString& wording);

} // namespace brenvik::deliveries_page_words
