#include "harlune_apps/app_server/site_pages.h"

#include "platform/json/json.h"
#include "platform/text/html_escape.h"

namespace harlune {

namespace {

QString sitePagesDocument(const QString& head, const QString& body) {
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">") +
           head + QStringLiteral("<link rel=\"stylesheet\" href=\"/app.css\"></head><body>") + body +
           QStringLiteral("</body></html>");
}

QString sitePagesTitleOf(const QString& title) {
    return QStringLiteral("<title>") + platform::htmlEscape(title) + QStringLiteral("</title>");
}

QString sitePagesTitle(const AppSpec& spec) {
    return sitePagesTitleOf(QString::fromStdString(spec.name));
}

// JSON for a script element: "<" never appears raw, so "</script>" in a value cannot end it.
QString sitePagesBootJson(const Json& value) {
    QString text = QString::fromStdString(value.dump());
    text.replace(QLatin1Char('<'), QStringLiteral("\\u003c"));
    return text;
}

} // namespace

QString pageShell(const AppSpec& spec, bool manager, const PageShellParts& parts) {
    Json boot{{"manage", manager}};
    if (parts.previewRevision) {
        boot["previewRev"] = *parts.previewRevision;
        boot["previewToken"] = parts.previewToken.toStdString();
    }
    // The search-engine head carries the page's title as a value; the shell writes the element.
    const QString title = parts.title.isEmpty() ? sitePagesTitle(spec) : sitePagesTitleOf(parts.title);
    const QString head = title + parts.headHtml;
    const QString body = QStringLiteral("<div id=\"app\">") + parts.snapshotHtml +
                         QStringLiteral("</div><script type=\"application/json\" id=\"boot\">") +
                         sitePagesBootJson(boot) +
                         QStringLiteral("</script><script src=\"/app.js\"></script>");
    return sitePagesDocument(head, body);
}

QString pausedPage(const AppSpec& spec) {
    return sitePagesDocument(sitePagesTitle(spec),
                             QStringLiteral("<h1>") +
                                 platform::htmlEscape(QString::fromStdString(spec.name)) +
                                 QStringLiteral("</h1><p>This app is paused right now.</p>"));
}

QString screenPage(const AppSpec& spec, const QString& qrSvg) {
    return sitePagesDocument(sitePagesTitle(spec),
                             QStringLiteral("<div id=\"screen\">") + qrSvg +
                                 QStringLiteral("</div><script src=\"/screen.js\"></script>"));
}

} // namespace harlune
