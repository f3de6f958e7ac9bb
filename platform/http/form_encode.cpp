/*
 * Joins percent-encoded name=value pairs with "&": the pair a, "b&c" becomes a=b%26c, and no
 * fields give empty text.
 */
#include "platform/http/form_encode.h"

#include <QUrl>

namespace platform::http {

QByteArray formEncode(const FormFields& fields) {
    QByteArray text;
    for (const auto& [name, value] : fields) {
        if (!text.isEmpty())
            text += '&';
        text += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return text;
}

} // namespace platform::http
