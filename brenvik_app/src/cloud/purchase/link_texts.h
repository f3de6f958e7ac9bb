#pragma once

#include <QString>
#include <QVariant>

namespace brenvik {

// A number, handle, e-mail address or host put into a sentence of the wording ("en", "fa", "faDigits"). In
// Persian its digits become Persian (persianDigits, which keeps links, e-mail addresses and phone numbers
// Latin) and it is held left to right between U+2066 and U+2069, so the sentence around it cannot reorder
// it; otherwise the value's plain text.
QString isolatedNumber(const QString& wording, const QVariant& value);

// A web link as shown to people: the host followed by the path, a path of "/" left out; scheme, port,
// query and fragment never shown. A text that does not read as a link with a host comes back unchanged.
QString shortLink(const QString& link);

} // namespace brenvik
