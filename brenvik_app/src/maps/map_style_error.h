#pragma once

#include "platform/core/user_error.h"

#include <QUrl>

namespace brenvik {

// A base-map style that could not be loaded: its sentence, and the address it came from when one is known.
class MapStyleError : public platform::UserError {
public:
    explicit MapStyleError(QString message, QUrl uri = {})
        : UserError(std::move(message))
        , _uri(std::move(uri)) {}

    const QUrl& uri() const noexcept { return _uri; }

private:
    QUrl _uri;
};

} // namespace brenvik
