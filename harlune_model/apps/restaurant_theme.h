#pragma once

#include "harlune_model/apps/restaurant_design.h"
#include "platform/json/json.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harlune {

// A restaurant theme a restaurant or café website may wear in place of its ordinary look: one of the 100
// older themes (numbers 1 to 100: a layout family in one of five looks) or one of the 30 designs (numbers
// 201 to 230), in one of its palettes. An immutable value; the built-in lists are made once and shared.
class RestaurantTheme {
public:
    // Builds a theme from a catalogue map ({id, name, family, look, layout, tokens, palettes}). Throws
    // std::invalid_argument (a type error) when a member has the wrong type, std::out_of_range ("palettes")
    // when a palette index is not one of the six, and std::out_of_range ("palette") when `paletteId` is not
    // a position in its palette list.
    explicit RestaurantTheme(std::shared_ptr<const Json> source, const RestaurantDesign* design = nullptr,
                             int paletteId = 1);

    const Json& source() const { return *_built->source; }
    // The 1-based position of the chosen palette in `palettes()`.
    int paletteId() const { return _paletteId; }
    // None for the 100 older themes.
    const RestaurantDesign* design() const { return _built->design; }
    // The palette maps the theme offers, in its order.
    const std::vector<Json>& palettes() const { return _built->palettes; }
    int id() const { return _built->id; }
    const std::string& name() const { return _built->name; }
    const Json& layout() const { return _built->layout; }
    // The source's tokens with every entry of the chosen palette added.
    const Json& tokens() const { return _built->tokens[size_t(_paletteId - 1)]; }

    // The same theme in the palette at `palette` (1-based); throws std::out_of_range ("palette") outside
    // 1 to the number of palettes.
    RestaurantTheme withPalette(int palette) const;

    // The theme's style sheet, written after the site's own so its rules win.
    std::string css() const;

    // The theme of a stored number and palette position, or none (an absent or unknown number, a palette
    // outside the theme's range).
    static std::optional<RestaurantTheme> pick(std::optional<int> number, int palette);

    // The six palettes {name, bg, surface, ink, muted, accent, onAccent}, by index.
    static const std::vector<Json>& allPalettes();
    // The 100 older themes in number order, each in its first palette.
    static const std::vector<RestaurantTheme>& all();
    // The 30 designs in number order, each in its first palette.
    static const std::vector<RestaurantTheme>& catalog();

    bool operator==(const RestaurantTheme& other) const;

private:
    // What every palette of one source shares, read once, so copying a theme or changing its palette
    // copies a pointer.
    struct Built {
        std::shared_ptr<const Json> source;
        const RestaurantDesign* design = nullptr;
        int id = 0;
        std::string name;
        Json layout;
        std::vector<Json> palettes;
        // The tokens for each palette position.
        std::vector<Json> tokens;
    };
    RestaurantTheme(std::shared_ptr<const Built> built, int paletteId);

    std::shared_ptr<const Built> _built;
    int _paletteId = 1;
};

} // namespace harlune
