/*
 * Writes the complete HTML documents of an app: the shell of the customer site or manager page,
 * the page shown while the app is paused, and the screen page with a QR code. All three take
 * colours and fonts from the spec's site look and build one string from front to back. Names and
 * other plain texts are escaped on the way in, data for scripts goes through the script JSON
 * writer, and markup handed in by the caller is inserted as it is. Pieces that are the same for
 * every app are built on first use and kept in function statics.
 */
#include "harlune_model/apps/app_web.h"

#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/look/site_look.h"
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"
#include "harlune_model/apps/site_words.h"
#include "platform/json/json.h"
#include "platform/text/html_escape.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harlune {

namespace {

// The size is passed along because a string_view need not end in a zero byte.
QString webUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Serves both element text and attribute values in double quotes.
QString webEscaped(std::string_view text) {
    return platform::htmlEscape(webUtf8(text));
}

// JSON inside a script element: no "<" is written raw, so no value can close the element.
QString webScriptJson(const Json& value) {
    return webUtf8(scriptJson(value));
}

// Only the font file host gets crossorigin: browsers fetch fonts in CORS mode, and a connection
// opened without it would not be reused for them.
QString webPreconnects() {
    return QLatin1String("<link rel=\"preconnect\" href=\"") + QLatin1String(kWebFontStylesheetHost) +
           QLatin1String("\"><link rel=\"preconnect\" href=\"") + QLatin1String(kWebFontFileHost) +
           QLatin1String("\" crossorigin>");
}

// `families` goes into the address unescaped, so it must already be in query form. With
// display=swap the text shows in a fallback face until the font arrives.
QString webStylesheetLink(const QString& families) {
    return QLatin1String("<link rel=\"stylesheet\" href=\"") + QLatin1String(kWebFontStylesheetHost) +
           QLatin1String("/css2?family=") + families + QLatin1String("&display=swap\">");
}

// Every preset's fonts, each request once, then the look's own: the manager page shows all presets.
QString webManagerFamilies(const SiteLook& look) {
    // A linear search instead of a set keeps the order of first use. Presets asking for A, B, A
    // and a look asking for C give "A&family=B&family=C".
    std::vector<std::string_view> seen;
    for (const SiteStyle& style : siteStyles()) {
        const std::string_view families = style.fonts->webFonts;
        if (std::find(seen.begin(), seen.end(), families) == seen.end())
            seen.push_back(families);
    }
    if (std::find(seen.begin(), seen.end(), std::string_view(look.fonts->webFonts)) == seen.end())
        seen.push_back(look.fonts->webFonts);
    QString text;
    for (const std::string_view families : seen) {
        // The first entry gets no prefix because webStylesheetLink already writes "family=" before
        // the whole text.
        if (!text.isEmpty())
            text += QLatin1String("&family=");
        text += webUtf8(families);
    }
    return text;
}

// The 25 presets as the owner's style picker reads them; the line colour is not needed there.
const Json& webStylesList() {
    static const Json list = [] {
        Json styles = Json::array();
        for (const SiteStyle& style : siteStyles()) {
            Json entry = {{"id", style.id},         {"name", style.name},
                          {"about", style.about},   {"goodFor", style.goodFor},
                          {"bg", style.bg},         {"surface", style.surface},
                          {"ink", style.ink},       {"muted", style.muted},
                          {"accent", style.accent}, {"head", style.fonts->head},
                          {"dark", style.dark}};
            // Present only when true, so readers must treat a missing "legacy" as false.
            if (style.legacy)
                entry["legacy"] = true;
            styles.push_back(std::move(entry));
        }
        return styles;
    }();
    return list;
}

// `"styles":[...]`, written once.
const QString& webStylesJson() {
    // mid(1) drops the opening brace and chopped(1) the closing one, turning {"styles":[...]} into
    // a bare member that pageShell can join with others in one object. This relies on the JSON
    // beginning and ending with its braces.
    static const QString text = webScriptJson(Json{{"styles", webStylesList()}}).mid(1).chopped(1);
    return text;
}

// Gives two members without the outer braces and without a comma at either end; the caller adds
// the separator.
QString webDesignJsonOf(const RestaurantDesign& design) {
    Json parts = Json::object();
    for (const auto& [region, markup] : designParts(design))
        parts[std::string(region)] = std::string(markup);
    const Json entries = {{"restaurantDesign", std::string(design.skeleton())},
                          {"restaurantParts", std::move(parts)}};
    return webScriptJson(entries).mid(1).chopped(1);
}

// `"restaurantDesign":...,"restaurantParts":{...}` of a design: the built-in designs' written once.
QString webDesignJson(const RestaurantDesign& design) {
    // The built-in designs are recognised by address, not by content. A design at any other
    // address, even a copy of a built-in one, is written afresh below, which costs time but gives
    // a correct result.
    static const std::vector<std::pair<const RestaurantDesign*, QString>> written = [] {
        std::vector<std::pair<const RestaurantDesign*, QString>> list;
        for (const RestaurantDesign* each : restaurantDesigns())
            list.emplace_back(each, webDesignJsonOf(*each));
        return list;
    }();
    for (const auto& [each, text] : written) {
        if (each == &design)
            return text;
    }
    return webDesignJsonOf(design);
}

// The words object of a language as the site words give it, each known language's converted once.
const QString& webWordsJson(std::string_view lang) {
    // The list keeps views of the language codes, so the texts behind siteLanguages() must live as
    // long as the program. It is never changed after it is built, so the references handed out
    // stay valid.
    static const std::vector<std::pair<std::string_view, QString>> written = [] {
        std::vector<std::pair<std::string_view, QString>> list;
        for (const SiteLanguageEntry& each : siteLanguages())
            list.emplace_back(each.code, webUtf8(siteWordsJson(each.code)));
        return list;
    }();
    for (const auto& [code, text] : written) {
        if (code == lang)
            return text;
    }
    // An unknown code gets the first entry, so siteLanguages() must not be empty and must start
    // with English.
    return written.front().second; // English: no words
}

// The interface face of the manager page and the custom property its sheet reads.
constexpr char kWebUiFontRules[] =
    "@font-face{font-family:\"Inter UI\";src:url(/fonts/inter-5.3.0.woff2) format(\"woff2\");"
    "font-weight:100 900;font-style:normal;font-display:swap;unicode-range:U+0000-00FF,U+0131,U+0152-0153,"
    "U+02BB-02BC,U+02C6,U+02DA,U+02DC,U+0304,U+0308,U+0329,U+2000-206F,U+20AC,U+2122,U+2191,U+2193,U+2212,"
    "U+2215,U+FEFF,U+FFFD}:root{--ui:\"Inter UI\",\"Inter\",ui-sans-serif,system-ui,-apple-system,"
    "\"Segoe UI\",Roboto,\"Helvetica Neue\",Arial,sans-serif}";

// Read once from the Qt resources. If the file cannot be opened the empty sheet is kept as well,
// and the screen page is then written without these rules.
const QString& webTvSheet() {
    static const QString sheet = [] {
        QFile file(QStringLiteral(":/harlune_site_pages/web/tv.css"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return sheet;
}

// An unset key and an empty value look the same to the caller.
QString webSiteValue(const AppSpec& spec, std::string_view key) {
    const std::string* value = spec.siteValue(key);
    return value ? webUtf8(*value) : QString();
}

} // namespace

// Matches only unquoted url(...) paths under /fonts/restaurant/ with lower-case names, so a theme
// sheet must write its fonts that way to have them preloaded. The pattern admits no character that
// is special in HTML, which is why the path goes into the attribute unescaped. Without crossorigin
// the browser could not use the preload for the font and would fetch the file again.
QString fontPreloads(QStringView css) {
    static const QRegularExpression fontUrl(
        QStringLiteral("url\\((/fonts/restaurant/[a-z0-9-]+\\.woff2)\\)"));
    QString links;
    auto matches = fontUrl.globalMatch(css);
    while (matches.hasNext()) {
        const auto match = matches.next();
        links += QLatin1String("<link rel=\"preload\" href=\"");
        links += match.capturedView(1);
        links += QLatin1String("\" as=\"font\" type=\"font/woff2\" crossorigin>");
    }
    return links;
}

// Only an uploaded PNG or JPEG logo is used: "/files/ab12.png" is returned, while
// "/files/ab12.webp", a full web address or no logo gives the default icon.
QString touchIconPath(const AppSpec& spec) {
    // "\z", not "$": a logo ending in a line break is no uploaded picture.
    static const QRegularExpression uploaded(QStringLiteral("^/files/[a-z0-9]+\\.(?:png|jpg|jpeg)\\z"));
    const QString logo = webSiteValue(spec, "logo");
    if (uploaded.match(logo).hasMatch())
        return logo;
    return QStringLiteral("/apple-touch-icon.png");
}

// Handles four cases: the manager page, a site with a restaurant theme and design, one with a
// theme alone, and a plain site. `theme` and `design` are null when they do not apply, and the
// later steps branch on them, so a new step should test these pointers and not the options.
QString pageShell(const AppSpec& spec, const PageShellOptions& options) {
    const bool manager = options.manager;
    // A manager page ignores a restaurant theme given in the options. The pointer refers into
    // `options`, so nothing is copied.
    const RestaurantTheme* theme = !manager && options.restaurantTheme ? &*options.restaurantTheme : nullptr;
    const RestaurantDesign* design = theme ? theme->design() : nullptr;
    const SiteLook look = spec.siteLook();
    // The manager page keeps the default language whatever language the site uses.
    const SiteLanguage language = manager ? SiteLanguage{} : siteLanguage(spec);
    const std::string themeCss = theme ? theme->css() : std::string();

    QString html;
    // Only an estimate to save reallocations; the string still grows if the page turns out longer.
    html.reserve(8192 + static_cast<qsizetype>(themeCss.size()) +
                 (design ? 4 * static_cast<qsizetype>(design->skeleton().size()) : 0));
    html += QLatin1String("<!doctype html>\n<html lang=\"") + webUtf8(language.lang) + QLatin1Char('"');
    if (language.rtl)
        html += QLatin1String(" dir=\"rtl\"");
    html += QLatin1String("><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
                          "content=\"width=device-width,initial-scale=1,viewport-fit=cover\">\n<title>");
    // The title is escaped here, but `head` and `body` of the same options go in as markup, so
    // whoever fills them must escape the texts inside.
    html += options.seo ? platform::htmlEscape(options.seo->title) : webEscaped(spec.name);
    html += QLatin1String("</title>");
    if (options.seo) {
        html += options.seo->head;
    } else {
        // The summary stands in only when the tagline is unset.
        const std::string* tagline = spec.siteValue("tagline");
        html += QLatin1String("<meta name=\"description\" content=\"") +
                webEscaped(tagline ? *tagline : spec.summary) + QLatin1String("\">");
    }
    if (manager)
        html += QLatin1String("<meta name=\"robots\" content=\"noindex,nofollow\">");
    // A design's own background wins if its "bg" token is a text; otherwise, and for a theme
    // without a design, the look's background stays.
    QString themeColour = webUtf8(look.palette.bg);
    if (design) {
        const auto bg = theme->tokens().find("bg");
        if (bg != theme->tokens().end() && bg->is_string())
            themeColour = platform::toQString(bg->get<std::string>());
    }
    html += QLatin1String("\n<meta name=\"theme-color\" content=\"") + platform::htmlEscape(themeColour) +
            QLatin1String("\">");
    if (options.preview)
        html += QLatin1String("<meta name=\"robots\" content=\"noindex\">");
    html += QLatin1String("\n<link rel=\"manifest\" href=\"/manifest.webmanifest");
    if (manager)
        html += QLatin1String("?manage=1");
    html += QLatin1String("\"><link rel=\"icon\" type=\"image/png\" href=\"/icon-192.png\">\n"
                          "<link rel=\"apple-touch-icon\" href=\"") +
            platform::htmlEscape(touchIconPath(spec)) +
            QLatin1String("\"><meta name=\"mobile-web-app-capable\" content=\"yes\"><meta "
                          "name=\"apple-mobile-web-app-capable\" content=\"yes\">\n"
                          "<meta name=\"apple-mobile-web-app-status-bar-style\" content=\"");
    html += look.palette.dark ? QLatin1String("black") : QLatin1String("default");
    html += QLatin1String("\"><meta name=\"apple-mobile-web-app-title\" content=\"");
    html += manager ? QStringLiteral("Manager") : webEscaped(spec.name);
    html += QLatin1String("\">\n");
    // A themed page asks for no web fonts; the font files its own sheet names are preloaded
    // further down.
    if (!theme)
        html += webPreconnects() +
                webStylesheetLink(manager ? webManagerFamilies(look) : webUtf8(look.fonts->webFonts));
    html += QLatin1Char('\n');
    // The address must stay the same as in kWebUiFontRules, or the browser loads the preloaded
    // file for nothing and fetches the other one too.
    if (manager)
        html += QLatin1String("<link rel=\"preload\" href=\"/fonts/inter-5.3.0.woff2\" as=\"font\" "
                              "type=\"font/woff2\" crossorigin>");
    // The order of the sheets matters: between rules of equal weight the later one wins, so
    // /app.css can override the look's rules, and the theme's sheet, added last, can override
    // both.
    html += QLatin1String("<style>") + webUtf8(lookCss(look));
    if (manager)
        html += QLatin1String(kWebUiFontRules);
    html += QLatin1String("</style><link rel=\"stylesheet\" href=\"/app.css\">");
    if (theme) {
        const QString sheet = webUtf8(themeCss);
        html += fontPreloads(sheet) + QLatin1String("<style>") + sheet + QLatin1String("</style>");
    }
    html += QLatin1String("</head>\n<body class=\"");
    // For a theme with id 7 the classes are "rt rd rd-7" with a design and "rt" without one. The
    // look's own classes are used only when there is no theme.
    if (manager) {
        if (look.palette.dark)
            html += QLatin1String("dark ");
        html += QLatin1String("st-") + webUtf8(look.style->id) + QLatin1String(" is-admin");
    } else if (theme) {
        html += QLatin1String("rt");
        if (design)
            html += QLatin1String(" rd rd-") + QString::number(theme->id());
    } else {
        html += webUtf8(look.classes());
    }
    html += QLatin1Char('"');
    if (theme)
        html += QLatin1String(" data-restaurant-theme=\"") + QString::number(theme->id()) + QLatin1Char('"');
    html += QLatin1String("><div id=\"app\">");
    // Without prepared content the visitor sees a spinner inside the "app" element.
    html += options.seo ? options.seo->body
                        : QStringLiteral("<div class=\"boot\"><div class=\"spinner\"></div></div>");
    html += QLatin1String("</div>\n<script id=\"boot\" type=\"application/json\">");

    // The start-up data, from pieces whose JSON never changes written once.
    html += QLatin1Char('{');
    // The styles member is written on every page and so anchors the commas: optional members
    // before it end with one, those after it begin with one. A themed page in another language
    // gives {"restaurantTheme":7,"styles":[...],"words":{...}}. A new member must follow the rule
    // of its side, or the whole object fails to parse.
    if (theme)
        html += QLatin1String("\"restaurantTheme\":") + QString::number(theme->id()) + QLatin1Char(',');
    if (design)
        html += webDesignJson(*design) + QLatin1Char(',');
    html += webStylesJson();
    if (options.preview)
        html +=
            QLatin1Char(',') + webScriptJson(Json{{"preview",
                                                   {{"token", platform::toStdString(options.preview->token)},
                                                    {"rev", options.preview->rev}}}})
                                   .mid(1)
                                   .chopped(1);
    // English is left out because its words object is empty: the texts themselves are the English
    // wording.
    if (!manager && language.lang != "en")
        html += QLatin1String(",\"words\":") + webWordsJson(language.lang);
    html += QLatin1Char('}');
    // The script comes after the "boot" element, so the data is already in the document when it
    // runs.
    html += QLatin1String("</script><script src=\"/app.js\"></script></body></html>");
    return html;
}

// Stands alone without any script, and its message is in English whatever the site's language.
QString pausedPage(const AppSpec& spec) {
    const SiteLook look = spec.siteLook();
    const QString name = webUtf8(spec.name);
    // The first character, both halves of a surrogate pair, so a name starting with an emoji keeps it whole.
    QString monogram = QStringLiteral("?");
    if (!name.isEmpty()) {
        const qsizetype length =
            name.size() > 1 && name.at(0).isHighSurrogate() && name.at(1).isLowSurrogate() ? 2 : 1;
        // Cut first and escaped afterwards: a name starting with "&" gives "&amp;", whereas
        // cutting the escaped name would leave a bare "&". An empty name keeps the "?".
        monogram = platform::htmlEscape(name.left(length).toUpper());
    }
    const QString escapedName = platform::htmlEscape(name);
    return QLatin1String("<!doctype html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
                         "content=\"width=device-width,initial-scale=1\">\n<title>") +
           escapedName + QLatin1String("</title>") + webStylesheetLink(webUtf8(look.fonts->webFonts)) +
           QLatin1String("\n<style>") + webUtf8(lookCss(look)) +
           QLatin1String("</style><link rel=\"stylesheet\" href=\"/app.css\"></head>\n<body class=\"") +
           webUtf8(look.classes()) +
           QLatin1String("\"><div class=\"paused\"><div class=\"paused-card\"><div class=\"monogram lg\">") +
           monogram + QLatin1String("</div>\n<h1>") + escapedName +
           QStringLiteral(
               "</h1><p>We’re taking a short break right now. Please check back soon.</p></div></div>"
               "</body></html>");
}

// `qrMarkup` is inserted as markup, so it must arrive finished and escaped. The caption is escaped
// here and falls back to English when the language has no word for it.
QString screenPage(const AppSpec& spec, const QString& qrMarkup) {
    const SiteLook look = spec.siteLook();
    const SiteLanguage language = siteLanguage(spec);
    static constexpr std::string_view kCaption = "Scan for the menu and to order";
    const auto word = siteWord(language.lang, kCaption);
    QString html;
    html.reserve(webTvSheet().size() + qrMarkup.size() + 4096);
    html += QLatin1String("<!doctype html>\n<html lang=\"") + webUtf8(language.lang) + QLatin1Char('"');
    if (language.rtl)
        html += QLatin1String(" dir=\"rtl\"");
    html += QLatin1String("><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
                          "content=\"width=device-width,initial-scale=1\">\n<title>");
    html += webEscaped(spec.name);
    html += QStringLiteral(" · Screen</title><meta name=\"robots\" content=\"noindex,nofollow\"><meta "
                           "name=\"theme-color\" content=\"#0d0d0f\">\n");
    html += webPreconnects() + QLatin1Char('\n') + webStylesheetLink(webUtf8(look.fonts->webFonts)) +
            QLatin1Char('\n');
    // HTML escapes are not decoded inside a style element, so the colours and font lists go in as
    // they are and must be valid CSS values.
    html += QLatin1String("<style>:root{--accent:") + webUtf8(look.palette.accent) +
            QLatin1String(";--on-accent:") + webUtf8(look.palette.onAccent) + QLatin1String(";--head:") +
            webUtf8(look.fonts->head) + QLatin1String(";--body:") + webUtf8(look.fonts->body) +
            QLatin1Char('}') + webTvSheet() + QLatin1String("</style></head>\n");
    // The content of a template element is not displayed by itself; the code stays hidden until a
    // script copies it into the page.
    html += QLatin1String("<body><div id=\"tv\"></div><template id=\"qr\">") + qrMarkup +
            QLatin1String("<span>") + webEscaped(word ? *word : kCaption) +
            QLatin1String("</span></template>");
    // Unlike the start-up data of pageShell, the words are written for English too, so this
    // element holds a JSON object in every language.
    html += QLatin1String("<script id=\"words\" type=\"application/json\">") + webWordsJson(language.lang) +
            QLatin1String("</script><script src=\"/screen.js\"></script></body></html>");
    return html;
}

} // namespace harlune
