#pragma once

#include <QString>
#include <QVariantMap>

namespace brenvik {

// The texts of the door problem sheet and the without-code card by their English form, in a view wording
// ("en", "fa", "faDigits"); an unknown text comes back as it is.
QString doorSheetText(const QString& english, const QString& wording);
// Every text above, keyed by its English form (for the views).
QVariantMap doorSheetWords(const QString& wording);

} // namespace brenvik
