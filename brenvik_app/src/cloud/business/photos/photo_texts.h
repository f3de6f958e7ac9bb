#pragma once

#include <QString>
#include <QVariantMap>

// The words of the photo improver, the picture gallery and the photo picking in every view wording ("en",
// "fa", "faDigits": Persian with Persian digits).
namespace brenvik::photo_texts {

// The fixed text `name` in the wording; the name itself when unknown.
QString word(const QString& wording, const QString& name);
// Every fixed text in the wording, by name.
QVariantMap words(const QString& wording);

} // namespace brenvik::photo_texts
