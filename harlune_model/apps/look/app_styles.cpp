/*
 * Holds the catalogue of website looks as constant tables and turns it, on first use, into linked
 * objects that callers share by reference. styleAt joins one row from each of three preset tables
 * by position and resolves the font id in the shape row to a pointer, so building the styles first
 * builds both font lists. sitePresets then points into the finished style list, and sitePresetsFor
 * reorders a copy of those pointers. Ids are compared exactly, and anyPair and SiteStyle::byId
 * fall back to the first entry of a list, which gives the order of the rows a meaning.
 */
#include "harlune_model/apps/look/app_styles.h"

#include "harlune_model/apps/spec_text.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace harlune {

namespace {

// Every choosable face list ends in the same fallbacks, with the Persian face just before the generic
// family so Persian text never falls back to a system face.
std::string sansList(std::string_view first) {
    return std::string(first) + R"(,system-ui,-apple-system,"Segoe UI",Roboto,"Vazirmatn",sans-serif)";
}

// The argument is one or more families, already quoted and without a trailing comma, because the
// fallbacks begin with one. The persian pair passes "Lora","Vazirmatn", so Persian letters that
// Lora lacks reach Vazirmatn before Georgia is tried.
std::string serifList(std::string_view first) {
    return std::string(first) + R"(,Georgia,"Times New Roman","Vazirmatn",serif)";
}

// Takes its strings by value and moves them on, so a list shared by several pairs, such as inter
// in choosablePairs, is copied for each use and stays intact. Neighbouring parameters have the
// same type: swapped heading and body lists would still compile.
FontPair pair(std::string id, std::string name, std::string head, std::string body, std::string webFonts,
              bool serif) {
    return FontPair{std::move(id),   std::move(name),     std::move(head),
                    std::move(body), std::move(webFonts), serif};
}

std::vector<FontPair> choosablePairs() {
    const std::string inter = sansList(R"("Inter")");
    // The first entry doubles as anyPair's fallback, so moving clean from the front changes that
    // fallback. In the web-font text a plus stands for a space, and &family= starts the second
    // face; clean uses one face for both roles and needs one part only.
    return {
        pair("clean", "Inter", inter, inter, "Inter:wght@400;500;600;700;800", false),
        pair("serif_modern", "DM Serif Display + Inter", serifList(R"("DM Serif Display")"), inter,
             "DM+Serif+Display&family=Inter:wght@400;500;600;700", true),
        pair("persian", "Lora + Vazirmatn", serifList(R"("Lora","Vazirmatn")"), sansList(R"("Vazirmatn")"),
             "Lora:wght@500;600;700&family=Vazirmatn:wght@400;500;600;700", true),
        pair("street", "Bebas Neue + Inter", sansList(R"("Bebas Neue","Impact")"), inter,
             "Bebas+Neue&family=Inter:wght@400;500;600;700", false),
        pair("luxe", "Cormorant Garamond + Jost", serifList(R"("Cormorant Garamond")"), sansList(R"("Jost")"),
             "Cormorant+Garamond:wght@500;600;700&family=Jost:wght@400;500;600", true),
        pair("fresh", "Outfit + Inter", sansList(R"("Outfit")"), inter,
             "Outfit:wght@500;600;700;800&family=Inter:wght@400;500;600", false),
        pair("classic", "Fraunces + Work Sans", serifList(R"("Fraunces")"), sansList(R"("Work Sans")"),
             "Fraunces:opsz,wght@9..144,600;9..144,700&family=Work+Sans:wght@400;500;600", true),
        pair("cosy", "Fraunces + Nunito", serifList(R"("Fraunces")"), sansList(R"("Nunito")"),
             "Fraunces:opsz,wght@9..144,600;9..144,700&family=Nunito:wght@400;600;700", true),
        pair("salon", "Cormorant Garamond + Montserrat", serifList(R"("Cormorant Garamond")"),
             sansList(R"("Montserrat")"),
             "Cormorant+Garamond:wght@500;600;700&family=Montserrat:wght@400;500;600", true),
        pair("condensed", "Oswald + Inter", sansList(R"("Oswald")"), inter,
             "Oswald:wght@500;600;700&family=Inter:wght@400;500;600", false),
        pair("coast", "Playfair Display + Source Sans 3", serifList(R"("Playfair Display")"),
             sansList(R"("Source Sans 3")"),
             "Playfair+Display:wght@500;600;700&family=Source+Sans+3:wght@400;600;700", true),
        pair("geometric", "Sora + Inter", sansList(R"("Sora")"), inter,
             "Sora:wght@500;600;700&family=Inter:wght@400;500;600", false),
        pair("editorial", "Newsreader + Inter", serifList(R"("Newsreader")"), inter,
             "Newsreader:opsz,wght@6..72,500;6..72,600&family=Inter:wght@400;500;600", true),
        pair("grotesk", "Space Grotesk + Inter", sansList(R"("Space Grotesk")"), inter,
             "Space+Grotesk:wght@500;600;700&family=Inter:wght@400;500;600", false),
    };
}

// The faces of the retired presets, kept as they were so their websites do not change.
const std::vector<FontPair>& legacyPairs() {
    // anyPair searches this list after the choosable one, so the legacy_ prefix matters: an id
    // found in both would give the choosable pair. The lists are written out in full instead of
    // going through sansList and serifList, so a change to the shared fallbacks leaves them as
    // they are.
    static const std::vector<FontPair> pairs{
        pair("legacy_modern", "Inter", R"("Inter",system-ui,-apple-system,sans-serif)",
             R"("Inter",system-ui,-apple-system,sans-serif)", "Inter:wght@400;500;600;700;800", false),
        pair("legacy_elegant", "Playfair Display + Lato", R"("Playfair Display",Georgia,serif)",
             R"("Lato",system-ui,sans-serif)", "Playfair+Display:wght@500;600;700&family=Lato:wght@400;700",
             true),
        pair("legacy_warm", "Fraunces + Nunito", R"("Fraunces",Georgia,serif)",
             R"("Nunito",system-ui,sans-serif)",
             "Fraunces:opsz,wght@9..144,600;9..144,700&family=Nunito:wght@400;600;700;800", true),
        pair("legacy_bold", "Space Grotesk + Inter", R"("Space Grotesk",system-ui,sans-serif)",
             R"("Inter",system-ui,sans-serif)",
             "Space+Grotesk:wght@500;600;700&family=Inter:wght@400;500;600", false),
        pair("legacy_fresh", "DM Sans", R"("DM Sans",system-ui,sans-serif)",
             R"("DM Sans",system-ui,sans-serif)", "DM+Sans:opsz,wght@9..40,400;9..40,500;9..40,700", false),
        pair("legacy_minimal", "Manrope", R"("Manrope",system-ui,sans-serif)",
             R"("Manrope",system-ui,sans-serif)", "Manrope:wght@400;500;600;700;800", false),
    };
    return pairs;
}

// Resolves a shape row's font id to a pair that outlives the call, since both lists are static.
// legacy_bold, for example, is missed in fontPairs and found as the fourth entry of legacyPairs.
// An id in neither list gives the clean pair without any signal, so a misspelt id in shapeRows
// shows up only as the wrong font.
const FontPair& anyPair(std::string_view id) {
    for (const std::vector<FontPair>* list : {&fontPairs(), &legacyPairs()})
        for (const FontPair& candidate : *list)
            if (candidate.id == id)
                return candidate;
    return fontPairs().front();
}

// The presets are written as three tables (colours, shapes, words), one row per preset in list order.
struct ColourRow {
    const char *id, *name;
    // legacy keeps a row reachable by id but takes it out of sitePresets. It is set on the first
    // six rows, whose ids are the six that retiredStyle maps to a newer design.
    bool legacy, dark;
    const char *bg, *surface, *ink, *muted, *line, *accent;
};

struct ShapeRow {
    // The id of a FontPair, not of a preset. The two sets of names overlap without matching:
    // preset roastery uses the pair editorial, and preset green uses the pair fresh.
    const char* fonts;
    // headWeight must be a weight that the pair's webFonts text loads. Oswald is requested at 500,
    // 600 and 700, so the barber row's 600 is available; DM Serif Display is listed without
    // weights and comes at 400, which is what the bistro row sets.
    int radius, headWeight;
    bool navUpper;
    double typeScale, headTrack;
    // photoRatio is limited to 4/3, 1/1 and 3/2, because LookTokens::check adds a warning for
    // anything else.
    const char *button, *card, *shadow, *nav, *hero, *heroOverlay, *menu, *photoRatio, *density;
};

struct WordRow {
    // kinds and moods are comma-separated lists that wordList splits, so a comma can't be part of
    // a word. The words in kinds are compared letter for letter with the argument of
    // sitePresetsFor, and their order within a row has no effect there.
    const char *about, *goodFor, *kinds, *moods;
};

// The number of rows in each of the three tables. A new preset needs a row at the same position in
// all three and a higher count here. Too many rows don't compile, but too few do: the rest are
// filled with null pointers, and styleAt would build strings from them, which is undefined
// behaviour.
constexpr std::size_t presetCount = 25;

constexpr std::array<ColourRow, presetCount> colourRows{{
    {"modern", "Modern", true, false, "#F6F7F9", "#FFFFFF", "#0F172A", "#64748B", "#E6E8EC", "#2563EB"},
    {"elegant", "Elegant", true, false, "#FAF7F2", "#FFFFFF", "#1C1917", "#7A6F66", "#E9E2D8", "#9A6B2F"},
    {"warm", "Warm & friendly", true, false, "#FFF8F1", "#FFFFFF", "#3B1F12", "#94705C", "#F1E2D3",
     "#E0612F"},
    {"bold", "Bold & dark", true, true, "#0B0C10", "#15171E", "#F4F4F6", "#A0A3AD", "#262935", "#C6F432"},
    {"fresh", "Fresh & calm", true, false, "#F2F8F5", "#FFFFFF", "#0E2A20", "#5D7A6E", "#DCEBE3", "#0F9D6E"},
    {"minimal", "Minimal", true, false, "#FFFFFF", "#FFFFFF", "#0A0A0A", "#6B6B6B", "#EBEBEB", "#0A0A0A"},
    {"bistro", "Modern bistro", false, false, "#FBF8F4", "#FFFFFF", "#1F1B16", "#6B6259", "#ECE5DC",
     "#B4432B"},
    {"persian", "Warm Persian", false, false, "#FBF6EE", "#FFFDF8", "#2A1A12", "#6E5A4B", "#EADFCF",
     "#8C2F39"},
    {"street", "Street food bold", false, false, "#FFFBF2", "#FFFFFF", "#141210", "#5C5650", "#EFE6D2",
     "#C8211A"},
    {"finedining", "Fine dining dark", false, true, "#0E0D0B", "#181613", "#F3EEE6", "#A89F92", "#2C2823",
     "#C9A45C"},
    {"green", "Fresh & green", false, false, "#F5FAF4", "#FFFFFF", "#12261A", "#4F6656", "#DDEBDD",
     "#2E7D32"},
    {"pizzeria", "Pizzeria classic", false, false, "#FFFDF7", "#FFFFFF", "#1E1A16", "#625A52", "#EEE6D8",
     "#B3261E"},
    {"cafe", "Cosy café", false, false, "#FBF5EC", "#FFFFFF", "#2E1F14", "#6E5948", "#EFE3D2", "#9A4F1C"},
    {"roastery", "Coffee roastery", false, true, "#16110D", "#211A15", "#F4EDE4", "#B9AB9B", "#3A2F27",
     "#D9A066"},
    {"bakery", "Artisan bakery", false, false, "#FAF6EF", "#FFFFFF", "#2B2118", "#6B5D4F", "#EDE3D3",
     "#8A4F1D"},
    {"dessert", "Sweet pastel", false, false, "#FFF6F8", "#FFFFFF", "#3A1E2B", "#74566A", "#F6DDE5",
     "#B0305E"},
    {"juice", "Fresh squeezed", false, false, "#FFFBF3", "#FFFFFF", "#1C1A12", "#5E5848", "#F1E8D2",
     "#C2410C"},
    {"salon", "Soft studio", false, false, "#FBF7F5", "#FFFFFF", "#2B2024", "#6F6166", "#EFE4E1", "#9C4A62"},
    {"barber", "Barber noir", false, true, "#111315", "#1A1D20", "#F2F2F0", "#A3A7AB", "#2D3135", "#D98E4A"},
    {"coast", "Coastal", false, false, "#F4F8FB", "#FFFFFF", "#0E2233", "#4F6475", "#DCE6EE", "#0B6E99"},
    {"explorer", "Explorer", false, false, "#FAF8F3", "#FFFFFF", "#1D2420", "#5B655E", "#E6E2D6", "#B4521C"},
    {"clean", "Clean professional", false, false, "#F7F8FA", "#FFFFFF", "#101828", "#475467", "#E4E7EC",
     "#1D4ED8"},
    {"editorial", "Editorial", false, false, "#FFFFFF", "#FAFAF9", "#111111", "#57534E", "#E7E5E4",
     "#9F1239"},
    {"midnight", "Midnight", false, true, "#0B1020", "#131A2E", "#EEF1F8", "#A3ADC2", "#263049", "#7CA7FF"},
    {"studio", "Natural studio", false, false, "#F6F4F1", "#FFFFFF", "#1A1A1A", "#5E5A55", "#E6E1DA",
     "#3D5A4C"},
}};

// Rows carry no preset id, so position alone ties them to colourRows: the tenth row here, with the
// luxe pair, belongs to finedining, the tenth row there. A row inserted in the middle of one table
// alone shifts the pairing of every preset after it.
constexpr std::array<ShapeRow, presetCount> shapeRows{{
    {"legacy_modern", 14, 800, false, 1.25, -0.015, "rounded", "elevated", "soft", "blur", "left", "gradient",
     "list", "4/3", "cosy"},
    {"legacy_elegant", 6, 600, true, 1.25, -0.015, "rounded", "elevated", "soft", "blur", "left", "gradient",
     "list", "4/3", "cosy"},
    {"legacy_warm", 20, 700, false, 1.25, -0.015, "rounded", "elevated", "soft", "blur", "left", "gradient",
     "list", "4/3", "cosy"},
    {"legacy_bold", 12, 700, true, 1.25, -0.015, "rounded", "elevated", "soft", "blur", "left", "gradient",
     "list", "4/3", "cosy"},
    {"legacy_fresh", 18, 700, false, 1.25, -0.015, "rounded", "elevated", "soft", "blur", "left", "gradient",
     "list", "4/3", "cosy"},
    {"legacy_minimal", 2, 700, true, 1.25, -0.015, "rounded", "elevated", "soft", "blur", "left", "gradient",
     "list", "4/3", "cosy"},
    {"serif_modern", 12, 400, false, 1.25, -0.015, "rounded", "outlined", "soft", "blur", "left", "gradient",
     "cards", "4/3", "cosy"},
    {"persian", 14, 600, false, 1.25, -0.015, "rounded", "outlined", "soft", "blur", "center", "scrim",
     "cards", "4/3", "airy"},
    {"street", 6, 400, true, 1.333, 0.01, "square", "outlined", "none", "solid", "left", "gradient", "cards",
     "1/1", "compact"},
    {"luxe", 2, 500, true, 1.333, 0.0, "square", "flat", "none", "line", "center", "scrim", "list", "3/2",
     "airy"},
    {"fresh", 18, 700, false, 1.25, -0.015, "pill", "elevated", "soft", "blur", "left", "gradient", "cards",
     "4/3", "airy"},
    {"classic", 10, 700, false, 1.25, -0.015, "rounded", "outlined", "soft", "blur", "left", "gradient",
     "cards", "4/3", "cosy"},
    {"cosy", 18, 700, false, 1.2, -0.015, "pill", "elevated", "soft", "blur", "left", "gradient", "cards",
     "1/1", "cosy"},
    {"editorial", 12, 600, false, 1.25, -0.015, "rounded", "outlined", "none", "blur", "left", "gradient",
     "list", "1/1", "cosy"},
    {"classic", 14, 700, false, 1.25, -0.015, "rounded", "elevated", "soft", "blur", "left", "gradient",
     "cards", "1/1", "cosy"},
    {"fresh", 22, 700, false, 1.25, -0.015, "pill", "elevated", "soft", "blur", "left", "gradient", "cards",
     "1/1", "cosy"},
    {"geometric", 20, 700, false, 1.25, -0.015, "pill", "elevated", "soft", "blur", "left", "gradient",
     "cards", "1/1", "airy"},
    {"salon", 16, 600, true, 1.25, -0.015, "pill", "flat", "soft", "blur", "center", "gradient", "list",
     "3/2", "airy"},
    {"condensed", 4, 600, true, 1.333, 0.02, "square", "outlined", "none", "solid", "left", "gradient",
     "list", "4/3", "cosy"},
    {"coast", 14, 600, false, 1.25, -0.015, "rounded", "elevated", "soft", "blur", "left", "gradient", "list",
     "3/2", "airy"},
    {"geometric", 12, 700, false, 1.25, -0.015, "rounded", "outlined", "soft", "blur", "left", "gradient",
     "list", "3/2", "cosy"},
    {"clean", 12, 700, false, 1.25, -0.015, "rounded", "elevated", "soft", "blur", "left", "gradient", "list",
     "4/3", "cosy"},
    {"editorial", 2, 500, true, 1.333, -0.01, "square", "flat", "none", "line", "left", "gradient", "list",
     "3/2", "airy"},
    {"grotesk", 12, 700, false, 1.25, -0.015, "rounded", "outlined", "none", "blur", "left", "gradient",
     "list", "4/3", "cosy"},
    {"geometric", 10, 600, false, 1.2, -0.015, "rounded", "flat", "none", "blur", "left", "gradient", "list",
     "4/3", "airy"},
}};

constexpr std::array<WordRow, presetCount> wordRows{{
    {"Clean, bright and confident. Clear type, soft cards, lots of air.",
     "Shops, services, garages, most businesses", "", ""},
    {"Refined serif headings on warm ivory, fine lines and a gold accent.",
     "Restaurants, hotels, salons, wine bars", "", ""},
    {"Rounded, cosy and inviting, with earthy colours.", "Cafés, bakeries, family places, kids", "", ""},
    {"Dark, high-contrast and energetic, with a bright accent.", "Gyms, bars, events, music, tech", "", ""},
    {"Light greens and gentle shapes. Calm, clean and trustworthy.",
     "Clinics, wellness, tutoring, organic shops", "", ""},
    {"Black and white, big type, nothing extra. Lets your pictures speak.",
     "Real estate, studios, portfolios, fashion", "", ""},
    {"Warm off-white, confident serif headings and a terracotta accent. Dish cards with photos.",
     "Restaurants, brasseries, modern European and grill", "restaurant",
     "modern, warm, stylish, friendly, contemporary"},
    {"Saffron cream and pomegranate red, graceful serif headings and Persian-ready type. Generous and "
     "welcoming.",
     "Persian, Middle Eastern, Turkish, Afghan and Lebanese restaurants", "restaurant",
     "warm, traditional, elegant, cultural, family"},
    {"Big condensed headlines, crisp white and a hot red accent. Fast to scan, made for ordering.",
     "Burgers, kebabs, tacos, fried chicken, takeaways", "restaurant",
     "bold, fun, loud, casual, young, energetic"},
    {"Deep charcoal, ivory type, a quiet gold accent and fine serif headings. Calm, luxurious, unhurried.",
     "Fine dining, steakhouses, tasting menus, wine and cocktail bars", "restaurant, salon",
     "luxurious, elegant, dark, premium, romantic, sophisticated, classy"},
    {"Light, leafy and clean: soft green on white, rounded cards and friendly type.",
     "Vegan, salad bars, healthy food, juice bars, organic cafés", "restaurant, cafe, health, shop",
     "fresh, healthy, light, natural, calm, clean, green"},
    {"Cream paper, tomato red and a characterful serif. Honest, family-run, Italian.",
     "Pizzerias, trattorias, Italian kitchens", "restaurant",
     "classic, traditional, family, warm, italian, rustic"},
    {"Toasted cream and coffee brown, soft rounded shapes and a friendly serif.",
     "Cafés, bakeries, brunch spots, dessert and ice-cream shops", "cafe, restaurant",
     "cosy, warm, friendly, homely, soft, rustic"},
    {"Espresso-dark, cream type and a caramel accent with an editorial serif. Specialty and modern.",
     "Coffee shops, roasteries, espresso bars", "cafe", "dark, specialty, modern, moody, artisan, coffee"},
    {"Flour-white and crust brown, a warm characterful serif and square photos of the bakes. Honest and "
     "homely.",
     "Bakeries, patisseries, sourdough and cake shops", "cafe, shop, restaurant",
     "rustic, warm, artisan, homely, traditional, cosy"},
    {"Blush pink, raspberry and soft rounded shapes with friendly type. Playful and sweet.",
     "Ice cream, gelato, desserts, waffles, cupcakes and sweet shops", "cafe, shop",
     "fun, sweet, playful, pastel, bright, friendly, young"},
    {"Sunny cream, a zesty orange accent and clean geometric type. Bright, healthy and energetic.",
     "Juice and smoothie bars, açaí and poke bowls, healthy cafés", "cafe, health, restaurant",
     "fresh, bright, energetic, healthy, zesty, fun"},
    {"Blush neutrals, a dusty rose accent and refined serif headings. Calm and polished.",
     "Hair and beauty salons, nails, spas, lashes and brows", "salon, health",
     "elegant, soft, calm, feminine, refined, luxurious"},
    {"Charcoal and copper with strong condensed headings. Sharp, confident, masculine.",
     "Barbers, tattoo studios, grooming", "barber, fitness", "bold, dark, masculine, sharp, strong, edgy"},
    {"Sea blue on airy white, an elegant serif and big photos. Relaxed and trustworthy.",
     "Hotels, B&Bs, holiday lets, travel agents, tours", "travel",
     "calm, elegant, fresh, relaxed, light, airy"},
    {"Sand, deep green ink and a burnt-orange accent with modern geometric type. Adventurous.",
     "Tours, adventure travel, outdoor activities, guides", "travel, fitness",
     "adventurous, modern, bold, outdoor, energetic, warm"},
    {"Crisp white, deep navy text and one confident blue. Clear, modern and trustworthy.",
     "Services, clinics, trades, shops, most businesses", "generic, health, shop, fitness",
     "modern, clean, professional, simple, corporate, trustworthy, minimal"},
    {"Pure white, magazine serif headings and a deep wine accent. Quiet, confident, lets photos speak.",
     "Studios, boutiques, wine bars, galleries, estate agents", "generic, shop, restaurant, salon",
     "minimal, elegant, refined, classic, sophisticated"},
    {"Deep navy, soft white type and a clear sky-blue accent. Modern and calm after dark.",
     "Bars, events, music, gyms, tech and night-time places", "generic, fitness, restaurant",
     "dark, modern, night, tech, cool, sleek"},
    {"Stone and forest green, simple modern type, lots of space. Calm and grounded.",
     "Clinics, therapists, yoga, tutors, florists, architects", "health, generic, salon",
     "calm, natural, minimal, grounded, simple, modern"},
}};

// Splits at commas and trims each piece, so the blank after a comma doesn't end up in the word.
// For "cafe, shop" the comma is at 4: the first piece is cafe, start becomes 5, no further comma
// is found, end becomes the length 10, and the second piece is trimmed to shop. Empty text skips
// the loop and gives an empty list.
std::vector<std::string> wordList(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos)
            end = text.size();
        words.emplace_back(trimView(text.substr(start, end - start)));
        start = end + 1;
    }
    return words;
}

// Fills SiteStyle by position, so the values must follow the order in which its fields are
// declared. A swap of two texts, two numbers or two flags compiles and shows only as a wrong
// design. The index must be below presetCount, since operator[] of an array doesn't check it.
SiteStyle styleAt(std::size_t index) {
    const ColourRow& c = colourRows[index];
    const ShapeRow& s = shapeRows[index];
    const WordRow& w = wordRows[index];
    return SiteStyle{c.id,
                     c.name,
                     w.about,
                     w.goodFor,
                     c.bg,
                     c.surface,
                     c.ink,
                     c.muted,
                     c.line,
                     c.accent,
                     &anyPair(s.fonts),
                     s.radius,
                     s.headWeight,
                     c.dark,
                     s.navUpper,
                     c.legacy,
                     wordList(w.kinds),
                     wordList(w.moods),
                     s.typeScale,
                     s.headTrack,
                     s.button,
                     s.card,
                     s.shadow,
                     s.nav,
                     s.hero,
                     s.heroOverlay,
                     s.menu,
                     s.photoRatio,
                     s.density};
}

} // namespace

// Reads only the face at the head of each list and ignores the fallbacks. For the persian pair,
// head gives Lora and body gives Vazirmatn; for clean both give Inter, which is added once. The
// result has one or two names, heading face first.
std::vector<std::string> FontPair::families() const {
    std::vector<std::string> out;
    for (const std::string* list : {&head, &body}) {
        std::string first(list->substr(0, list->find(',')));
        first.erase(std::remove(first.begin(), first.end(), '"'), first.end());
        std::string family = trimText(first);
        if (std::find(out.begin(), out.end(), family) == out.end())
            out.push_back(std::move(family));
    }
    return out;
}

// Returns null for an unknown id, unlike anyPair and SiteStyle::byId, so a caller can tell a bad
// choice from a real one and has to test the result. The pointer leads into the static list and
// must not be deleted.
const FontPair* FontPair::byId(std::string_view id) {
    for (const FontPair& candidate : fontPairs())
        if (candidate.id == id)
            return &candidate;
    return nullptr;
}

const std::vector<FontPair>& fontPairs() {
    // Built on the first call; C++ makes the initialisation of a local static thread-safe.
    // SiteStyle::fonts holds pointers into this vector, so it must not change afterwards: growth
    // could move the pairs and leave those pointers dangling.
    static const std::vector<FontPair> pairs = choosablePairs();
    return pairs;
}

const std::vector<SiteStyle>& siteStyles() {
    // Building a row calls anyPair, which completes both font lists first. Statics are destroyed
    // in the reverse order of their completion, so the pairs also outlive the styles that point to
    // them.
    static const std::vector<SiteStyle> styles = [] {
        std::vector<SiteStyle> all;
        all.reserve(presetCount);
        for (std::size_t i = 0; i < presetCount; ++i)
            all.push_back(styleAt(i));
        return all;
    }();
    return styles;
}

// An id that isn't found gives the first row, modern, which is itself a retired preset. A caller
// that must tell a real modern from the fallback has to look the id up first, as isPreset does in
// the design check.
const SiteStyle& SiteStyle::byId(std::string_view id) {
    const std::vector<SiteStyle>& all = siteStyles();
    for (const SiteStyle& style : all)
        if (style.id == id)
            return style;
    return all.front();
}

const std::vector<const SiteStyle*>& sitePresets() {
    // Pointers are taken only after siteStyles has returned its finished vector, so no later
    // growth moves the styles. With 25 rows, six of them retired, the list has 19 entries.
    static const std::vector<const SiteStyle*> presets = [] {
        std::vector<const SiteStyle*> offered;
        for (const SiteStyle& style : siteStyles())
            if (!style.legacy)
                offered.push_back(&style);
        return offered;
    }();
    return presets;
}

// Copies the pointer list, so reordering doesn't disturb sitePresets. For travel the result starts
// with coast and explorer, followed by the other 17 in table order. A kind that no preset lists,
// or one in different letter case, leaves the order as it was.
std::vector<const SiteStyle*> sitePresetsFor(std::string_view kind) {
    std::vector<const SiteStyle*> ordered = sitePresets();
    // The stable form is needed: an ordinary partition could shuffle both groups, and the order of
    // the table would be lost.
    std::stable_partition(ordered.begin(), ordered.end(), [kind](const SiteStyle* style) {
        return std::find(style->kinds.begin(), style->kinds.end(), kind) != style->kinds.end();
    });
    return ordered;
}

const SiteStyle& retiredStyle(std::string_view legacyId) {
    // Each replacement must be the id of a preset that isn't retired. byId answers an unknown id
    // with modern, so a misspelt replacement would lead straight back to a retired design. Two old
    // ids may share a successor, as elegant and minimal do with editorial.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> newer{
        {{"modern", "clean"},
         {"elegant", "editorial"},
         {"warm", "cafe"},
         {"bold", "midnight"},
         {"fresh", "studio"},
         {"minimal", "editorial"}}};
    for (const auto& [legacy, replacement] : newer)
        if (legacy == legacyId)
            return SiteStyle::byId(replacement);
    // Any other id ends here, even that of a preset still offered, so a caller tests the legacy
    // flag first, as DesignCheck::of does.
    return SiteStyle::byId("clean");
}

} // namespace harlune
