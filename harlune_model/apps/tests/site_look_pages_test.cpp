/*
 * Builds a sample page for each combination of preset, mode and owner colour and has a headless
 * browser check them. swatchPage turns a SiteLook into HTML, and expectedProperties turns the same
 * look into the values the browser should compute. writeFile stores both under one stem in a fresh
 * folder, so a page and its expectations stay paired. The folder must be complete before
 * runLookPeer hands it to the script. The counts kept while writing are then compared with the
 * script's report, so a skipped page shows up as well as a failed one.
 */
#include "harlune_model/apps/look/site_look.h"
#include "harlune_model/apps/tests/look_peers.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>

using namespace harlune;

namespace {

// A stand-in for the site stylesheet: just enough of it to put every text and main-colour pair of a look
// on the page, in English and in Persian.
constexpr const char* swatchStyles = R"(
body{margin:0;background:var(--bg);color:var(--ink);font-family:var(--body);font-size:16px;line-height:1.5}
main{max-width:var(--container,1160px);margin:0 auto;padding:24px}
h1,h2{font-family:var(--head);font-weight:var(--head-weight);letter-spacing:var(--head-track,0)}
h1{font-size:clamp(var(--h1-min,40px),6vw,var(--h1-max,64px));margin:0 0 16px}
h2{font-size:var(--h3,22px);margin:0 0 8px}
nav a{text-transform:var(--nav-case);color:var(--ink);margin-right:16px}
.muted{color:var(--muted)}
.link{color:var(--accent);font-weight:600}
.btn{display:inline-block;background:var(--accent);color:var(--on-accent);border-radius:var(--btn-radius,var(--radius));padding:12px 20px;text-decoration:none;font-weight:600}
.cards{display:grid;grid-template-columns:repeat(auto-fit,minmax(280px,1fr));gap:var(--gap,24px);margin-top:var(--sec-sm,48px)}
.card{background:var(--surface);border:1px solid var(--line);border-radius:var(--radius);padding:20px;box-shadow:var(--shadow)}
.card .price{color:var(--accent);font-weight:700}
)";

// The look's own CSS supplies the properties that swatchStyles reads. A legacy look defines no
// --btn-radius, --gap or --sec-sm, so the fallbacks inside var() apply there and one stylesheet
// serves both kinds of preset.
std::string swatchPage(const SiteLook& look, const std::string& title) {
    const bool current = !look.style->legacy;
    // Text in the main colour only where the look promises it reads: the retired presets never did.
    const std::string link = current ? R"(<a class="link" href="#menu">See the whole menu</a>)" : "";
    // On a legacy look the price takes the muted text colour, so it does not depend on the accent
    // being readable.
    const std::string price = current ? "price" : "muted";
    // Joining the first literal to title gives a std::string, which makes the later plus signs
    // string concatenation. Several literals stop or start at the quote of an HTML attribute, so
    // they must stay next to the value between them.
    return R"(<!doctype html><html lang="en"><head><meta charset="utf-8"><title>)" + title +
           "</title><style>" + lookCss(look) + "</style><style>" + swatchStyles +
           R"(</style></head><body class=")" + look.classes() + R"("><main>
<nav><a href="#">Home</a><a href="#">Menu</a><a href="#">Book</a></nav>
<h1>Luigi's kitchen</h1>
<p>Fresh pasta, wood-fired pizza and a glass of something good, every evening from five.</p>
<p class="muted">Open Tuesday to Sunday. Free parking behind the restaurant.</p>
<p><a class="btn" href="#book">Book a table</a> )" +
           link + R"(</p>
<div class="cards">
<section class="card"><h2>Margherita</h2><p>Tomato, mozzarella and basil on a slow-proved base.</p><p class=")" +
           price + R"(">£9.50</p><p class="muted">Vegetarian</p></section>
<section class="card" dir="rtl" lang="fa"><h2>پیتزا مارگاریتا</h2><p>گوجه‌فرنگی، موتزارلا و ریحان روی خمیر تازه.</p><p class=")" +
           price +
           R"(">۹٫۵۰ پوند</p><p class="muted">گیاهی</p><p><a class="btn" href="#book">رزرو میز</a></p></section>
</div></main></body></html>
)";
}

// What a browser must compute for the look's custom properties, from the look's own values.
Json expectedProperties(const SiteLook& look) {
    const Palette& p = look.palette;
    Json properties = {
        {"--bg", p.bg},     {"--surface", p.surface}, {"--ink", p.ink},           {"--muted", p.muted},
        {"--line", p.line}, {"--accent", p.accent},   {"--on-accent", p.onAccent}};
    properties["--head"] = look.fonts->head;
    properties["--body"] = look.fonts->body;
    properties["--head-weight"] = std::to_string(look.style->headWeight);
    properties["--nav-case"] = look.style->navUpper ? "uppercase" : "none";
    // A legacy look takes its radius straight from the preset and stops here: its CSS has no
    // button radius, size or spacing properties to expect.
    if (look.style->legacy) {
        properties["--radius"] = std::to_string(look.style->radius) + "px";
        return properties;
    }
    const auto px = [](int value) { return std::to_string(value) + "px"; };
    properties["--radius"] = px(look.radius());
    // This value is text that already has its unit, such as 13px or 999px, so px is not applied.
    properties["--btn-radius"] = look.buttonRadius();
    properties["--h1-min"] = px(look.h1Min());
    properties["--h1-max"] = px(look.h1Max());
    properties["--h2-min"] = px(look.h2Min());
    properties["--h2-max"] = px(look.h2Max());
    properties["--h3"] = px(look.h3());
    properties["--sec"] = px(look.section());
    properties["--sec-sm"] = px(look.sectionSmall());
    properties["--gap"] = px(look.gap());
    properties["--img-ratio"] = look.style->photoRatio;
    return properties;
}

// True only when the file opens and takes the full byte count. WriteOnly empties an existing file
// first, and the file closes when the function returns, so the script reads finished files.
bool writeFile(const QString& path, const std::string& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(text.data(), qint64(text.size())) == qint64(text.size());
}

} // namespace

// Every preset in its own, light and dark mode with five owner colours (bright yellow, navy, white, black
// and a word that is no colour), opened in headless Chromium. The pages and their screenshots stay in the
// build folder for a person to look at.
TEST(SiteLookPages, ReadInChromium) {
    // A missing browser is a failure and not a skip, and GTEST_FAIL leaves the test at once.
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/chromium")))
        GTEST_FAIL() << "Chromium is not installed; run scripts/deps.sh";
    QDir folder(platform::testing::buildPath(QStringLiteral(SITE_LOOK_PAGES)));
    // Clearing the folder keeps pages of an earlier run out of the script's input. It is enough
    // that nothing is left at the path.
    ASSERT_TRUE(folder.removeRecursively() || !folder.exists());
    ASSERT_TRUE(QDir().mkpath(folder.path()));

    const std::pair<const char*, const char*> modes[] = {
        {"own", ""}, {"light", "mode=light"}, {"dark", "mode=dark"}};
    const std::pair<const char*, const char*> colours[] = {{"yellow", "#FFD400"},
                                                           {"navy", "#1E3A8A"},
                                                           {"white", "#FFFFFF"},
                                                           {"black", "#000000"},
                                                           {"word", "blue"}};
    // With 25 presets, 3 modes and 5 colours the loops write 375 pages and expect 150 screenshots,
    // 2 for each of the 75 preset and mode pairs.
    int pages = 0;
    int shots = 0;
    for (const SiteStyle& style : siteStyles())
        for (const auto& [mode, design] : modes)
            for (const auto& [colourName, colour] : colours) {
                const SiteLook look = SiteLook::of(style.id, colour, design);
                const std::string stem = style.id + "-" + mode + "-" + colourName;
                ASSERT_TRUE(writeFile(folder.filePath(QString::fromStdString(stem + ".html")),
                                      swatchPage(look, look.describe())));
                // One set of screenshots per preset and mode, in the preset's own colour.
                const bool screenshots = std::string(colourName) == "word";
                // The contrast flag is off for legacy looks, since they take the owner's colour as
                // given, readable or not.
                const Json expected = {{"page", stem + ".html"},
                                       {"classes", look.classes()},
                                       {"contrast", !look.style->legacy},
                                       {"screenshots", screenshots},
                                       {"properties", expectedProperties(look)}};
                ASSERT_TRUE(
                    writeFile(folder.filePath(QString::fromStdString(stem + ".json")), expected.dump()));
                ++pages;
                shots += screenshots ? 2 : 0;
            }

    const std::optional<Json> report = harlune::look_peers::runLookPeer(
        {QStringLiteral("check_pages.mjs"), folder.path()}, std::chrono::seconds(240));
    ASSERT_TRUE(report);
    // A count missing from the report reads as 0 and so fails here.
    EXPECT_EQ(report->value("pages", 0), pages);
    EXPECT_EQ(report->value("screenshots", 0), shots);
    const Json& failures = (*report)["failures"];
    // The message is built only when the check fails, so begin() is not read on an empty list.
    EXPECT_TRUE(failures.empty()) << failures.size() << " problems, the first: " << failures.begin()->dump();
}
