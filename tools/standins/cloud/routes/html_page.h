#pragma once

// The stand-in's own web pages (payment and provider pages): a plain HTML page that no cache keeps.

#include "platform/http/response.h"

#include <QString>

namespace cloud_standin {

// The page with the title (escaped) as its title and heading, then `bodyHtml` as it is.
platform::http::Response htmlPage(int status, const QString& title, const QString& bodyHtml);

} // namespace cloud_standin
