// The page shells: every case of the golden table byte for byte, and the rules behind them shown on the
// pieces that carry them. A golden is rewritten when the shells change on purpose:
//   HL_UPDATE_GOLDENS=1 build/harlune_model/harlune_model_tests --gtest_filter='AppWebGoldens*'
// then read the diff of harlune_model/apps/tests/fixtures/shells/ before keeping it.

#include "harlune_model/apps/app_web.h"
#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/look/site_look.h"
#include "harlune_model/apps/restaurant_theme.h"
#include "harlune_model/apps/site_words.h"
#include "platform/json/json.h"
#include "platform/testing/checkout_paths.h"
#include "platform/text/html_escape.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace harlune;

namespace {

// Everything up to the last slash of this source file's path is kept, so
// ".../apps/tests/app_web_test.cpp" gives ".../apps/tests" and the goldens are looked up beside
// the test. Moving this file means moving fixtures/shells with it.
QString shellGoldenPath(const std::string& name) {
    return platform::testing::sourcePath(QStringLiteral(__FILE__)).section(QLatin1Char('/'), 0, -2) +
           QStringLiteral("/fixtures/shells/") + QString::fromStdString(name);
}

// One site in three languages, feeding both the goldens and the rule tests. A change to any value
// here changes the made pages and calls for rewritten goldens. A language other than "fa" or "ar"
// keeps the English name and tagline.
AppSpec shellSite(const std::string& lang) {
    // The ampersand and the quotes in the tagline make the English goldens show how text is
    // escaped.
    Json site = {{"style", "bistro"}, {"tagline", "Charcoal kebabs, saffron rice & \"fresh\" bread"}};
    std::string name = "Bistro Nour";
    if (lang == "fa") {
        name = "رستوران نور";
        site["tagline"] = "کباب ذغالی و نان تازه";
    } else if (lang == "ar") {
        name = "مطعم نور";
        site["tagline"] = "مشاوي على الفحم وخبز طازج";
    }
    // English is expressed by leaving the entry out, so the "en" cases also cover a site that
    // names no language.
    if (lang != "en")
        site["language"] = lang;
    site["logo"] = "/files/logo1.png";
    return AppSpec::fromJson(
        Json{{"name", name}, {"summary", "A grill house with a garden"}, {"site", site}});
}

// The values are positional and must follow the member order of PageSeo. The first is plain text
// with a bare ampersand, while the other two are ready markup.
PageSeo shellSeo() {
    return {QStringLiteral("Bistro Nour — Menu & Booking"),
            QStringLiteral("<meta name=\"description\" content=\"Charcoal kebabs in Leeds.\">"
                           "<link rel=\"canonical\" href=\"https://bistro.example/\">"),
            QStringLiteral("<main><h1>Bistro Nour</h1><p>Charcoal kebabs, saffron rice.</p></main>")};
}

// The result can be empty, so callers assert on it before they use it. The default palette matches
// the one in ShellCase.
std::optional<RestaurantTheme> shellTheme(int number, int palette = 1) {
    return RestaurantTheme::pick(number, palette);
}

// The start-up data of a shell, parsed back.
Json shellBoot(const QString& html) {
    // The opening tag is matched literally. Another attribute or a different order in the shell
    // makes the lookup fail and the result null.
    const QString open = QStringLiteral("<script id=\"boot\" type=\"application/json\">");
    const qsizetype start = html.indexOf(open);
    // The data ends at the first closing tag after the opening one, just as a browser reads it. A
    // value that carried a raw closing tag would cut the JSON short here and come back as null.
    const qsizetype end = html.indexOf(QStringLiteral("</script>"), start);
    if (start < 0 || end < 0)
        return nullptr;
    const qsizetype from = start + open.size();
    return platform::parseJson(html.mid(from, end - from)).value_or(nullptr);
}

// Gives an empty string when the body has no class attribute in first place, so a comparison with
// the expected classes fails instead of passing by accident.
QString shellBodyClass(const QString& html) {
    static const QRegularExpression bodyClass(QStringLiteral("<body class=\"([^\"]*)\""));
    return bodyClass.match(html).captured(1);
}

// Returns the content as written in the page, with its entities still in place, so expected values
// must be escaped too. A raw quote inside the value would end the capture early and the closing
// part of the pattern would not match, which gives an empty string.
QString shellMetaContent(const QString& html, const QString& name) {
    const QRegularExpression meta(QStringLiteral("<meta name=\"") + QRegularExpression::escape(name) +
                                  QStringLiteral("\" content=\"([^\"]*)\">"));
    return meta.match(html).captured(1);
}

int shellCount(const QString& html, const QString& piece) {
    return static_cast<int>(html.count(piece));
}

// The table below fills these by position, so a new field belongs at the end with a default. For
// example {"public_ar_theme42_p3_seo.html", "public", "ar", 42, true, false, 3} is theme 42 with
// the SEO texts, no preview and palette 3.
struct ShellCase {
    std::string golden;
    std::string page; // "public", "manager", "paused" or "screen"
    std::string lang;
    std::optional<int> theme = {};
    bool seo = false;
    bool preview = false;
    int palette = 1;
};

// The paused and screen pages return early and take no options, so theme, seo, preview and palette
// have no effect on those cases. Any page name other than "paused", "screen" and "manager" is
// drawn as a public page.
QString renderShellCase(const ShellCase& c) {
    const AppSpec spec = shellSite(c.lang);
    if (c.page == "paused")
        return pausedPage(spec);
    // A fixed drawing keeps the golden independent of how a real code would be drawn.
    if (c.page == "screen")
        return screenPage(spec,
                          QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 29 29\">"
                                         "<path d=\"M0 0h7v7H0z\"/></svg>"));
    PageShellOptions options;
    options.manager = c.page == "manager";
    // Revision and token are constants, because a changing value would make the golden differ on
    // each run.
    if (c.preview)
        options.preview = PagePreview{42, QStringLiteral("tok-1a2b")};
    if (c.seo)
        options.seo = shellSeo();
    if (c.theme)
        options.restaurantTheme = shellTheme(*c.theme, c.palette);
    return pageShell(spec, options);
}

} // namespace

// A differing page is reported and the loop goes on, so one run lists all the differences. A
// golden that can't be opened, or a theme that can't be found, ends the whole test at that case.
TEST(AppWebGoldens, EveryCaseMatchesItsFile) {
    const std::vector<ShellCase> cases = {
        {"public_en.html", "public", "en"},
        {"public_fa.html", "public", "fa"},
        {"public_ar.html", "public", "ar"},
        {"public_en_seo.html", "public", "en", {}, true},
        {"public_fa_seo.html", "public", "fa", {}, true},
        {"public_en_theme7.html", "public", "en", 7},
        {"public_ar_theme42_p3_seo.html", "public", "ar", 42, true, false, 3},
        {"public_en_design215.html", "public", "en", 215},
        {"public_fa_design201_seo.html", "public", "fa", 201, true},
        {"public_ar_design215.html", "public", "ar", 215},
        {"manager_en.html", "manager", "en"},
        {"manager_fa_site.html", "manager", "fa"},
        {"preview_public_en.html", "public", "en", {}, false, true},
        {"preview_public_fa_design215.html", "public", "fa", 215, false, true},
        {"preview_manager_ar_site.html", "manager", "ar", {}, false, true},
        {"paused_en.html", "paused", "en"},
        {"paused_fa.html", "paused", "fa"},
        {"screen_en.html", "screen", "en"},
        {"screen_fa.html", "screen", "fa"},
        {"screen_ar.html", "screen", "ar"},
    };
    // The value has to be the number 1. An unset variable or a word such as "true" reads as 0 and
    // leaves the goldens alone.
    const bool update = qEnvironmentVariableIntValue("HL_UPDATE_GOLDENS") == 1;
    for (const ShellCase& c : cases) {
        SCOPED_TRACE(c.golden);
        // Checked before rendering, since an empty theme would quietly give an unthemed page, and
        // an update run would then store it as the golden.
        if (c.theme) {
            ASSERT_TRUE(shellTheme(*c.theme, c.palette)) << "no theme " << *c.theme;
        }
        // The comparison is made on UTF-8 bytes, so the reported position is a byte offset and not
        // a character count.
        const QByteArray html = renderShellCase(c).toUtf8();
        QFile file(shellGoldenPath(c.golden));
        if (update) {
            // The file is opened without text mode, so line ends are stored as made. Opening
            // creates the file but not its folder, which must already exist.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(html);
            // An update run compares nothing. Run again without the variable to see the new files
            // pass.
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing golden; run with HL_UPDATE_GOLDENS=1";
        const QByteArray golden = file.readAll();
        if (html != golden) {
            qsizetype at = 0;
            // Stops at the first differing byte or at the end of the shorter text. With "abc"
            // against "abcd" it ends at 3, and the made part of the message is empty.
            while (at < html.size() && at < golden.size() && html[at] == golden[at])
                ++at;
            ADD_FAILURE() << "differs at byte " << at << ": made \"" << html.mid(at, 80).toStdString()
                          << "\", golden \"" << golden.mid(at, 80).toStdString() << "\"";
        }
    }
}

// The site language shapes the public page, its direction and its words, while the manager stays
// English for the same site.
TEST(AppWeb, LanguageOfPublicPagesButEnglishManager) {
    const AppSpec fa = shellSite("fa");
    ASSERT_EQ(siteLanguage(fa).lang, "fa");
    const QString page = pageShell(fa);
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!doctype html>\n<html lang=\"fa\" dir=\"rtl\"><head>")));
    // A missing entry becomes null, and the assertion then stops the test before the phrases are
    // compared.
    const Json words = shellBoot(page).value("words", Json());
    ASSERT_TRUE(words.is_object());
    // Equal sizes together with the loop below show that the page carries exactly the table, with
    // no phrase missing and none added.
    EXPECT_EQ(words.size(), siteWords("fa").size());
    for (const auto& [phrase, word] : siteWords("fa")) {
        EXPECT_EQ(words.value(std::string(phrase), std::string()), word);
    }

    const QString manager = pageShell(fa, {.manager = true});
    // The head follows straight after the language, so a dir attribute on the manager page would
    // fail here.
    EXPECT_TRUE(manager.startsWith(QStringLiteral("<!doctype html>\n<html lang=\"en\"><head>")));
    EXPECT_FALSE(shellBoot(manager).contains("words"));
    // An English site carries no words at all.
    EXPECT_FALSE(shellBoot(pageShell(shellSite("en"))).contains("words"));

    // Every key at once, in the order the script reads them.
    const Json full = shellBoot(
        pageShell(fa, {.preview = PagePreview{3, QStringLiteral("t")}, .restaurantTheme = shellTheme(215)}));
    // The expected order is not alphabetical, so it holds only while Json keeps its keys in
    // insertion order. Design 215 brings the design and parts entries, and the Persian site brings
    // the words.
    std::vector<std::string> keys;
    for (const auto& item : full.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"restaurantTheme", "restaurantDesign", "restaurantParts",
                                              "styles", "preview", "words"}));
}

// Name, tagline, logo and preview token carry markup, and each must land in the page as text. The
// places differ in their rules: element text and attributes use entities, while the start-up data
// uses JSON escapes.
TEST(AppWeb, HostileValuesAreEscapedEverywhere) {
    AppSpec spec = shellSite("en");
    spec.name = "A<b>&\"C\"'</title><script>x</script>";
    spec.site = {{"tagline", "\"><script>alert(1)</script>"}, {"logo", "\"><img src=x onerror=alert(1)>"}};
    // Spelled out by hand so that the expectation does not lean on the escaping helper. The
    // apostrophe stays as it is, so an attribute holding such text has to be wrapped in double
    // quotes.
    const QString escapedName =
        QStringLiteral("A&lt;b&gt;&amp;&quot;C&quot;'&lt;/title&gt;&lt;script&gt;x&lt;/script&gt;");
    const QString page = pageShell(spec);
    EXPECT_TRUE(page.contains(QStringLiteral("<title>") + escapedName + QStringLiteral("</title>")));
    EXPECT_EQ(shellMetaContent(page, QStringLiteral("apple-mobile-web-app-title")), escapedName);
    // The description comes from the tagline, although the site also has a summary.
    EXPECT_EQ(shellMetaContent(page, QStringLiteral("description")),
              QStringLiteral("&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;"));
    // A logo that is not a plain uploaded image path is dropped in favour of the default icon and
    // never reaches the attribute.
    EXPECT_TRUE(
        page.contains(QStringLiteral("<link rel=\"apple-touch-icon\" href=\"/apple-touch-icon.png\">")));
    // The two are the start-up data and the app script. Closing tags do not count, because of
    // their slash, and neither do the escaped ones in the name.
    EXPECT_EQ(shellCount(page, QStringLiteral("<script")), 2);

    const QString paused = pausedPage(spec);
    EXPECT_TRUE(paused.contains(QStringLiteral("<h1>") + escapedName + QStringLiteral("</h1>")));
    EXPECT_TRUE(paused.contains(QStringLiteral("<div class=\"monogram lg\">A</div>")));
    EXPECT_EQ(shellCount(paused, QStringLiteral("<script")), 0);
    EXPECT_TRUE(screenPage(spec, {}).contains(QStringLiteral("<title>") + escapedName +
                                              QStringLiteral(" · Screen</title>")));

    // A value that closes the script element is written with "\u003c" and reads back whole.
    const QString token = QStringLiteral("</script><script>alert(1)</script>");
    const QString preview = pageShell(spec, {.preview = PagePreview{7, token}});
    // The first closing tag after the start-up data must be the one directly before the app
    // script. If the token closed the element early, the first position would be smaller than the
    // second.
    const qsizetype bootAt = preview.indexOf(QStringLiteral("<script id=\"boot\""));
    EXPECT_EQ(preview.indexOf(QStringLiteral("</script>"), bootAt),
              preview.indexOf(QStringLiteral("</script><script src=\"/app.js\">")));
    EXPECT_TRUE(preview.contains(QStringLiteral("\\u003c/script>\\u003cscript>")));
    EXPECT_EQ(shellBoot(preview)["preview"], (Json{{"token", platform::toStdString(token)}, {"rev", 7}}));
}

// The manager page is byte for byte the same with and without a restaurant theme. It carries the
// data of all presets, and its font request must name each preset's families without repeats.
TEST(AppWeb, ManagerIgnoresThemeAndLoadsEveryPresetsFontsOnce) {
    const AppSpec spec = shellSite("en");
    const auto theme = shellTheme(215);
    ASSERT_TRUE(theme);
    const QString manager = pageShell(spec, {.manager = true});
    EXPECT_EQ(pageShell(spec, {.manager = true, .restaurantTheme = theme}), manager);
    EXPECT_FALSE(shellBoot(manager).contains("restaurantTheme"));
    EXPECT_FALSE(manager.contains(QStringLiteral("data-restaurant-theme")));
    EXPECT_EQ(shellBodyClass(manager), QStringLiteral("st-bistro is-admin"));
    EXPECT_EQ(shellCount(manager, QStringLiteral("/fonts/inter-5.3.0.woff2")), 2);
    EXPECT_TRUE(manager.contains(QStringLiteral("font-family:\"Inter UI\"")));

    // Cuts the family list out of the stylesheet address and puts a separator at both ends, so the
    // first and last family can be matched like those in the middle. "A&family=B" becomes
    // "&family=A&family=B&family=".
    const QString start = QStringLiteral("/css2?family=");
    const qsizetype from = manager.indexOf(start) + start.size();
    const QString families =
        QStringLiteral("&family=") +
        manager.mid(from, manager.indexOf(QStringLiteral("&display=swap"), from) - from) +
        QStringLiteral("&family=");
    // Presets may share a font request, so equal ones are gathered once before counting.
    std::vector<std::string> requests;
    for (const SiteStyle& style : siteStyles()) {
        if (std::find(requests.begin(), requests.end(), style.fonts->webFonts) == requests.end())
            requests.push_back(style.fonts->webFonts);
    }
    qsizetype segments = 0;
    for (const std::string& request : requests) {
        // The separators on both sides force a match on whole families, so a request for "A" is
        // not found inside "A+B".
        const QString wrapped =
            QStringLiteral("&family=") + QString::fromStdString(request) + QStringLiteral("&family=");
        EXPECT_EQ(shellCount(families, wrapped), 1) << request;
        // One request can name several families: "B&family=C" holds one separator and counts as
        // two.
        segments += QString::fromStdString(request).count(QStringLiteral("&family=")) + 1;
    }
    // A list of n families has n + 1 separators after the wrapping. Requests "A" and "B&family=C"
    // give four separators, less one is three, equal to 1 + 2. A larger number would mean a family
    // that no preset asked for.
    EXPECT_EQ(families.count(QStringLiteral("&family=")) - 1, segments);

    const Json styles = shellBoot(manager)["styles"];
    ASSERT_EQ(styles.size(), siteStyles().size());
    // The count is fixed on purpose as a second check, so adding or removing a preset means
    // changing it here as well.
    ASSERT_EQ(styles.size(), 25u);
    for (size_t i = 0; i < styles.size(); ++i) {
        const SiteStyle& style = siteStyles()[i];
        EXPECT_EQ(styles[i]["id"], style.id);
        EXPECT_EQ(styles[i]["head"], style.fonts->head);
        // The key is present only for legacy presets and is left out otherwise, not written as
        // false. That is why the entry sizes below are 12 or 11.
        EXPECT_EQ(styles[i].contains("legacy"), style.legacy) << style.id;
        EXPECT_FALSE(styles[i].contains("line"));
    }
    for (const Json& style : styles) {
        EXPECT_EQ(style.size(), style.contains("legacy") ? 12u : 11u);
    }
}

// Theme 7 has no design and 215 has one. Both replace the preset class on the body, but only a
// design adds its own classes, colours and start-up entries.
TEST(AppWeb, OlderThemeAndDesignDressTheBody) {
    const AppSpec spec = shellSite("en");
    const SiteLook look = spec.siteLook();
    struct Case {
        int number;
        QString classes;
        bool design;
    };
    for (const Case& c :
         {Case{7, QStringLiteral("rt"), false}, Case{215, QStringLiteral("rt rd rd-215"), true}}) {
        SCOPED_TRACE(c.number);
        const auto theme = shellTheme(c.number);
        ASSERT_TRUE(theme);
        // Also guards the calls through design() further down, which run only when a design is
        // expected.
        ASSERT_EQ(theme->design() != nullptr, c.design);
        const QString page = pageShell(spec, {.restaurantTheme = theme});
        EXPECT_EQ(shellBodyClass(page), c.classes);
        EXPECT_TRUE(page.contains(QStringLiteral(" data-restaurant-theme=\"") + QString::number(c.number) +
                                  QStringLiteral("\"><div id=\"app\">")));
        // With a design the browser colour comes from the theme's tokens; an older theme leaves
        // the colour of the site's own look in place.
        const std::string bg = c.design ? theme->tokens().at("bg").get<std::string>() : look.palette.bg;
        EXPECT_EQ(shellMetaContent(page, QStringLiteral("theme-color")), QString::fromStdString(bg));
        const Json boot = shellBoot(page);
        EXPECT_EQ(boot.value("restaurantTheme", 0), c.number);
        EXPECT_EQ(boot.contains("restaurantDesign"), c.design);
        EXPECT_EQ(boot.contains("restaurantParts"), c.design);
        if (c.design) {
            EXPECT_EQ(boot["restaurantDesign"], std::string(theme->design()->skeleton()));
            EXPECT_EQ(boot["restaurantParts"].size(), 9u);
            EXPECT_EQ(boot["restaurantParts"]["menuItem"], std::string(theme->design()->menuItem()));
        }
        // Theme fonts come from this server, preloaded once per mention; nothing from the web-font service.
        EXPECT_FALSE(page.contains(QLatin1String(kWebFontStylesheetHost)));
        EXPECT_FALSE(page.contains(QLatin1String(kWebFontFileHost)));
        const QString sheet = QString::fromStdString(theme->css());
        // The sheet goes in unescaped and is the last thing in the head.
        EXPECT_TRUE(page.contains(QStringLiteral("<style>") + sheet + QStringLiteral("</style></head>")));
        EXPECT_EQ(shellCount(page, QStringLiteral("<link rel=\"preload\" href=\"/fonts/restaurant/")),
                  shellCount(sheet, QStringLiteral("url(/fonts/restaurant/")));
        if (c.design) {
            // This shorter prefix matches a preload of any address, so the two counted are all
            // that a design page has.
            EXPECT_EQ(shellCount(page, QStringLiteral("<link rel=\"preload\"")), 2);
        }
    }
}

// The preloads come in the order of the sheet, and a font mentioned twice is preloaded twice. A
// sheet without a matching address, or an empty one, gives an empty string.
TEST(AppWeb, FontPreloadsFollowTheSheet) {
    struct Case {
        QString css;
        QStringList paths;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("@font-face{src:url(/fonts/restaurant/fraunces-600.woff2) format(\"woff2\")}"
                        "@font-face{src:url(/fonts/restaurant/inter-400.woff2)}"
                        "@font-face{src:url(/fonts/restaurant/fraunces-600.woff2)}"),
         {QStringLiteral("/fonts/restaurant/fraunces-600.woff2"),
          QStringLiteral("/fonts/restaurant/inter-400.woff2"),
          QStringLiteral("/fonts/restaurant/fraunces-600.woff2")}},
        // Capitals, quotes, other folders, other formats and markup in a name are no restaurant font.
        {QStringLiteral("url(/fonts/restaurant/Inter.woff2) url('/fonts/restaurant/a.woff2') "
                        "url(/fonts/other/a.woff2) url(/fonts/restaurant/a.woff) "
                        "url(/fonts/restaurant/a\"b.woff2) URL(/fonts/restaurant/a.woff2)"),
         {}},
        {QString(), {}},
    };
    for (const Case& c : cases) {
        QString expected;
        for (const QString& path : c.paths)
            expected += QStringLiteral("<link rel=\"preload\" href=\"") + path +
                        QStringLiteral("\" as=\"font\" type=\"font/woff2\" crossorigin>");
        EXPECT_EQ(fontPreloads(c.css), expected) << c.css.toStdString();
    }
}

// The accepted logos are lower-case names directly under /files/ ending in png, jpg or jpeg. The
// case with a trailing newline matters if the check is a regular expression, where "$" can also
// match just before a final newline.
TEST(AppWeb, TouchIconIsAnUploadedPngOrJpegOnly) {
    struct Case {
        std::optional<std::string> logo;
        const char* icon;
    };
    const std::vector<Case> cases = {
        {"/files/abc123.png", "/files/abc123.png"},
        {"/files/x9.jpg", "/files/x9.jpg"},
        {"/files/x9.jpeg", "/files/x9.jpeg"},
        {"/files/x9.webp", "/apple-touch-icon.png"},
        {"/files/x9.gif", "/apple-touch-icon.png"},
        {"/files/../x.png", "/apple-touch-icon.png"},
        {"/files/X9.PNG", "/apple-touch-icon.png"},
        {"/files/a_b.png", "/apple-touch-icon.png"},
        {"/files/sub/a.png", "/apple-touch-icon.png"},
        {"/files/a.png\n", "/apple-touch-icon.png"},
        {"/files/a.png?x=1", "/apple-touch-icon.png"},
        {"https://cdn.example/logo.png", "/apple-touch-icon.png"},
        {"unsplash:abc", "/apple-touch-icon.png"},
        {"", "/apple-touch-icon.png"},
        {std::nullopt, "/apple-touch-icon.png"},
    };
    for (const Case& c : cases) {
        // Without a logo the site has no such entry at all, which is a different case from an
        // empty string.
        AppSpec spec;
        if (c.logo)
            spec.site = {{"logo", *c.logo}};
        EXPECT_EQ(touchIconPath(spec), QString::fromUtf8(c.icon)) << c.logo.value_or("(none)");
    }
}

TEST(AppWeb, PreviewAddsRobotsAndItsEntry) {
    const AppSpec spec = shellSite("en");
    // The closing quote is part of the text, so this tag is not found inside the longer one below,
    // and the two can be checked separately.
    const QString noindex = QStringLiteral("<meta name=\"robots\" content=\"noindex\">");
    const QString nofollow = QStringLiteral("<meta name=\"robots\" content=\"noindex,nofollow\">");
    const PagePreview draft{12, QStringLiteral("t0k")};
    const QString plain = pageShell(spec);
    const QString publicPreview = pageShell(spec, {.preview = draft});
    const QString managerPreview = pageShell(spec, {.manager = true, .preview = draft});
    EXPECT_FALSE(plain.contains(noindex));
    EXPECT_FALSE(plain.contains(nofollow));
    EXPECT_FALSE(shellBoot(plain).contains("preview"));
    EXPECT_TRUE(publicPreview.contains(noindex));
    EXPECT_FALSE(publicPreview.contains(nofollow));
    // A manager preview carries both robots tags side by side, while a public one has just the
    // first.
    EXPECT_TRUE(managerPreview.contains(noindex));
    EXPECT_TRUE(managerPreview.contains(nofollow));
    for (const QString& page : {publicPreview, managerPreview}) {
        const Json boot = shellBoot(page);
        EXPECT_EQ(boot["preview"], (Json{{"token", "t0k"}, {"rev", 12}}));
        // The preview entry comes after the styles.
        auto keys = std::vector<std::string>();
        for (const auto& item : boot.items())
            keys.push_back(item.key());
        // An English site without a theme adds nothing else, so these two are the complete list.
        EXPECT_EQ(keys, (std::vector<std::string>{"styles", "preview"}));
    }
}

// The first character is taken, raised to upper case and then escaped. Escaping first would turn
// "<b>" into "&lt;b&gt;" and leave "&" as the letter. An empty name falls back to a question mark.
TEST(AppWeb, PausedMonogram) {
    struct Case {
        std::string name;
        QString monogram;
    };
    const std::vector<Case> cases = {
        {"", QStringLiteral("?")},
        {"bistro", QStringLiteral("B")},
        {"<b>", QStringLiteral("&lt;")},
        {"élan", QStringLiteral("É")},
        {"نور", QStringLiteral("ن")},
        // Both halves of a character outside the basic plane, never half of one.
        {"\xF0\x9F\x8D\x95 Pizza", QStringLiteral("\U0001F355")},
    };
    for (const Case& c : cases) {
        AppSpec spec;
        spec.name = c.name;
        EXPECT_TRUE(pausedPage(spec).contains(QStringLiteral("<div class=\"monogram lg\">") + c.monogram +
                                              QStringLiteral("</div>")))
            << c.name;
    }
}

TEST(AppWeb, ScreenCaptionAndWords) {
    for (const std::string lang : {"en", "fa", "ar"}) {
        SCOPED_TRACE(lang);
        const QString qr = QStringLiteral("<svg viewBox=\"0 0 1 1\"></svg>");
        const QString page = screenPage(shellSite(lang), qr);
        // English has no translation to find, so the phrase itself serves as the caption.
        const auto word = siteWord(lang, "Scan for the menu and to order");
        // The length is passed along with the pointer, so the text need not end in a null byte.
        const QString caption =
            QString::fromUtf8(word.value_or("Scan for the menu and to order").data(),
                              static_cast<qsizetype>(word.value_or("Scan for the menu and to order").size()));
        // The drawing goes into the template untouched as markup, with the caption right behind
        // it.
        EXPECT_TRUE(page.contains(QStringLiteral("<template id=\"qr\">") + qr + QStringLiteral("<span>") +
                                  caption + QStringLiteral("</span></template>")));
        // The words element is there for English too, holding an empty object, so the script finds
        // it in all three languages.
        EXPECT_TRUE(
            page.contains(QStringLiteral("<script id=\"words\" type=\"application/json\">") +
                          QString::fromStdString(lang == "en" ? std::string("{}") : siteWordsJson(lang)) +
                          QStringLiteral("</script><script src=\"/screen.js\"></script></body></html>")));
        EXPECT_EQ(page.contains(QStringLiteral(" dir=\"rtl\"")), lang != "en");
        const SiteLook look = shellSite(lang).siteLook();
        EXPECT_TRUE(page.contains(QStringLiteral("<style>:root{--accent:") +
                                  QString::fromStdString(look.palette.accent) +
                                  QStringLiteral(";--on-accent:")));
        EXPECT_TRUE(page.contains(QStringLiteral(".tv-main.both")));
        EXPECT_TRUE(page.endsWith(QStringLiteral("</html>")));
    }
}

TEST(AppWeb, BrokenTextAndHugeValuesKeepThePageWhole) {
    struct Case {
        const char* what;
        std::string name;
    };
    // With the "<" added at the very end, the character that needs escaping comes after 102400
    // plain ones, which shows that long text is handled to its last character.
    const std::string huge(100 * 1024, 'n');
    const std::vector<Case> cases = {
        // A lone surrogate as CESU bytes and as stray continuation bytes: no valid UTF-8 either way.
        {"lone surrogate", "Caf\xED\xA0\x80 <&>"},
        {"stray bytes", "Caf\x80\xBF\xFE"},
        {"100 KB", huge + "<"},
        {"line separators", "A\u2028B\u2029C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppSpec spec = shellSite("en");
        spec.name = c.name;
        spec.site.emplace_back("about", c.name);
        // The same text goes in as name, site entry and token, so it passes through both the HTML
        // and the JSON escaping.
        const QString preview = pageShell(spec, {.preview = PagePreview{1, QString::fromStdString(c.name)}});
        EXPECT_TRUE(
            preview.endsWith(QStringLiteral("</script><script src=\"/app.js\"></script></body></html>")));
        EXPECT_TRUE(shellBoot(preview).contains("preview"));
        // The expected title is decoded by the same conversion as the page, so the number of
        // replacement characters made from broken bytes doesn't have to be known here.
        EXPECT_TRUE(preview.contains(QStringLiteral("<title>") +
                                     platform::htmlEscape(QString::fromStdString(c.name)) +
                                     QStringLiteral("</title>")));
        const QString paused = pausedPage(spec);
        EXPECT_TRUE(paused.endsWith(QStringLiteral("</body></html>")));
        EXPECT_TRUE(screenPage(spec, {}).endsWith(QStringLiteral("</html>")));
        // What leaves is valid UTF-8: lone halves became replacement characters.
        const QByteArray bytes = preview.toUtf8();
        // Decoding turns invalid bytes into replacement characters, so the bytes come back
        // unchanged only if they were valid to begin with.
        EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes);
    }
    // A lone surrogate handed in as UTF-16 reads back as one stand-in character and the rest intact.
    const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("</script>");
    const Json boot = shellBoot(pageShell(shellSite("en"), {.preview = PagePreview{1, lone}}));
    const std::string token = boot["preview"].value("token", std::string());
    // Either replacement is accepted for the lone half. What matters is that the text around it,
    // closing tag included, survives.
    EXPECT_TRUE(token == "a?</script>" || token == "a\uFFFD</script>") << token;

    AppSpec spec;
    spec.name = huge;
    // The bound leaves room for two full copies of the name, as in the title and the app title,
    // plus 64 characters. A third copy would add another 102400 and fail.
    EXPECT_LT(pageShell(spec).size(),
              pageShell(AppSpec{}).size() + 2 * static_cast<qsizetype>(huge.size()) + 64);
}
