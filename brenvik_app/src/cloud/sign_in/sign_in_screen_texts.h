#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace brenvik::sign_in_texts {

// A fixed text of the sign-in screen by name in the wording `locale` ("en" or "fa"); Persian ones in
// Persian digits. An unknown name comes back as it is.
QString word(const QString& name, const QString& locale);
// A message of the catalogue filled with `values`, in the wording `locale`.
QString message(const QString& name, const QVariantMap& values, const QString& locale);
// The Persian sentence of a message the session hands over, when it is one of the session's own; none for
// anything else.
std::optional<QString> persianSessionMessage(const QString& message);
// "The request didn't go through" in Persian: the text of failures without a sentence of their own.
QString persianGeneralFailure();

} // namespace brenvik::sign_in_texts
