/*
 * Pins what presets, owner colours and stored designs produce, and how an app's own words lead to
 * a preset. The SiteLook tests build looks with SiteLook::of and compare palette, body classes,
 * description, warnings and CSS with fixed text. OddLook reaches further token rules by changing a
 * copied preset behind a look. The GuessCuisine test feeds words straight to guessCuisine, while
 * the AppSpecLook tests go through AppSpec, with apps built by appNamed or from the templates'
 * plans. Much of the expected text is literal, so a changed preset, rule order or rounding has to
 * be changed here too.
 */
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/look/guess_cuisine.h"
#include "harlune_model/apps/look/site_colours.h"
#include "harlune_model/apps/look/site_look.h"
#include "harlune_model/apps/templates/app_template.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace harlune;

namespace {

// Packs the derived sizes into one line so that a table row can hold them; bistro gives 40-76
// 30-44 22 72/48/24 12 13px. The button radius brings its own unit, the others are bare pixel
// counts.
std::string tokensOf(const SiteLook& look) {
    return std::to_string(look.h1Min()) + "-" + std::to_string(look.h1Max()) + " " +
           std::to_string(look.h2Min()) + "-" + std::to_string(look.h2Max()) + " " +
           std::to_string(look.h3()) + " " + std::to_string(look.section()) + "/" +
           std::to_string(look.sectionSmall()) + "/" + std::to_string(look.gap()) + " " +
           std::to_string(look.radius()) + " " + look.buttonRadius();
}

// A look whose preset is a changed copy of a real one, for token rules no fixed preset reaches.
struct OddLook {
    // look.style points at this member, so changes made to it after construction show in what look
    // computes. A copied OddLook would still point at the style of the one it was copied from, so
    // use it in place.
    SiteStyle style;
    SiteLook look;
    explicit OddLook(const char* id, std::string_view design = {})
        : style(SiteStyle::byId(id)) {
        // The palette and fonts are settled here from the real preset; only what look reads later
        // through its style pointer follows the changed copy.
        look = SiteLook::of(id, "", design);
        look.style = &style;
    }
};

} // namespace

TEST(SiteLook, BistroCssExactly) {
    // The full text is compared, so the order of the properties counts as well as their values.
    // The adjacent raw strings join into one without a break between them.
    EXPECT_EQ(
        lookCss(SiteLook::of("bistro", "")),
        R"(:root{--bg:#FBF8F4;--surface:#FFFFFF;--ink:#1F1B16;--muted:#6B6259;--line:#ECE5DC;--accent:#B4432B;)"
        R"(--on-accent:#FFFFFF;--radius:12px;--btn-radius:13px;--head:"DM Serif Display",Georgia,"Times New Roman",)"
        R"("Vazirmatn",serif;--body:"Inter",system-ui,-apple-system,"Segoe UI",Roboto,"Vazirmatn",sans-serif;)"
        R"(--head-weight:400;--head-track:-0.015em;--nav-case:none;--soft:rgba(15,23,42,.04);--shadow:0 1px 2px )"
        R"(rgba(16,24,40,.04),0 8px 24px rgba(16,24,40,.06);--shadow-lg:0 24px 60px rgba(16,24,40,.14);)"
        R"(--fs-body:16px;--h1-min:40px;--h1-max:76px;--h2-min:30px;--h2-max:44px;--h3:22px;--sec:72px;)"
        R"(--sec-sm:48px;--gap:24px;--container:1160px;--img-ratio:4/3;--hero-overlay:linear-gradient(180deg,)"
        R"(rgba(0,0,0,.18) 0%,rgba(0,0,0,.40) 45%,rgba(0,0,0,.76) 100%)})");
}

TEST(SiteLook, LegacyCssExactly) {
    // The design asks for light mode and round corners, yet bold keeps its dark ground and a 12px
    // radius: a legacy preset takes nothing from a design.
    EXPECT_EQ(
        lookCss(SiteLook::of("bold", "", "mode=light;corners=round")),
        R"(:root{--bg:#0B0C10;--surface:#15171E;--ink:#F4F4F6;--muted:#A0A3AD;--line:#262935;)"
        R"(--accent:#C6F432;--on-accent:#111111;--radius:12px;--head:"Space Grotesk",system-ui,sans-serif;)"
        R"(--body:"Inter",system-ui,sans-serif;--head-weight:700;--nav-case:uppercase;)"
        R"(--soft:rgba(255,255,255,.06);--shadow:0 1px 0 rgba(255,255,255,.04);)"
        R"(--shadow-lg:0 20px 50px rgba(0,0,0,.5)})");
    // The owner's #ffd400 comes out upper-cased but not darkened, with #111111 as the text on it.
    // The block stops after --shadow-lg, without the button radius, size, spacing and cover
    // properties of the newer presets.
    EXPECT_EQ(
        lookCss(SiteLook::of("modern", "#ffd400")),
        R"(:root{--bg:#F6F7F9;--surface:#FFFFFF;--ink:#0F172A;--muted:#64748B;--line:#E6E8EC;)"
        R"(--accent:#FFD400;--on-accent:#111111;--radius:14px;--head:"Inter",system-ui,-apple-system,)"
        R"(sans-serif;--body:"Inter",system-ui,-apple-system,sans-serif;--head-weight:800;--nav-case:none;)"
        R"(--soft:rgba(15,23,42,.04);--shadow:0 1px 2px rgba(16,24,40,.04),0 8px 24px rgba(16,24,40,.06);)"
        R"(--shadow-lg:0 24px 60px rgba(16,24,40,.14)})");
}

// Every preset in its own colours and mode: body classes, the one-line description and the derived tokens
// (h1 phone-wide, h2 phone-wide, h3, section/small section/gap, radius, button radius).
TEST(SiteLook, EveryPresetInItsOwnLook) {
    struct Case {
        const char* id;
        const char* classes;
        const char* describe;
        // Null for the six legacy presets, whose CSS has no size or spacing steps, so the token
        // check is left out for them.
        const char* tokens;
    };
    // Spacing shows the density: 72/48/24 is the base, airy at 1.25 gives 90/60/30, and street's
    // 58/38/19 is 0.8 of the base after rounding 57.6, 38.4 and 19.2. Position matters in the
    // classes: the dark legacy look puts dark first, the newer dark looks put it last.
    const Case cases[] = {
        {"modern", "st-modern", "Modern: Inter, colour #2563EB, light", nullptr},
        {"elegant", "st-elegant", "Elegant: Playfair Display + Lato, colour #9A6B2F, light", nullptr},
        {"warm", "st-warm", "Warm & friendly: Fraunces + Nunito, colour #E0612F, light", nullptr},
        {"bold", "dark st-bold", "Bold & dark: Space Grotesk + Inter, colour #C6F432, dark", nullptr},
        {"fresh", "st-fresh", "Fresh & calm: DM Sans, colour #0F9D6E, light", nullptr},
        {"minimal", "st-minimal", "Minimal: Manrope, colour #0A0A0A, light", nullptr},
        {"bistro", "ds st-bistro btn-rounded card-outlined nav-blur hero-left menu-cards",
         "Modern bistro: DM Serif Display + Inter, colour #B4432B, light", "40-76 30-44 22 72/48/24 12 13px"},
        {"persian", "ds st-persian btn-rounded card-outlined nav-blur hero-center menu-cards",
         "Warm Persian: Lora + Vazirmatn, colour #8C2F39, light", "40-76 30-44 22 90/60/30 14 14px"},
        {"street", "ds st-street btn-square card-outlined nav-solid hero-left menu-cards",
         "Street food bold: Bebas Neue + Inter, colour #C8211A, light", "40-84 30-48 25 58/38/19 6 4px"},
        {"finedining", "ds st-finedining btn-square card-flat nav-line hero-center menu-list dark",
         "Fine dining dark: Cormorant Garamond + Jost, colour #C9A45C, dark",
         "40-84 30-48 25 90/60/30 2 2px"},
        {"green", "ds st-green btn-pill card-elevated nav-blur hero-left menu-cards",
         "Fresh & green: Outfit + Inter, colour #2E7D32, light", "40-76 30-44 22 90/60/30 18 999px"},
        {"pizzeria", "ds st-pizzeria btn-rounded card-outlined nav-blur hero-left menu-cards",
         "Pizzeria classic: Fraunces + Work Sans, colour #B3261E, light", "40-76 30-44 22 72/48/24 10 12px"},
        {"cafe", "ds st-cafe btn-pill card-elevated nav-blur hero-left menu-cards",
         "Cosy café: Fraunces + Nunito, colour #9A4F1C, light", "36-57 28-36 21 72/48/24 18 999px"},
        {"roastery", "ds st-roastery btn-rounded card-outlined nav-blur hero-left menu-list dark",
         "Coffee roastery: Newsreader + Inter, colour #D9A066, dark", "40-76 30-44 22 72/48/24 12 13px"},
        {"bakery", "ds st-bakery btn-rounded card-elevated nav-blur hero-left menu-cards",
         "Artisan bakery: Fraunces + Work Sans, colour #8A4F1D, light", "40-76 30-44 22 72/48/24 14 14px"},
        {"dessert", "ds st-dessert btn-pill card-elevated nav-blur hero-left menu-cards",
         "Sweet pastel: Outfit + Inter, colour #B0305E, light", "40-76 30-44 22 72/48/24 22 999px"},
        {"juice", "ds st-juice btn-pill card-elevated nav-blur hero-left menu-cards",
         "Fresh squeezed: Sora + Inter, colour #C2410C, light", "40-76 30-44 22 90/60/30 20 999px"},
        {"salon", "ds st-salon btn-pill card-flat nav-blur hero-center menu-list",
         "Soft studio: Cormorant Garamond + Montserrat, colour #9C4A62, light",
         "40-76 30-44 22 90/60/30 16 999px"},
        {"barber", "ds st-barber btn-square card-outlined nav-solid hero-left menu-list dark",
         "Barber noir: Oswald + Inter, colour #D98E4A, dark", "40-84 30-48 25 72/48/24 4 4px"},
        {"coast", "ds st-coast btn-rounded card-elevated nav-blur hero-left menu-list",
         "Coastal: Playfair Display + Source Sans 3, colour #0B6E99, light",
         "40-76 30-44 22 90/60/30 14 14px"},
        {"explorer", "ds st-explorer btn-rounded card-outlined nav-blur hero-left menu-list",
         "Explorer: Sora + Inter, colour #B4521C, light", "40-76 30-44 22 72/48/24 12 13px"},
        {"clean", "ds st-clean btn-rounded card-elevated nav-blur hero-left menu-list",
         "Clean professional: Inter, colour #1D4ED8, light", "40-76 30-44 22 72/48/24 12 13px"},
        {"editorial", "ds st-editorial btn-square card-flat nav-line hero-left menu-list",
         "Editorial: Newsreader + Inter, colour #9F1239, light", "40-84 30-48 25 90/60/30 2 2px"},
        {"midnight", "ds st-midnight btn-rounded card-outlined nav-blur hero-left menu-list dark",
         "Midnight: Space Grotesk + Inter, colour #7CA7FF, dark", "40-76 30-44 22 72/48/24 12 13px"},
        {"studio", "ds st-studio btn-rounded card-flat nav-blur hero-left menu-list",
         "Natural studio: Sora + Inter, colour #3D5A4C, light", "36-57 28-36 21 90/60/30 10 12px"},
    };
    // A preset added to siteStyles without a row here stops the test, so a new preset needs a new
    // row.
    ASSERT_EQ(std::size(cases), siteStyles().size());
    for (const Case& c : cases) {
        const SiteLook look = SiteLook::of(c.id, "");
        // An unknown id falls back to modern, so this check tells a misspelt row apart from a
        // changed preset.
        EXPECT_EQ(look.style->id, c.id);
        EXPECT_EQ(look.classes(), c.classes);
        EXPECT_EQ(look.describe(), c.describe);
        // The preset's own accent always reads on its own colours: kept as it is, without a warning.
        EXPECT_EQ(look.palette.accent, look.style->accent) << c.id;
        EXPECT_TRUE(look.warnings.empty()) << c.id;
        if (c.tokens) {
            EXPECT_EQ(tokensOf(look), c.tokens) << c.id;
        }
    }
}

TEST(SiteLook, OwnersColour) {
    // A bright yellow cannot carry text on the clean preset's light colours: it is darkened step by step.
    const SiteLook yellow = SiteLook::of("clean", "#FFD400");
    // The accent #856E00 has a contrast of about 4.97 to 1 with the white text on it, above the
    // 4.5 that WCAG AA asks of normal text.
    EXPECT_EQ(yellow.palette.accent, "#856E00");
    EXPECT_EQ(yellow.palette.onAccent, "#FFFFFF");
    EXPECT_EQ(yellow.warnings,
              std::vector<std::string>{"Your colour #FFD400 was made a little darker (#856E00) "
                                       "so text and buttons stay readable (WCAG AA)."});
    // A navy on a dark preset is lightened.
    const SiteLook navy = SiteLook::of("midnight", "#1e3a8a");
    // The exact shade is left open: it must be lighter, and the warning must name the same shade
    // the palette uses. The owner's colour is quoted upper-cased although it was given in lower
    // case.
    EXPECT_GT(luminance(navy.palette.accent), luminance("#1E3A8A"));
    // This must hold before the first warning is indexed, so it is an ASSERT.
    ASSERT_EQ(navy.warnings.size(), 1u);
    EXPECT_EQ(navy.warnings[0], "Your colour #1E3A8A was made a little lighter (" + navy.palette.accent +
                                    ") so text and buttons stay readable (WCAG AA).");
    // Readable colours are used upper-cased, without a word; texts that are no colour are ignored quietly.
    const SiteLook wine = SiteLook::of("bistro", " #7b1e3a ");
    // The spaces around the given colour are trimmed before it is read.
    EXPECT_EQ(wine.palette.accent, "#7B1E3A");
    EXPECT_TRUE(wine.warnings.empty());
    // Five and seven digits, a letter past F, a colour name and a functional form all count as no
    // colour, just like the empty text. The preset's own accent #B4432B stays in place.
    for (const char* notAColour : {"blue", "#12345", "#12345G", "", "#1234567", "rgb(1,2,3)"}) {
        const SiteLook look = SiteLook::of("bistro", notAColour);
        EXPECT_EQ(look.palette.accent, "#B4432B") << notAColour;
        EXPECT_TRUE(look.warnings.empty()) << notAColour;
    }
}

TEST(SiteLook, ModesSwapPalettes) {
    const SiteLook bistroDark = SiteLook::of("bistro", "", "mode=dark");
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces. The values run background, surface, ink, muted, line, accent, text on the accent,
    // dark flag.
    EXPECT_EQ(bistroDark.palette,
              (Palette{"#17110F", "#241E1C", "#F2EFEA", "#A39C94", "#383230", "#D5664F", "#111111", true}));
    EXPECT_EQ(bistroDark.classes(),
              "ds st-bistro btn-rounded card-outlined nav-blur hero-left menu-cards dark");
    // The preset's own accent was lightened for the dark ground, but that is no change of the owner's colour.
    EXPECT_TRUE(bistroDark.warnings.empty());
    const std::string css = lookCss(bistroDark);
    // One search string over three neighbouring properties checks their values and their order. On
    // the dark ground the soft tint turns white and the small shadow goes, while bistro's own
    // light look has a dark tint and a two-layer shadow.
    EXPECT_NE(css.find(";--soft:rgba(255,255,255,.06);--shadow:none;--shadow-lg:0 20px 50px rgba(0,0,0,.5);"),
              std::string::npos);

    // The tint of a swapped ground comes from the preset's own accent, whatever the owner's colour.
    const SiteLook midnightLight = SiteLook::of("midnight", "#1E3A8A", "mode=light");
    EXPECT_EQ(midnightLight.palette.bg, "#F8F8F8");
    EXPECT_EQ(midnightLight.palette.surface, "#FFFFFF");
    EXPECT_EQ(midnightLight.palette.ink, "#171513");
    EXPECT_EQ(midnightLight.palette.line, "#E4E4E4");
    // Navy reads on the light ground and is kept as it is, whereas on midnight's own dark ground
    // the same colour is lightened.
    EXPECT_EQ(midnightLight.palette.accent, "#1E3A8A");
    EXPECT_FALSE(midnightLight.palette.dark);
    // Midnight's own accent #7CA7FF is darkened to #1964FF once the ground turns light.
    EXPECT_EQ(SiteLook::of("midnight", "", "mode=light").palette.accent, "#1964FF");
    EXPECT_EQ(SiteLook::of("clean", "#1E3A8A", "mode=dark").palette.bg, "#101117");

    // Asking for the mode a preset already has changes nothing.
    EXPECT_EQ(SiteLook::of("midnight", "", "mode=dark").palette, SiteLook::of("midnight", "").palette);
    EXPECT_EQ(SiteLook::of("bistro", "#1E3A8A", "mode=light").palette,
              SiteLook::of("bistro", "#1E3A8A").palette);
}

TEST(SiteLook, LegacyPresetsKeepTheirOldLook) {
    // The owner's colour is used as it is, even unreadable, with the older text colour rule; a stored
    // design has no effect.
    const SiteLook look = SiteLook::of("modern", "#ffd400", "mode=dark;corners=round;fonts=luxe");
    EXPECT_EQ(look.palette,
              (Palette{"#F6F7F9", "#FFFFFF", "#0F172A", "#64748B", "#E6E8EC", "#FFD400", "#111111", false}));
    // The design is dropped as a whole, so code that looks at choice sees no mode, corners or
    // fonts for a legacy preset.
    EXPECT_TRUE(look.choice.isEmpty());
    EXPECT_EQ(look.fonts->id, "legacy_modern");
    EXPECT_TRUE(look.warnings.empty());
    EXPECT_EQ(look.classes(), "st-modern");
    // The text colour follows the accent: #111111 on the yellow above, white on this blue.
    EXPECT_EQ(SiteLook::of("minimal", "#2563EB").palette.onAccent, "#FFFFFF");
}

TEST(SiteLook, DesignChoices) {
    // Bistro's own radius is 12 with a 13px button; round corners raise the radius to 20 and turn
    // the button into a pill of 999px. The description names corners only when they were chosen,
    // not when the preset implies them.
    const SiteLook round = SiteLook::of("bistro", "", "corners=round");
    EXPECT_EQ(round.describe(),
              "Modern bistro: DM Serif Display + Inter, colour #B4432B, light, round corners");
    EXPECT_EQ(round.classes(), "ds st-bistro btn-pill card-outlined nav-blur hero-left menu-cards");
    EXPECT_NE(lookCss(round).find(";--radius:20px;--btn-radius:999px;"), std::string::npos);

    // Green is an airy preset with pill buttons, so both choices have to override it: the radius
    // falls from 18 to 2 and the spacing from 90/60/30 to 58/38/19.
    const SiteLook sharp = SiteLook::of("green", "", "corners=sharp;density=compact");
    EXPECT_EQ(sharp.corners(), "sharp");
    EXPECT_EQ(sharp.classes(), "ds st-green btn-square card-elevated nav-blur hero-left menu-cards");
    EXPECT_NE(lookCss(sharp).find(";--radius:2px;--btn-radius:2px;"), std::string::npos);
    EXPECT_NE(lookCss(sharp).find(";--sec:58px;--sec-sm:38px;--gap:19px;"), std::string::npos);
    EXPECT_EQ(sharp.describe(),
              "Fresh & green: Outfit + Inter, colour #2E7D32, light, sharp corners, compact spacing");

    // Barber starts with square buttons, a radius of 4, 72/48/24 spacing and Oswald headings, so a
    // choice that was not applied would show in the checks below.
    const SiteLook soft = SiteLook::of("barber", "", "corners=soft;density=airy;fonts=coast");
    EXPECT_EQ(soft.buttonShape(), "rounded");
    EXPECT_EQ(soft.buttonRadius(), "12px");
    EXPECT_EQ(soft.density(), "airy");
    // 1.25 has an exact binary value, so the doubles can be compared for equality.
    EXPECT_EQ(soft.spaceScale(), 1.25);
    EXPECT_EQ(soft.fonts->id, "coast");
    EXPECT_NE(lookCss(soft).find(R"(;--head:"Playfair Display",Georgia,)"), std::string::npos);

    // Corners the preset's radius implies when the choice says nothing.
    EXPECT_EQ(SiteLook::of("barber", "").corners(), "sharp");  // 4
    EXPECT_EQ(SiteLook::of("pizzeria", "").corners(), "soft"); // 10
    EXPECT_EQ(SiteLook::of("salon", "").corners(), "round");   // 16
    EXPECT_EQ(SiteLook::of("persian", "").corners(), "soft");  // 14

    // Heading tracking is a decimal even at zero; a scrim cover for the presets that ask for it.
    const std::string fine = lookCss(SiteLook::of("finedining", ""));
    // The leading semicolon makes the search start at a whole property.
    EXPECT_NE(fine.find(";--head-track:0.0em;"), std::string::npos);
    // This cover is darker at the top than bistro's, .42 against .18. The closing brace in the
    // search text shows that it is the last property of the block.
    EXPECT_NE(fine.find(";--hero-overlay:linear-gradient(180deg,rgba(0,0,0,.42) 0%,rgba(0,0,0,.58) 60%,"
                        "rgba(0,0,0,.66) 100%)}"),
              std::string::npos);
    EXPECT_NE(lookCss(SiteLook::of("street", "")).find(";--head-track:0.01em;--nav-case:uppercase;"),
              std::string::npos);
}

// GoogleTest fails a test on an uncaught exception by itself, so no check for that is written out.
// Preset ids must match exactly: BISTRO, a leading space or a trailing newline lead to modern,
// although a colour is trimmed.
TEST(SiteLook, OddInputNeverThrows) {
    // Unknown presets are the modern one; broken designs keep what they can read.
    for (const char* style : {"sunset", "", "BISTRO", " bistro", "bistro\n", "\xD8\xB1\xD8\xB3"})
        EXPECT_EQ(SiteLook::of(style, "").style->id, "modern") << style;
    // The pieces between semicolons are read one by one: mode=dark counts, while the empty pieces
    // and the unknown key x are passed over.
    const SiteLook broken = SiteLook::of("bistro", "#12345G", "mode=dark;;x=y;");
    EXPECT_EQ(broken.choice.mode, "dark");
    EXPECT_TRUE(broken.palette.dark);
    EXPECT_TRUE(broken.warnings.empty());
    // The five pieces are refused for different reasons: a value outside the list, an empty value,
    // a font set that exists but belongs to a legacy preset, a lone equals sign, and a key without
    // a value. The CSS must then equal that of no design at all.
    const SiteLook odd = SiteLook::of("bistro", "blue", "corners=huge;density=;fonts=legacy_modern;=;mode");
    EXPECT_TRUE(odd.choice.isEmpty());
    EXPECT_EQ(lookCss(odd), lookCss(SiteLook::of("bistro", "")));
    // A run of 1,048,576 semicolons goes in as colour and as design, so parsing has to cope with a
    // very long row of empty pieces.
    const std::string huge(1 << 20, ';');
    EXPECT_TRUE(SiteLook::of("bistro", huge, huge).choice.isEmpty());
}

TEST(SiteLook, TypeSizesStayInTheirBounds) {
    // The extreme scales 0.5 and 10 push against the limits, so sizes derived from typeScale must
    // be held in range: h1 at 30 to 40 on a phone and 44 to 84 on a wide screen, h3 at 19 to 26.
    for (const double scale : {0.5, 1.0, 1.1, 1.2, 1.25, 1.333, 1.5, 2.0, 10.0}) {
        OddLook odd("bistro");
        // This takes effect although the look already exists, because the sizes are computed on
        // request through look.style.
        odd.style.typeScale = scale;
        EXPECT_LE(odd.look.h1Min(), 40) << scale;
        EXPECT_GE(odd.look.h1Min(), 30) << scale;
        EXPECT_GE(odd.look.h1Max(), 44) << scale;
        EXPECT_LE(odd.look.h1Max(), 84) << scale;
        EXPECT_GE(odd.look.h2Max(), 28) << scale;
        EXPECT_LE(odd.look.h3(), 26) << scale;
        EXPECT_GE(odd.look.h3(), 19) << scale;
    }
    OddLook lifted("clean");
    // The shadow name is read when lookCss runs, so the changed copy decides it. Lifted is
    // stronger than bistro's shadow: its larger layer drops 12px at .10 in place of 8px at .06.
    lifted.style.shadow = "lifted";
    EXPECT_NE(
        lookCss(lifted.look).find(";--shadow:0 2px 4px rgba(16,24,40,.05),0 12px 32px rgba(16,24,40,.10);"),
        std::string::npos);
    OddLook unknownDensity("clean");
    // A density name outside the known ones leaves the spacing at its base scale instead of
    // failing.
    unknownDensity.style.density = "roomy";
    EXPECT_EQ(unknownDensity.look.spaceScale(), 1.0);
}

TEST(GuessCuisine, FirstPatternDecides) {
    struct Case {
        const char* words;
        const char* preset;
    };
    // Some rows come in near pairs that show how one more word tips the choice: Kebab House is
    // persian but Kebab shop street, Coffee Shop is roastery but Coffee and cake cafe. The rows
    // spell out Case because the loop deduces the list's type from its elements.
    for (const Case& c : {
             Case{"Kebab House", "persian"},
             Case{"Kebab shop", "street"},
             Case{"Pizza & Burgers", "pizzeria"},
             Case{"Wine Bar", "finedining"},
             Case{"Coffee Shop", "roastery"},
             Case{"Coffee and cake", "cafe"},
             Case{"\xD8\xB1\xD8\xB3\xD8\xAA\xD9\x88\xD8\xB1\xD8\xA7\xD9\x86",
                  "persian"}, // "restaurant" in Persian
             Case{"\xDA\xA9\xD8\xA7\xD9\x81\xD9\x87 \xD9\x86\xD8\xA7\xD9\x86", "cafe"}, // "café" in Persian
             Case{"", "clean"},
             Case{"Plumbing and heating", "clean"},
             Case{"The STEAKHOUSE", "finedining"},
             Case{"Steak House", "finedining"},
             Case{"CAFÉ LUNA", "cafe"},
             Case{"Açaí bowls", "juice"},
             Case{"Crêpes and more", "dessert"},
             Case{"Fish and chips", "street"},
             Case{"Green leaf salad", "green"},
             Case{"Sunday grill", "bistro"},
             Case{"Sharp fades barber", "barber"},
             Case{"Nail studio", "salon"},
             Case{"Seaside B&B", "coast"},
             Case{"Kayak hire", "explorer"},
             Case{"The night bar", "midnight"},
             Case{"The barn", "clean"},        // "bar" must end a word
             Case{"Crowbar hire", "midnight"}, // ...but may start inside one
             Case{"Family dentist", "studio"},
             Case{"Real estate agents", "editorial"},
             Case{"Hair studio", "salon"}, // the earlier rule wins
         })
        EXPECT_EQ(guessCuisine(c.words), c.preset) << c.words;
    // A word of 1,048,576 letters before the match covers long input. Sushi does not decide the
    // preset here; bar at the end of the text does, giving midnight.
    EXPECT_EQ(guessCuisine(std::string(1 << 20, 'x') + " sushi bar"), "midnight");
}

namespace {

// Without a template id, core is left untouched, so the words alone have to tell the kind of
// business.
AppSpec appNamed(std::string name, std::string summary = "", std::optional<std::string> templateId = {}) {
    AppSpec spec;
    spec.name = std::move(name);
    spec.summary = std::move(summary);
    if (templateId) {
        // core must hold a CoreSpec before its templateId can be set through the arrow.
        spec.core = CoreSpec{};
        spec.core->templateId = *templateId;
    }
    return spec;
}

} // namespace

TEST(AppSpecLook, StyleAndSiteLook) {
    AppSpec spec = appNamed("Luigi's");
    // An app with no stored style gets modern here, while defaultStyle() picks from the words and
    // gives clean for a plain name such as My app.
    EXPECT_EQ(spec.style(), "modern");
    EXPECT_EQ(spec.siteLook().style->id, "modern");
    // The style and design come from the site fields and the owner's colour from theme; siteLook()
    // has to bring all three together.
    spec.site = {{"style", "bistro"}, {"design", "mode=dark;corners=round"}};
    spec.theme = "#1E3A8A";
    const SiteLook look = spec.siteLook();
    EXPECT_EQ(spec.style(), "bistro");
    EXPECT_EQ(look.style->id, "bistro");
    EXPECT_EQ(look.choice.mode, "dark");
    // Round corners give 20 where bistro's own radius is 12, so this shows that the stored design
    // reached the look.
    EXPECT_EQ(look.radius(), 20);
    EXPECT_EQ(look.palette, SiteLook::of("bistro", "#1E3A8A", "mode=dark;corners=round").palette);
}

TEST(AppSpecLook, BusinessKinds) {
    struct Case {
        AppSpec spec;
        const char* kind;
    };
    // This app and byCuisine have to be filled in before the list below, which copies them into
    // its rows.
    AppSpec byTable = appNamed("Northside");
    byTable.tables.push_back(TableSpec{});
    byTable.tables.back().id = "treatments";
    byTable.tables.back().title = "Massage treatments";
    AppSpec byCuisine = appNamed("Golden Dragon");
    byCuisine.site = {{"cuisine", "Cantonese food"}};
    // A template id can settle the kind where the words say little, as with Petals and shop;
    // without one the words do, as in Top Cuts barber shop. If nothing fits, the kind is generic,
    // which is also the answer for the trades template.
    for (const Case& c : {
             Case{appNamed("Sharp Cuts", "Men's haircuts and beard trims", "barber"), "barber"},
             Case{appNamed("Top Cuts barber shop"), "barber"},
             Case{appNamed("Bella", "Hair and nails", "salon"), "salon"},
             Case{appNamed("The Corner", "", "coffee"), "cafe"},
             Case{appNamed("Bean There coffee shop"), "cafe"},
             Case{appNamed("Luigi's", "", "pizza"), "restaurant"}, Case{byCuisine, "restaurant"},
             Case{appNamed("Seaview", "Rooms by the sea", "hotel"), "travel"},
             Case{appNamed("Iron Works", "", "gym"), "fitness"},
             Case{appNamed("Smile", "", "clinic"), "health"},
             Case{byTable, "generic"}, // table ids count, not their titles
             Case{appNamed("Petals", "", "shop"), "shop"},
             Case{appNamed("Fix-it", "Boilers and plumbing", "trades"), "generic"},
             Case{appNamed("My app"), "generic"},
             Case{appNamed("Chairs and tables"), "generic"}, // "hair" only at the start of a word
         })
        EXPECT_EQ(c.spec.siteKind(), c.kind) << c.spec.name;
}

TEST(AppSpecLook, Cuisine) {
    struct Case {
        AppSpec spec;
        const char* cuisine;
    };
    // The pizza template outweighs the words coffee shop, while takeaway names no cuisine and
    // leaves pizza to be found in the summary, in capitals too. A bakery counts as cafe, and an
    // app without a hint falls back to restaurant.
    for (const Case& c : {
             Case{appNamed("Anything", "", "cafe"), "cafe"},
             Case{appNamed("Bean & Leaf", "coffee shop", "pizza"), "pizza"},
             Case{appNamed("Luigi's", "Best PIZZA in town", "takeaway"), "pizza"},
             Case{appNamed("CAFÉ Luna"), "cafe"},
             Case{appNamed("Crumbs", "Family bakery"), "cafe"},
             Case{appNamed("Golden Dragon"), "restaurant"},
         })
        EXPECT_EQ(c.spec.cuisineGuess(), c.cuisine) << c.spec.name;
}

TEST(AppSpecLook, DefaultStyle) {
    struct Case {
        AppSpec spec;
        const char* style;
    };
    AppSpec persianCuisine = appNamed("Golden Tulip", "", "restaurant");
    // The cuisine entered for the site steers the choice: Iranian leads to persian although
    // neither the name nor the template hints at it.
    persianCuisine.site = {{"cuisine", "Iranian"}};
    // The kind limits the answer. Wine Bar by itself gives finedining in guessCuisine, but a hotel
    // is of the travel kind, so the app gets coast.
    for (const Case& c : {
             Case{persianCuisine, "persian"},
             Case{appNamed("Luigi's", "Wood-fired pizza", "pizza"), "pizzeria"},
             Case{appNamed("Crumbs", "Sourdough and cakes", "bakery"), "bakery"},
             // The words suggest a preset that is not made for the kind: the kind's first preset instead.
             Case{appNamed("Zen garden", "Yoga and massage", "clinic"), "studio"},
             Case{appNamed("Wine bar", "Small plates", "hotel"), "coast"},
             Case{appNamed("Iron Works", "", "gym"), "midnight"},
             Case{appNamed("Fix-it", "Boilers and plumbing", "trades"), "clean"},
             // A generic business takes whatever its words suggest.
             Case{appNamed("Snap", "Wedding photography"), "editorial"},
             Case{appNamed("My app"), "clean"},
         })
        EXPECT_EQ(c.spec.defaultStyle(), c.style) << c.spec.name;
}

// Every template's own layout, as a new app gets it, names its kind of business and a style from its words.
// The style patterns match anywhere in a word: the sample trattoria is Italian, and the estate agent's
// "viewings" hold "wings", which is street food.
TEST(AppSpecLook, TemplatesKnowTheirKind) {
    // The key is the template id, and the pair holds the business kind first and the default style
    // second.
    const std::map<std::string, std::pair<std::string, std::string>> expected = {
        {"restaurant", {"restaurant", "pizzeria"}},
        {"pizza", {"restaurant", "pizzeria"}},
        {"salon", {"salon", "salon"}},
        {"barber", {"barber", "barber"}},
        {"gym", {"fitness", "midnight"}},
        {"shop", {"shop", "green"}},
        {"clinic", {"health", "studio"}},
        {"hotel", {"travel", "coast"}},
        {"garage", {"generic", "clean"}},
        {"tutoring", {"health", "studio"}},
        {"events", {"generic", "midnight"}},
        {"realestate", {"generic", "street"}},
        {"cardealer", {"generic", "clean"}},
        {"trades", {"generic", "clean"}},
        {"cafe", {"cafe", "cafe"}},
        {"coffee", {"cafe", "cafe"}},
        {"bakery", {"cafe", "bakery"}},
        {"dessert", {"cafe", "dessert"}},
        {"juice", {"cafe", "juice"}},
        {"takeaway", {"restaurant", "street"}},
        {"foodtruck", {"restaurant", "street"}},
    };
    for (const AppTemplate& app : appTemplates()) {
        AppSpec spec = AppSpec::fromJson(app.plan);
        // Replacing core leaves a fresh one that holds just the template id, whatever core the
        // plan brought along.
        spec.core = CoreSpec{};
        spec.core->templateId = app.id;
        const auto wanted = expected.find(app.id);
        // A template with no entry in the map stops the test here, before wanted is dereferenced.
        ASSERT_NE(wanted, expected.end()) << app.id;
        // The name and summary are printed on failure because a changed word in either can tip the
        // guess.
        EXPECT_EQ(spec.siteKind(), wanted->second.first)
            << app.id << ": " << spec.name << ": " << spec.summary;
        EXPECT_EQ(spec.defaultStyle(), wanted->second.second)
            << app.id << ": " << spec.name << ": " << spec.summary;
    }
}
