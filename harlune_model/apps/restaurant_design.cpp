/*
 * Supplies the HTML skeletons of the restaurant designs and the list of those designs. Each
 * skeleton is fixed markup whose data-slot attributes name the content that belongs there, mostly
 * as CSS selector lists. Navigation is chosen by the design's variant, menu and story are the same
 * for each design, and booking, contact, gallery and footer come from five prebuilt sets picked by
 * id. designParts gathers these with the design's own hero and menu item under fixed names. The
 * accessors here return views into literals or static strings, so nothing is built per call after
 * the first use.
 */
#include "harlune_model/apps/restaurant_design.h"

#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

#include <string>

namespace harlune {

namespace {

// The links sit in a closed details element until the visitor opens it, while brand and account
// button stay in view.
constexpr std::string_view kNavButton =
    R"html(<div class="d-nav d-button"><div data-slot=".brand"></div><details><summary>Explore menu +</summary><nav aria-label="Restaurant"><div data-slot=".links,nav"></div></nav></details><div data-slot=".acctbtn"></div></div>)html";
constexpr std::string_view kNavBottom =
    R"html(<div class="d-nav d-bottom"><div data-slot=".brand"></div><nav aria-label="Restaurant"><div data-slot=".links,nav"></div></nav><div data-slot=".acctbtn"></div></div>)html";
constexpr std::string_view kNavPill =
    R"html(<div class="d-nav d-pill"><nav aria-label="Restaurant"><div data-slot=".links,nav"></div></nav><div data-slot=".brand"></div><div data-slot=".acctbtn"></div></div>)html";
// Here the details element is the whole navigation, so the brand and account button are folded
// away together with the links.
constexpr std::string_view kNavStoryIndex =
    R"html(<details class="d-nav d-story-index"><summary>Explore this kitchen</summary><div data-slot=".brand"></div><nav aria-label="Restaurant"><div data-slot=".links,nav"></div></nav><div data-slot=".acctbtn"></div></details>)html";
constexpr std::string_view kNavRail =
    R"html(<aside class="d-nav d-rail"><div data-slot=".brand"></div><nav aria-label="Restaurant"><div data-slot=".links,nav"></div></nav><div data-slot=".acctbtn"></div></aside>)html";
// The outer element is itself the labelled nav, so there is no inner one as in the variants above;
// the chips variant does the same.
constexpr std::string_view kNavTop =
    R"html(<nav class="d-nav d-top" aria-label="Restaurant"><div data-slot=".brand"></div><div><div data-slot=".links,nav"></div></div><div data-slot=".acctbtn"></div></nav>)html";
constexpr std::string_view kNavChips =
    R"html(<nav class="d-nav d-chips" aria-label="Restaurant"><div data-slot=".brand"></div><div data-slot=".links,nav"></div><div data-slot=".acctbtn"></div></nav>)html";

// A slot may list several selectors: the categories slot names column blocks as well as the
// headings and lists found directly in a menu section.
constexpr std::string_view kMenu =
    R"html(<section class="d-part d-menu" aria-label="Menu"><header><div data-slot=".sec-head h2,.menu-section > h2"></div></header><aside><div data-slot=".secnav"></div></aside><div class="d-menu-categories"><div data-slot=".menu-cols,.menu-section > h3,.menu-section > ul"></div></div><small><div data-slot=".menu-note"></div></small></section>)html";
constexpr std::string_view kStory =
    R"html(<article class="d-part part-story"><div data-slot=".sec-head h2,section > h2"></div><div class="d-story-copy"><div data-slot=".feature h3,.feature p,.prose,section > p"></div></div></article>)html";

// The wrapping elements of the booking, contact, gallery and footer-details parts, by the design's id
// modulo 5: the same parts, wrapped differently from one design to the next.
struct PartWrappers {
    // Element names only. The views point at string literals, which last as long as the program.
    std::string_view booking, contact, gallery, footerDetails;
};

// The row number is the remainder, so reordering rows changes the markup of existing designs. Id 7
// uses row 2: booking in an article, contact in a header, gallery in a div and footer details in a
// section.
constexpr PartWrappers kWrappers[5] = {
    {"section", "blockquote", "div", "article"}, // id mod 5 = 0
    {"section", "div", "aside", "div"},          // 1
    {"article", "header", "div", "section"},     // 2
    {"aside", "div", "section", "aside"},        // 3
    {"div", "aside", "article", "div"},          // 4
};

// Owns its text, unlike the literals above, because these parts are assembled at run time and the
// accessors hand out views into them.
struct SharedParts {
    std::string booking, contact, gallery, footer;
};

// Puts the inner markup inside one element with the given classes. Nothing is escaped, so all
// three arguments must already be valid markup; the callers here pass constants.
std::string wrapped(std::string_view tag, std::string_view classes, std::string_view inner) {
    std::string out;
    out.append("<").append(tag).append(" class=\"").append(classes).append("\">");
    out.append(inner);
    out.append("</").append(tag).append(">");
    return out;
}

// Only the wrapping element differs between rows; the class names and slots are the same, so
// styles can rely on the classes but not on the element names.
SharedParts sharedPartsOf(const PartWrappers& w) {
    SharedParts parts;
    parts.booking = wrapped(w.booking, "d-part part-booking", R"html(<div data-slot="content"></div>)html");
    parts.gallery = wrapped(w.gallery, "d-part part-gallery", R"html(<div data-slot="content"></div>)html");
    parts.contact = wrapped(
        w.contact, "d-part part-contact",
        R"html(<div data-slot=".sec-head h2,section > h2"></div><div class="d-contact-data"><div data-slot=".lead2,.info-row > div:last-child,.acts,.now,.ways,table,.closed,section > p"></div></div><div data-slot=".mapcard"></div>)html");
    // The outer footer element is fixed, and the row decides only the element around the details
    // block in its middle.
    parts.footer =
        std::string(
            R"html(<footer class="d-footer"><header><div data-slot="footer .cta-band"></div></header>)html") +
        wrapped(w.footerDetails, "d-footer-details", R"html(<div data-slot="footer .cols"></div>)html") +
        R"html(<nav aria-label="Footer"><div data-slot="footer > a"></div></nav><div class="d-footer-legal"><div data-slot="footer .legal,footer .bottom"></div><div data-slot="text:footer"></div></div></footer>)html";
    return parts;
}

// All five sets are built on the first call and kept until the program ends, which is what keeps
// the string_views returned by booking, contact, gallery and footer valid.
const SharedParts& sharedParts(int id) {
    static const auto all = [] {
        std::array<SharedParts, 5> built;
        for (int i = 0; i < 5; ++i)
            built[size_t(i)] = sharedPartsOf(kWrappers[i]);
        return built;
    }();
    // The remainder of a negative number is negative in C++, so it is shifted before use: -3 gives
    // -3, then 2. Without this a negative id would index far outside the array.
    return all[size_t(((id % 5) + 5) % 5)];
}

} // namespace

// The switch has no default, so a compiler can warn when a new variant is not handled. The return
// after it covers a value outside the enumeration with the top bar.
std::string_view RestaurantDesign::nav() const {
    switch (navVariant()) {
    case RestaurantNav::Button:
        return kNavButton;
    case RestaurantNav::Bottom:
        return kNavBottom;
    case RestaurantNav::Pill:
        return kNavPill;
    case RestaurantNav::StoryIndex:
        return kNavStoryIndex;
    case RestaurantNav::Rail:
        return kNavRail;
    case RestaurantNav::Top:
        return kNavTop;
    case RestaurantNav::Chips:
        return kNavChips;
    }
    return kNavTop;
}

std::string_view RestaurantDesign::menu() const {
    return kMenu;
}

std::string_view RestaurantDesign::story() const {
    return kStory;
}

// The view refers to the shared set, so designs whose ids leave the same remainder return the very
// same text.
std::string_view RestaurantDesign::booking() const {
    return sharedParts(id()).booking;
}

std::string_view RestaurantDesign::contact() const {
    return sharedParts(id()).contact;
}

std::string_view RestaurantDesign::gallery() const {
    return sharedParts(id()).gallery;
}

std::string_view RestaurantDesign::footer() const {
    return sharedParts(id()).footer;
}

// Pairs each part with the name it is looked up by. The names are plain text, so renaming one here
// also means changing the code that asks for it.
RestaurantDesignParts designParts(const RestaurantDesign& design) {
    return {{
        {"nav", design.nav()},
        {"hero", design.hero()},
        {"menu", design.menu()},
        {"booking", design.booking()},
        {"contact", design.contact()},
        {"gallery", design.gallery()},
        {"story", design.story()},
        {"footer", design.footer()},
        {"menuItem", design.menuItem()},
    }};
}

// The vector is filled on the first call, not at program start, so it does not depend on the order
// in which other files initialise their statics. It stores addresses, so each design function must
// return a reference to an object that outlives the list. A design's place here has no effect on
// its wrappers, which follow from its id.
const std::vector<const RestaurantDesign*>& restaurantDesigns() {
    static const std::vector<const RestaurantDesign*> all = {
        &tastingRoomDesign(),       &streetPosterDesign(),     &pizzaDispatchDesign(),
        &cafeJournalDesign(),       &persianCourtyardDesign(), &sushiCounterDesign(),
        &burgerStackDesign(),       &bakeryWindowDesign(),     &truckStopDesign(),
        &profileKitchenDesign(),    &dishReelDesign(),         &pantryPinsDesign(),
        &tableListingDesign(),      &deliveryDeskDesign(),     &supperPlaylistDesign(),
        &foodMagazineDesign(),      &menuNotebookDesign(),     &dinerBoardDesign(),
        &concreteKitchenDesign(),   &bentoHouseDesign(),       &neighbourhoodMapDesign(),
        &conversationTableDesign(), &chefLetterDesign(),       &marketStallsDesign(),
        &galleryDiningDesign(),     &reservationHouseDesign(), &teaLedgerDesign(),
        &supperTimelineDesign(),    &picnicPatchworkDesign(),  &nightKioskDesign(),
    };
    return all;
}

} // namespace harlune
