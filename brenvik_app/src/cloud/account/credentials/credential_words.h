#pragma once

#include <QList>
#include <QString>

class QObject;
class QQuickItem;

namespace brenvik {

// The wording a view shows: the one it was given, else the one of the localisation installed above
// `context` ("en", "fa" or "faDigits").
QString credentialWording(const QString& given, const QObject* context);
// The wording of the nearest item at or above `item` that names one ("shownWording", else "wording"), else
// the installed localisation's: what a dialog opened from there shows.
QString credentialWordingAt(const QQuickItem* item);

// The sign-in details, re-check and e-mail change texts by key, in the wording: English, Persian, or Persian
// with Persian digits. An unknown key gives itself.
QString credentialText(const char* key, const QString& wording);
// A value put into a text in place of "{name}"; with Persian digits a kept value keeps its own digits.
struct TextValue {
    const char* name;
    QString value;
    bool keepDigits = true;
};
QString credentialText(const char* key, const QString& wording, const QList<TextValue>& values);

} // namespace brenvik
