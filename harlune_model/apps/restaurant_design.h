#pragma once

#include <array>
#include <span>
#include <string_view>
#include <utility>

namespace harlune {

// The seven navigation markups a restaurant design may wear.
enum class RestaurantNav { Button, Bottom, Pill, StoryIndex, Rail, Top, Chips };

// One of the thirty restaurant designs: a page arrangement and markup that owns no content. The skeleton
// holds the nine empty regions ("nav", "hero", "menu", "booking", "contact", "gallery", "story", "extras",
// "footer"); each part template holds empty slots that name, by CSS selector, the elements of the ordinary
// page they take. The site's browser script pours the rendered page into them. Designs are stateless
// constants: every member gives the same text for the life of the program.
class RestaurantDesign {
public:
    virtual ~RestaurantDesign() = default;

    virtual int id() const = 0;
    virtual std::string_view name() const = 0;
    // The palette indices offered, the first being the design's default.
    virtual std::span<const int> palettes() const = 0;
    virtual RestaurantNav navVariant() const = 0;

    virtual std::string_view skeleton() const = 0;
    virtual std::string_view hero() const = 0;
    // The markup that replaces the content of each dish.
    virtual std::string_view menuItem() const = 0;
    // The design's own style sheet: its two web fonts, then rules scoped under ".rd-" and its id.
    virtual std::string_view css() const = 0;

    // The parts every design shares, some with a wrapping element chosen by the design's id.
    std::string_view nav() const;
    std::string_view menu() const;
    std::string_view booking() const;
    std::string_view contact() const;
    std::string_view gallery() const;
    std::string_view story() const;
    std::string_view footer() const;
};

// The nine part templates by name, in the order "nav", "hero", "menu", "booking", "contact", "gallery",
// "story", "footer", "menuItem".
using RestaurantDesignParts = std::array<std::pair<std::string_view, std::string_view>, 9>;
RestaurantDesignParts designParts(const RestaurantDesign& design);

} // namespace harlune
