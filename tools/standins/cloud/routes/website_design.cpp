// A website's design: GET and PUT "/api/t/{tenant}/sites/{site}/design" (the saved theme number and
// palette, kept in the process's memory per business and site; members read, the owner changes), and the
// design preview pages "/preview/{business slug}/{site}/{theme}?palette=n" that the design screen shows as
// thumbnails and large previews. The pages are real HTML made from the engine's restaurant themes (their
// colour tokens and style sheets) with the business's name, so that a web view shows each design in its
// palette. They are public, as the cloud's previews are opened by a web view without a token.

#include "harlune_model/apps/restaurant_theme.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

#include <QMap>
#include <QPair>
#include <QUrl>

#include <limits>
#include <memory>
#include <optional>

namespace cloud_standin {

namespace {
// Named apart: the stand-in's files share translation units.
namespace website_design_routes {

using platform::http::Request;
using platform::http::Response;

struct SavedDesign {
    int theme = 0;
    int palette = 1;
};

// (business id, site) -> the saved design.
using DesignMemory = QMap<QPair<QString, qint64>, SavedDesign>;

// A site id is written in decimal digits; anything else names no site.
qint64 designSiteOf(const QString& text) {
    bool ok = false;
    const qint64 site = text.toLongLong(&ok);
    if (!ok || site <= 0 || text != QString::number(site))
        throw notFound();
    return site;
}

// "/preview/" + the business's slug as one segment + "/" + the site: the preview pages' base.
QString previewBase(const BusinessRecord& business, qint64 site) {
    return QStringLiteral("/preview/") + QString::fromLatin1(QUrl::toPercentEncoding(business.slug)) +
           QLatin1Char('/') + QString::number(site);
}

Response designAnswer(CloudState& state, const DesignMemory& memory, const Request& request) {
    const Member member = requireMember(state, request);
    const qint64 site = designSiteOf(request.param(QStringLiteral("site")));
    Json answer = Json::object();
    const auto saved = memory.constFind({member.business().id, site});
    if (saved == memory.cend()) {
        answer["theme"] = nullptr;
        answer["palette"] = 1;
    } else {
        answer["theme"] = saved->theme;
        answer["palette"] = saved->palette;
    }
    answer["previewPath"] = previewBase(member.business(), site).toStdString();
    return Response::json(answer);
}

// A whole number that fits the engine's theme numbers; nothing else.
std::optional<int> designWholeNumber(const Json& body, const char* key) {
    const auto found = body.find(key);
    if (found == body.end() || !found->is_number_integer())
        return std::nullopt;
    if (found->is_number_unsigned() ? found->get<quint64>() > quint64(std::numeric_limits<int>::max())
                                    : (found->get<qint64>() > std::numeric_limits<int>::max() ||
                                       found->get<qint64>() < std::numeric_limits<int>::min()))
        return std::nullopt;
    return found->get<int>();
}

Response setDesignAnswer(CloudState& state, DesignMemory& memory, const Request& request) {
    const Member member = requireMember(state, request);
    const qint64 site = designSiteOf(request.param(QStringLiteral("site")));
    requireRole(member, {"owner"});
    const Json body = bodyObject(request);
    const std::optional<int> theme = designWholeNumber(body, "theme");
    if (!theme)
        throw badRequest(QStringLiteral("\"theme\" must be a whole number."), "theme");
    const std::optional<int> palette = designWholeNumber(body, "palette");
    if (!palette)
        throw badRequest(QStringLiteral("\"palette\" must be a whole number."), "palette");
    // A number that names no theme is refused before its palette is looked at.
    if (!harlune::RestaurantTheme::pick(*theme, 1))
        throw badRequest(QStringLiteral("There is no design with that number."), "theme");
    if (!harlune::RestaurantTheme::pick(*theme, *palette))
        throw badRequest(QStringLiteral("That design has no such colour palette."), "palette");
    memory.insert({member.business().id, site}, SavedDesign{*theme, *palette});
    return Response::json(Json{{"ok", true}, {"theme", *theme}, {"palette", *palette}});
}

// Text of the business or the catalogue inside the page, apostrophes too.
QString designHtml(const QString& text) {
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

QString themeText(const Json& tokens, const char* key) {
    const auto found = tokens.find(key);
    return found != tokens.end() && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                                       : QString();
}

Response previewNotFound() {
    Response page(404,
                  QByteArrayLiteral("<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
                                    "<title>Not found</title></head><body><p>There is no such preview."
                                    "</p></body></html>"),
                  "text/html; charset=utf-8");
    page.setHeader("Cache-Control", "no-store");
    return page;
}

// The business's website as it would look in the theme: its name, a short menu and how to find it, laid
// over the theme's style sheet (which comes last, so the theme's rules win).
Response previewPage(CloudState& state, const Request& request) {
    const std::optional<BusinessRecord> business = state.business(request.param(QStringLiteral("business")));
    if (!business || business->slug != request.param(QStringLiteral("business")))
        return previewNotFound();
    try {
        designSiteOf(request.param(QStringLiteral("site")));
    } catch (const CloudError&) {
        return previewNotFound();
    }
    bool numbered = false;
    const QString themeParam = request.param(QStringLiteral("theme"));
    const int number = themeParam.toInt(&numbered);
    const QString paletteParam = request.queryValue(QStringLiteral("palette"));
    bool paletteNumbered = true;
    const int palette = paletteParam.isEmpty() ? 1 : paletteParam.toInt(&paletteNumbered);
    if (!numbered || themeParam != QString::number(number) || !paletteNumbered)
        return previewNotFound();
    const std::optional<harlune::RestaurantTheme> theme = harlune::RestaurantTheme::pick(number, palette);
    if (!theme)
        return previewNotFound();

    const QString name = designHtml(business->name);
    const QString label = designHtml(QString::fromStdString(theme->name()));
    const QString paletteName = designHtml(themeText(theme->palettes()[size_t(palette - 1)], "name"));
    const QString html =
        QStringLiteral(
            "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
            "<title>%1 · %2</title>"
            "<style>body{margin:0;background:var(--bg);color:var(--ink);font-family:system-ui,sans-serif}"
            "header{padding:32px 24px;background:var(--surface)}header h1{margin:8px 0;color:var(--ink)}"
            ".eyebrow{margin:0;color:var(--muted);font-size:14px}"
            ".btn.primary{display:inline-block;margin-top:12px;padding:10px 18px;border-radius:8px;"
            "background:var(--accent);color:var(--on-accent);text-decoration:none}"
            "main{padding:16px 24px}section{margin:0 0 16px;padding:16px;background:var(--surface);"
            "border:1px solid var(--line)}section h2{margin-top:0;color:var(--accent)}"
            ".menu{list-style:none;margin:0;padding:0}.menu li{display:flex;justify-content:space-between;"
            "padding:8px 0;border-bottom:1px solid var(--line)}.price{color:var(--accent);font-weight:600}"
            "footer{padding:24px;color:var(--muted)}</style>"
            "<style>%3</style></head>"
            "<body class=\"rt\" data-theme=\"%4\" data-palette=\"%5\">"
            "<header class=\"ht\"><p class=\"eyebrow\">%2 · %6</p><h1>%1</h1>"
            "<p class=\"lead\">Fresh from our kitchen every day.</p>"
            "<a class=\"btn primary\" href=\"#menu\">Order online</a></header>"
            "<main><section id=\"menu\"><h2>Menu</h2><ul class=\"menu\">"
            "<li><span>Sourdough loaf</span><span class=\"price\">£4.50</span></li>"
            "<li><span>Cinnamon bun</span><span class=\"price\">£2.80</span></li>"
            "<li><span>Flat white</span><span class=\"price\">£3.20</span></li>"
            "<li><span>Soup of the day</span><span class=\"price\">£6.00</span></li>"
            "</ul></section><section><h2>Find us</h2><p>Open every day from 8 until 6.</p></section>"
            "</main><footer>%1</footer></body></html>")
            .arg(name, label, QString::fromStdString(theme->css()), QString::number(theme->id()),
                 QString::number(palette), paletteName);
    Response page(200, html.toUtf8(), "text/html; charset=utf-8");
    page.setHeader("Cache-Control", "no-store");
    return page;
}

} // namespace website_design_routes
} // namespace

void addWebsiteDesignRoutes(CloudRoutes& routes, CloudState& state) {
    using namespace website_design_routes;
    CloudState* s = &state;
    auto memory = std::make_shared<DesignMemory>();
    routes.add("GET", QStringLiteral("/api/t/{tenant}/sites/{site}/design"),
               [s, memory](const Request& request) { return designAnswer(*s, *memory, request); });
    routes.add("PUT", QStringLiteral("/api/t/{tenant}/sites/{site}/design"),
               [s, memory](const Request& request) { return setDesignAnswer(*s, *memory, request); });
    routes.add("GET", QStringLiteral("/preview/{business}/{site}/{theme}"),
               [s](const Request& request) { return previewPage(*s, request); });
}

} // namespace cloud_standin
