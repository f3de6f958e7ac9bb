// The menu screen offscreen with a menu of 500 dishes: from making the screen to its first frame (goal:
// within 50 ms), then a search typed letter by letter, which only hides rows (no reset of the list).
// Not run by the tests.
//
//     build/brenvik_app/src/cloud/business/ui/brenvik_menu_screen_bench

#include "brenvik_app/src/cloud/business/menu/menu_screen.h"
#include "brenvik_app/src/cloud/ui/bench/first_frame_bench.h"

#include <QAbstractItemModel>
#include <QCoreApplication>

#include <stdexcept>
#include <string>

namespace {

using namespace brenvik;

// Shared by the menu, the row check and the printed line, so they can't disagree when the size
// changes.
constexpr int kDishes = 500;

// Makes the same menu at every run, with no random values, so timings of different runs can be
// compared.
BusinessMenu bigMenu() {
    Json items = Json::array();
    static const char* const names[] = {"Lamb kofta", "Chicken tikka", "Falafel wrap", "Halloumi salad",
                                        "Beef burger"};
    static const char* const categories[] = {"Starters", "Mains", "Grill", "Sides", "Desserts", "Drinks"};
    // The remainders spread the values evenly: dish 0 is "Lamb kofta 1" in Starters at 4.5, dish 7
    // is "Falafel wrap 8" in Mains at 11.5. The number in the name keeps all names distinct.
    for (int i = 0; i < kDishes; ++i) {
        Json dish{{"id", i + 1},
                  {"name", std::string(names[i % 5]) + " " + std::to_string(i + 1)},
                  {"category", categories[i % 6]},
                  {"price", 4.5 + (i % 20)},
                  {"heat", i % 4},
                  {"popular", i % 7 == 0},
                  {"description", "Served with bread and a side salad"}};
        // Every second dish carries allergy and diet facts, 250 in all; half of those, the ones
        // whose index divides by four, are confirmed.
        if (i % 2 == 0) {
            dish["allergy"] =
                Json{{"contains", {"milk"}}, {"none", false}, {"other", ""}, {"confirmed", i % 4 == 0}};
            dish["diets"] = Json::array({"vegetarian"});
        }
        items.push_back(std::move(dish));
    }
    // The options of the category field repeat the six names of the categories array, so both must
    // be changed together.
    const Json fields = Json::parse(R"([
        {"id":"name","label":"Dish","type":"text","required":true},
        {"id":"category","label":"Category","type":"choice","options":["Starters","Mains","Grill","Sides","Desserts","Drinks"]},
        {"id":"description","label":"Description","type":"longtext"},
        {"id":"price","label":"Price","type":"money","required":true},
        {"id":"heat","label":"How spicy","type":"spice"},
        {"id":"photo","label":"Photo","type":"image"},
        {"id":"popular","label":"Popular","type":"yesno"}])");
    return BusinessMenu::fromJson(Json{{"fields", fields}, {"items", items}});
}

// The state object looked up below belongs to this page, so it must be found again after every
// make.
const char* const kPage = "import QtQuick\nimport Brenvik.BusinessPages\nItem { anchors.fill: parent; "
                          "MenuScreen { anchors.fill: parent; wording: \"en\" } }";

void firstFrame(benchmark::State& state) {
    bench::OffscreenView view({900, 1600});
    const BusinessMenu menu = bigMenu();
    MenuScreenState* screen = nullptr;
    bench::timeFirstFrames(
        state, view,
        [&] {
            // Making the page, handing over the menu and drawing all lie inside the timed
            // function; the menu itself is built before it.
            view.make(kPage);
            screen = view.find<MenuScreenState>("menu screen state");
            screen->take(menu);
            // Runs the events already queued before the rows are counted and drawn.
            QCoreApplication::processEvents();
            // Expects 506 rows, the dishes and six more, one for each category. A frame drawn with
            // fewer rows would give a time that looks good and means nothing, so the run is broken
            // off.
            if (screen->rows()->rowCount() != kDishes + 6)
                throw std::runtime_error("the menu's rows were not made before the frame");
            view.window.grabWindow();
        },
        "menu screen, 500 dishes in 6 categories");

    // The search on a screen of its own (the timed ones are dropped): every letter filters the rows in place.
    view.make(kPage);
    screen = view.find<MenuScreenState>("menu screen state");
    const double taking = bench::millisecondsOf([&] { screen->take(menu); });
    // Draws the full list once, so its first frame isn't charged to the first letter of the
    // search.
    view.window.grabWindow();
    std::printf("the menu's rows and counts made in %.1f ms\n", taking);
    int resets = 0;
    QObject::connect(screen->rows(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    // Seven letters, so seven searches and frames. The full text stands in 22 names, those with
    // 41, 46 and 401 to 496 among the kofta dishes.
    const QString typed = QStringLiteral("kofta 4");
    double slowest = 0;
    for (qsizetype n = 1; n <= typed.size(); ++n) {
        const double ms = bench::millisecondsOf([&] {
            screen->setSearch(typed.left(n));
            view.window.grabWindow();
        });
        // The worst letter is kept, not the average, since one slow key press is what a person
        // notices.
        slowest = std::max(slowest, ms);
    }
    std::printf("search of %d dishes, letter by letter to a frame: slowest %.1f ms; list resets: %d\n",
                kDishes, slowest, resets);
    // A model reset makes a view drop and rebuild its rows, so a single one fails the benchmark,
    // however fast it was.
    if (resets != 0)
        state.SkipWithError("the search reset the list");
}

// Manual time makes the benchmark report the time handed over for each iteration instead of the
// whole loop's.
BENCHMARK(firstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    return brenvik::bench::runOffscreen(argc, argv);
}
