#pragma once

// The stand-in's own web pages (payment, provider and link pages): a plain HTML page that no cache keeps.

#include "platform/http/response.h"

#include <QString>

namespace cloud_standin {

// The page with the title (escaped) as its title and heading, then `bodyHtml` as it is.
platform::http::Response htmlPage(int status, const QString& title, const QString& bodyHtml = QString());
// The same page with `text` (escaped) as its one paragraph.
platform::http::Response textPage(int status, const QString& title, const QString& text);

} // namespace cloud_standin
