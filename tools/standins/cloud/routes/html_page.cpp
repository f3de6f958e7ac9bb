/*
 * Fills one HTML skeleton and marks the response no-store; the text variant escapes its text and
 * goes through the HTML one.
 */
#include "tools/standins/cloud/routes/html_page.h"

namespace cloud_standin {

platform::http::Response htmlPage(int status, const QString& title, const QString& bodyHtml) {
    // One arg call fills both places, so a "%1" or "%2" inside the title or body stays as text.
    const QString html = QStringLiteral("<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
                                        "<title>%1</title></head><body><h1>%1</h1>%2</body></html>")
                             .arg(title.toHtmlEscaped(), bodyHtml);
    platform::http::Response response(status, html.toUtf8(), "text/html; charset=utf-8");
    response.setHeader("Cache-Control", "no-store");
    return response;
}

platform::http::Response textPage(int status, const QString& title, const QString& text) {
    return htmlPage(status, title, QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped()));
}

} // namespace cloud_standin
