#pragma once

#include "platform/json/json.h"

#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace harlune {

// The parameters of an OAuth request, from a form body or a query, in the order sent; the first value of
// each name counts.
class OAuthParams {
public:
    // application/x-www-form-urlencoded text: "+" is a blank, "%XY" a byte, and the bytes of each name
    // and value are read as UTF-8 with malformed sequences replaced. None when a "%" is not followed by
    // two hex digits.
    static std::optional<OAuthParams> parse(QByteArrayView text);

    // Adds the name, or replaces its value when it is already there.
    void set(const QString& name, const QString& value);
    bool has(const QString& name) const;
    // The empty text when missing.
    QString value(const QString& name) const;
    const QList<QPair<QString, QString>>& pairs() const { return _pairs; }
    // "name=value&..." with every byte outside the unreserved set percent-encoded.
    QString encoded() const;

private:
    QList<QPair<QString, QString>> _pairs;
};

// A JSON member of an OAuth request as the text of a form value: a string as it is, anything else as JSON.
QString formText(const Json& value);
// The text of an object's member that is a string; empty when it is missing or not a string.
QString memberText(const Json& object, const char* key);

} // namespace harlune
