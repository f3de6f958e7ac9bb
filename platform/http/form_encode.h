#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace platform::http {

// Name and value pairs of a form, in the order they are sent.
using FormFields = QList<QPair<QString, QString>>;

// The fields as application/x-www-form-urlencoded text (every byte outside the unreserved set escaped, so
// "+" and "&" in a value arrive as themselves).
QByteArray formEncode(const FormFields& fields);

} // namespace platform::http
