/*
 * Checks the pixels cardRaster draws from a card document and the colours rasterColour reads from
 * JSON values. The tests build small documents with cardOf, draw them at a known number of pixels
 * per millimetre and compare single pixels through at or whole areas through countOf, so expected
 * positions can be worked out by hand. Tables of cases name the failing row through SCOPED_TRACE.
 * The expected values also fix the raster's simplifications: pictures stay upright, patterns
 * become flat tints and texts become bars. The last tests feed it unreadable and enormous input
 * and limit the time it may take.
 */
#include "harlune_apps/qr_cards/card_raster.h"

#include "harlune_apps/qr_cards/qr_card_error.h"
#include "platform/json/json.h"

#include <QElapsedTimer>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace harlune::testing::card_raster_test {
namespace {

using Rgb = std::tuple<int, int, int>;

// White is also the ground that cardRaster starts from, so a white pixel means that nothing
// visible was drawn there.
const Rgb kWhite{255, 255, 255};
const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};
// The flat colour expected wherever a picture is missing or could not be read.
const Rgb kPlaceholder{217, 212, 204};

Json parsed(const char* text) {
    std::optional<Json> value = platform::parseJson(QByteArray(text));
    // A typing error in a test's JSON is reported with its text, and the test goes on with a null
    // value instead of reading an empty optional.
    EXPECT_TRUE(value) << text;
    return value.value_or(Json());
}

// A card of w × h mm without bleed, drawing the given steps.
Json cardOf(double w, double h, Json ops) {
    Json doc = Json::object();
    doc["w"] = w;
    doc["h"] = h;
    // With no bleed the default drawing region is w × h from (0, 0), so a position in millimetres
    // times the scale is a pixel position.
    doc["bleed"] = 0;
    doc["ops"] = std::move(ops);
    return doc;
}

// Lets a test write its steps as JSON text. Without this overload a literal would become a JSON
// string in "ops" instead of being parsed into an array.
Json cardOf(double w, double h, const char* ops) {
    return cardOf(w, h, parsed(ops));
}

Rgb at(const QImage& image, int x, int y) {
    // The position must lie inside the image, as QImage::pixel has no defined result outside it.
    // Alpha is dropped, which loses nothing on the RGB888 images the raster returns.
    const QRgb pixel = image.pixel(x, y);
    return {qRed(pixel), qGreen(pixel), qBlue(pixel)};
}

// Counts exact matches, so a pixel blended even one step away from the colour is left out. Tests
// use this to show that a shape has the right area and no soft edge.
int countOf(const QImage& image, const Rgb& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += at(image, x, y) == colour ? 1 : 0;
    return count;
}

QImage filled(int width, int height, QRgb colour) {
    // The format keeps alpha, which the fully clear test picture needs. A new QImage holds
    // uninitialised memory, so the fill is what gives it defined pixels.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

TEST(CardRasterTest, ImageSizeFollowsTheRegionAndTheScale) {
    struct Case {
        const char* name;
        double w;
        double h;
        double scale;
        std::optional<QrBox> region;
        QSize size;
    };
    // Sides are millimetres times scale, rounded, and at least one pixel: 10.26 at scale 1 gives
    // 10, and 0.04 at scale 10 gives 0.4, which is raised from 0 to 1. A region replaces the
    // card's size, so 3 × 2 mm at 10 gives 30 × 20 even on a card of 100 × 100.
    const std::vector<Case> cases = {
        {"the trim box", 10, 5, 2, std::nullopt, QSize(20, 10)},
        {"rounded sides", 10.26, 5.24, 1, std::nullopt, QSize(10, 5)},
        {"a region", 100, 100, 10, QrBox{2, 1, 3, 2}, QSize(30, 20)},
        {"a region in the bleed", 10, 10, 2, QrBox{-3, -3, 16, 16}, QSize(32, 32)},
        {"nothing wide is one pixel", 0, 0, 5, std::nullopt, QSize(1, 1)},
        {"a sliver is one pixel", 0.04, 10, 10, std::nullopt, QSize(1, 100)},
        {"a negative region is one pixel", 10, 10, 1, QrBox{0, 0, -5, -5}, QSize(1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = cardRaster(cardOf(c.w, c.h, "[]"), {}, c.scale, c.region);
        EXPECT_EQ(image.size(), c.size);
        EXPECT_EQ(image.format(), QImage::Format_RGB888);
        // No steps are drawn, so the count proves that the whole image, down to its last pixel,
        // starts out white.
        EXPECT_EQ(countOf(image, kWhite), c.size.width() * c.size.height());
    }
}

TEST(CardRasterTest, MillimetresLandOnRoundedPixelsFromTheRegionsCorner) {
    const Json doc = cardOf(100, 100, R"([{"t":"rect","x":3,"y":2,"w":1,"h":1,"fill":"#000000"},
        {"t":"rect","x":-2.5,"y":-2.5,"w":1.04,"h":1.04,"fill":"#FF0000"}])");
    // The region's corner is subtracted before scaling: the black square at (3, 2) lies 1 mm from
    // the corner (2, 1) both ways and so covers pixels 10 to 19. The red square lies outside this
    // region and must not show.
    const QImage image = cardRaster(doc, {}, 10, QrBox{2, 1, 3, 2});
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(at(image, x, y), x >= 10 && x < 20 && y >= 10 && y < 20 ? kBlack : kWhite)
                << x << "," << y;

    // The bleed lies at negative millimetres: a region reaching into it shows what is drawn there.
    const QImage bleed = cardRaster(doc, {}, 10, QrBox{-3, -3, 2, 2});
    // The red square starts at (−2.5 + 3) × 10 = 5, so pixel 5 is its first and pixel 4 is still
    // white.
    EXPECT_EQ(at(bleed, 5, 5), kRed);
    EXPECT_EQ(at(bleed, 14, 14), kRed); // (−2.5 + 1.04 + 3) × 10 = 15.4: pixel 15 is the first past it
    EXPECT_EQ(at(bleed, 15, 15), kWhite);
    EXPECT_EQ(at(bleed, 4, 5), kWhite);
}

TEST(CardRasterTest, RefusesWhatCannotBeDrawnWithASentence) {
    const QString badScale = "The card can only be drawn at a scale above zero.";
    const QString badRegion = "The part of the card to draw must be given in numbers.";
    const QString tooLarge = "The card is too large to draw for the scan check.";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double w;
        double h;
        double scale;
        std::optional<QrBox> region;
        QString message;
    };
    // The kinds of refusal are kept apart: an infinite scale is a bad scale and an infinite region
    // a bad region, while finite but enormous values are too large. 7500 × 8001 is 60,007,500
    // pixels, and sizes such as 1e300 do not fit an int, so they have to be refused before any
    // conversion to one.
    const std::vector<Case> cases = {
        {"zero scale", 10, 10, 0, std::nullopt, badScale},
        {"negative scale", 10, 10, -2, std::nullopt, badScale},
        {"NaN scale", 10, 10, nan, std::nullopt, badScale},
        {"infinite scale", 10, 10, inf, std::nullopt, badScale},
        {"NaN region", 10, 10, 1, QrBox{nan, 0, 5, 5}, badRegion},
        {"infinite region", 10, 10, 1, QrBox{0, 0, inf, 5}, badRegion},
        {"just over the most pixels", 7500, 8001, 1, std::nullopt, tooLarge},
        {"a huge card", 1e300, 1e300, 1, std::nullopt, tooLarge},
        {"a huge scale", 10, 10, 1e200, std::nullopt, tooLarge},
        {"a huge region", 10, 10, 1, QrBox{0, 0, 1e6, 1e6}, tooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            cardRaster(cardOf(c.w, c.h, "[]"), {}, c.scale, c.region);
            // Reached when nothing was thrown. An exception of another type passes the catch below
            // and fails the test by itself.
            ADD_FAILURE() << "drawn";
        } catch (const QrCardError& error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
}

TEST(CardRasterTest, ColoursReadOnlyAsHexWithTheirAlphaAndOpacity) {
    struct Case {
        const char* value;
        double opacity;
        std::optional<QColor> colour;
    };
    // The alpha is the colour's own times the opacity, rounded: 128 × 0.5 is 64, and 0.35 × 255 =
    // 89.25 becomes 89. An opacity of 2 counts as 1. The edge of showing lies at half a step:
    // 0.002 × 255 = 0.51 rounds to 1 and is kept, while 0.001 gives 0.255, rounds to 0 and yields
    // no colour. A gradient is read at index size / 2, so two stops give the second, three the
    // middle one and one the first.
    const std::vector<Case> cases = {
        {R"("#abcdef")", 1, QColor(0xAB, 0xCD, 0xEF, 255)},
        {R"("#ABCDEF")", 1, QColor(0xAB, 0xCD, 0xEF, 255)},
        {R"("#ABCDEF80")", 1, QColor(0xAB, 0xCD, 0xEF, 128)},
        {R"("#abcdef80")", 0.5, QColor(0xAB, 0xCD, 0xEF, 64)},
        {R"("#000000")", 0.35, QColor(0, 0, 0, 89)},
        {R"("#000000")", 2, QColor(0, 0, 0, 255)},
        {R"("#FFFFFF01")", 1, QColor(255, 255, 255, 1)},
        {R"("#FFFFFF")", 0.002, QColor(255, 255, 255, 1)},
        // Colours that would not show.
        {R"("#FFFFFF")", 0.001, std::nullopt},
        {R"("#FFFFFF01")", 0.2, std::nullopt},
        {R"("#00000000")", 1, std::nullopt},
        {R"("#000000")", 0, std::nullopt},
        {R"("#000000")", -1, std::nullopt},
        {R"("#000000")", std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        // Other colour forms are not read.
        {R"("#abc")", 1, std::nullopt},
        {R"("#abcd")", 1, std::nullopt},
        {R"("red")", 1, std::nullopt},
        {R"("#abcdeg")", 1, std::nullopt},
        {R"("#abcdef8")", 1, std::nullopt},
        {R"("#abcdef800")", 1, std::nullopt},
        {R"("abcdef")", 1, std::nullopt},
        {R"(" #abcdef")", 1, std::nullopt},
        {R"json("rgb(0,0,0)")json", 1, std::nullopt},
        {R"("")", 1, std::nullopt},
        {"0", 1, std::nullopt},
        {"null", 1, std::nullopt},
        {"true", 1, std::nullopt},
        {R"(["#000000"])", 1, std::nullopt},
        // Gradients by their middle stop.
        {R"({"type":"linear","stops":["#000000","#FFFFFF"],"angle":180})", 1, QColor(255, 255, 255, 255)},
        {R"({"type":"linear","stops":["#110000","#220000","#330000"]})", 0.5, QColor(0x22, 0, 0, 128)},
        {R"({"type":"linear","stops":["#110000"]})", 1, QColor(0x11, 0, 0, 255)},
        {R"({"type":"linear","stops":["#110000","#22000000"]})", 1, std::nullopt},
        {R"({"type":"linear","stops":[]})", 1, std::nullopt},
        {R"({"type":"linear"})", 1, std::nullopt},
        {R"({"stops":"#000000"})", 1, std::nullopt},
        {R"({"stops":[{"stops":["#000000"]},{"stops":["#000000"]}]})", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " at " << c.opacity);
        const std::optional<QColor> colour = rasterColour(parsed(c.value), c.opacity);
        // This stops before the comparison when just one side has a colour, so the dereference of
        // the expected value below is reached only when both hold one.
        ASSERT_EQ(colour.has_value(), c.colour.has_value());
        if (colour) {
            // Comparing rgba() compares the 8-bit channels that end up in pixels, and not the
            // finer values a QColor keeps inside.
            EXPECT_EQ(colour->rgba(), c.colour->rgba());
        }
    }
}

TEST(CardRasterTest, RectanglesFillStrokeAndBlend) {
    // 4 px per mm: the box from 1 to 6 mm is pixels 4 … 23.
    const Json outlined = cardOf(8, 8, R"([{"t":"rect","x":1,"y":1,"w":5,"h":5,"fill":"#FFFFFF00",
        "stroke":"#000000","sw":0.5}])");
    const QImage outline = cardRaster(outlined, {}, 4);
    // The stroke of 0.5 mm is 2 pixels wide and lies inside the box: it covers 4, 5 and 22, 23,
    // and leaves 3 and 24 white. The fill is fully transparent, so the middle shows the ground.
    for (const int x : {4, 5, 22, 23})
        EXPECT_EQ(at(outline, x, 12), kBlack) << x;
    for (const int x : {3, 6, 14, 21, 24})
        EXPECT_EQ(at(outline, x, 12), kWhite) << x;
    EXPECT_EQ(at(outline, 12, 4), kBlack);
    EXPECT_EQ(at(outline, 12, 23), kBlack);
    EXPECT_EQ(at(outline, 12, 6), kWhite);
    // A box of 20 pixels a side less its inner 16 leaves 144 stroke pixels, which also shows that
    // the corners are filled once and without gaps.
    EXPECT_EQ(countOf(outline, kBlack), 20 * 20 - 16 * 16);

    // A stroke without a width is one pixel wide.
    const QImage hairline = cardRaster(
        cardOf(8, 8, R"([{"t":"rect","x":1,"y":1,"w":5,"h":5,"fill":"#FFFFFF00","stroke":"#000000"}])"), {},
        4);
    EXPECT_EQ(countOf(hairline, kBlack), 20 * 20 - 18 * 18);

    struct Case {
        const char* name;
        const char* ops;
        Rgb inside;
    };
    // Half alpha is 128 of 255, so black over white leaves 255 − 128 = 127, and blue over red
    // gives 127 red and 128 blue. An opacity of 0.5 on an opaque colour gives the same result as
    // alpha 80 in the hex value.
    const std::vector<Case> cases = {
        {"a gradient by its second stop",
         R"([{"t":"rect","x":1,"y":1,"w":5,"h":5,"fill":{"type":"linear","stops":["#000000","#FF0000"]}}])",
         kRed},
        {"half alpha over white", R"([{"t":"rect","x":1,"y":1,"w":5,"h":5,"fill":"#00000080"}])",
         Rgb{127, 127, 127}},
        {"half opacity over white",
         R"([{"t":"rect","x":1,"y":1,"w":5,"h":5,"fill":"#000000","opacity":0.5}])", Rgb{127, 127, 127}},
        {"half alpha over red",
         R"([{"t":"rect","x":0,"y":0,"w":8,"h":8,"fill":"#FF0000"},
             {"t":"rect","x":1,"y":1,"w":5,"h":5,"fill":"#0000FF80"}])",
         Rgb{127, 0, 128}},
        {"an unreadable fill draws nothing", R"([{"t":"rect","x":1,"y":1,"w":5,"h":5,"fill":"blue"}])",
         kWhite},
        {"a docket is its rectangle, notch line included",
         R"([{"t":"docket","x":1,"y":1,"w":5,"h":5,"r":0,"fill":"#000000","notch":3,"nr":1,"perf":"#FFFFFF"}])",
         kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = cardRaster(cardOf(8, 8, c.ops), {}, 4);
        EXPECT_EQ(at(image, 14, 14), c.inside);
        EXPECT_EQ(at(image, 4, 12), c.inside); // the notch sits at 3 mm, on the left edge
        // Pixel (3, 3) is just outside the box, so it shows the ground, which is red in the one
        // case that paints it first. The name is compared as a std::string because == on two char
        // pointers would compare addresses.
        EXPECT_EQ(at(image, 3, 3), c.name == std::string("half alpha over red") ? kRed : kWhite);
    }
}

TEST(CardRasterTest, CornersAreRoundedToTheRadius) {
    // 4 px per mm, radius 2 mm = 8 px: the corner pixel is outside, the ends of the straight edges inside.
    const QImage image =
        cardRaster(cardOf(8, 8, R"([{"t":"rect","x":1,"y":1,"w":5,"h":5,"r":2,"fill":"#000000"}])"), {}, 4);
    // The corner's arc has its centre 8 pixels in, near (12, 12). Pixel (5, 5) is about 9.9 away
    // and stays white, while (8, 8) is about 5.7 away and is filled.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{4, 4}, {23, 4}, {4, 23}, {23, 23}, {5, 5}})
        EXPECT_EQ(at(image, x, y), kWhite) << x << "," << y;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{12, 4}, {4, 12}, {15, 23}, {23, 15}, {8, 8}})
        EXPECT_EQ(at(image, x, y), kBlack) << x << "," << y;
    // A radius beyond half the side is half the side: a disc of 20 px.
    const QImage disc =
        cardRaster(cardOf(8, 8, R"([{"t":"rect","x":1,"y":1,"w":5,"h":5,"r":40,"fill":"#000000"}])"), {}, 4);
    EXPECT_EQ(at(disc, 14, 4), kBlack);
    EXPECT_EQ(at(disc, 6, 6), kWhite);
    // The radius becomes 10 pixels, so the area should be near 314. The tolerance of 20 leaves
    // room for how pixels on the rim are counted.
    EXPECT_NEAR(countOf(disc, kBlack), 3.14159 * 100, 20);
}

TEST(CardRasterTest, RotatedRectanglesArePolygonsWithoutOutline) {
    // 6 × 2 mm about (5, 5), turned a quarter: 2 mm wide from x 4 to 6, 6 mm high from y 2 to 8.
    const QImage image = cardRaster(cardOf(10, 10, R"([{"t":"rect","x":2,"y":4,"w":6,"h":2,"rot":90,
        "fill":"#FF0000","stroke":"#0000FF","sw":1}])"),
                                    {}, 10);
    // Pixel (50, 25) is inside the turned shape alone, (25, 50) inside the unturned one alone, so
    // the pair shows that the rotation took place about the box's centre.
    EXPECT_EQ(at(image, 50, 25), kRed);
    EXPECT_EQ(at(image, 41, 75), kRed);
    EXPECT_EQ(at(image, 25, 50), kWhite); // inside the unturned box only
    EXPECT_EQ(at(image, 65, 50), kWhite);
    // An exact count is possible since a quarter turn keeps the edges on whole pixels: 2 mm × 6 mm
    // at 10 is 20 × 60. No blue pixel means that the stroke is dropped on turned rectangles.
    EXPECT_EQ(countOf(image, kRed), 20 * 60);
    EXPECT_EQ(countOf(image, Rgb{0, 0, 255}), 0);

    // Turned by 45 degrees a square becomes a diamond: its own corners are white, its centre is filled.
    const QImage diamond = cardRaster(
        cardOf(10, 10, R"([{"t":"rect","x":3,"y":3,"w":4,"h":4,"rot":45,"fill":"#000000"}])"), {}, 10);
    EXPECT_EQ(at(diamond, 50, 50), kBlack);
    EXPECT_EQ(at(diamond, 50, 23), kBlack); // the top point reaches 5 − 2√2 ≈ 2.17 mm
    // The unturned square covers pixels 30 to 69, so (31, 31) and (68, 68) would be filled if the
    // rotation were ignored.
    EXPECT_EQ(at(diamond, 31, 31), kWhite);
    EXPECT_EQ(at(diamond, 68, 68), kWhite);
    // A diamond's area is half the product of its diagonals, here 1568; the tolerance covers the
    // steps along the slanted edges.
    EXPECT_NEAR(countOf(diamond, kBlack), 56 * 56 / 2, 30); // diagonals of 56 px
}

TEST(CardRasterTest, CirclesAreFilledDiscsOfAtLeastOnePixel) {
    const QImage image = cardRaster(
        cardOf(10, 10, R"([{"t":"circle","cx":5,"cy":5,"r":2,"fill":"#000000","stroke":"#FF0000","sw":1}])"),
        {}, 2);
    // The centre is pixel 10 and the radius 4 pixels, with the rim included: (14, 10) is exactly 4
    // away and filled, (15, 10) is not. On the diagonal (12, 12) is 2.8 away and (13, 13) is 4.2.
    EXPECT_EQ(at(image, 10, 10), kBlack);
    EXPECT_EQ(at(image, 14, 10), kBlack);
    EXPECT_EQ(at(image, 6, 10), kBlack);
    EXPECT_EQ(at(image, 15, 10), kWhite);
    EXPECT_EQ(at(image, 12, 12), kBlack);
    EXPECT_EQ(at(image, 13, 13), kWhite);
    // The document gives a red stroke, but circles are drawn without their outline.
    EXPECT_EQ(countOf(image, kRed), 0);
    const QImage dot =
        cardRaster(cardOf(10, 10, R"([{"t":"circle","cx":5,"cy":5,"r":0.1,"fill":"#000000"}])"), {}, 2);
    // The radius of 0.1 mm is 0.2 pixels at this scale and is raised to 1, so that a tiny dot does
    // not vanish.
    EXPECT_EQ(countOf(dot, kBlack), 5); // radius one pixel: the centre and its four neighbours
}

TEST(CardRasterTest, PicturesCoverTheirBoxUprightOrShowThePlaceholder) {
    // Left half red, right half blue.
    QImage halves = filled(20, 10, qRgb(255, 0, 0));
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x)
            halves.setPixel(x, y, qRgb(0, 0, 255));
    // Three bands: red, green, blue.
    QImage bands = filled(30, 10, qRgb(255, 0, 0));
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 30; ++x)
            bands.setPixel(x, y, x < 20 ? qRgb(0, 255, 0) : qRgb(0, 0, 255));
    // "broken" is an entry without a picture, which is a different case from a source that is not
    // in the map; both are expected to show the placeholder. "clear" is a readable picture that
    // happens to be transparent, so it must not be replaced.
    const CardImages images = {{"halves", halves},
                               {"bands", bands},
                               {"clear", filled(4, 4, qRgba(0, 0, 0, 0))},
                               {"broken", std::nullopt}};

    // Turned and cut to a circle in print, the raster draws it upright and whole.
    const QImage turned = cardRaster(
        cardOf(40, 20, R"([{"t":"img","src":"halves","x":0,"y":0,"w":40,"h":20,"clip":"circle","rot":30}])"),
        images, 1);
    // A circle clip would leave the corners (0, 0) and (39, 19) white. The inner checks stay 5
    // pixels clear of the seam at x 20, so smoothing during scaling cannot change them.
    EXPECT_EQ(at(turned, 0, 0), kRed);
    EXPECT_EQ(at(turned, 15, 10), kRed);
    EXPECT_EQ(at(turned, 25, 10), Rgb(0, 0, 255));
    EXPECT_EQ(at(turned, 39, 19), Rgb(0, 0, 255));

    struct Case {
        const char* name;
        const char* ops;
        Rgb inside;
    };
    // The 30 × 10 bands cover a square box by their height, which keeps columns 10 to 19, the
    // green band. At half opacity the placeholder blends with white: 217 × 128 / 255 + 127 is
    // about 236. A picture that was found is drawn at full strength.
    const std::vector<Case> cases = {
        // A square box takes the middle square of a wide picture.
        {"cover crop", R"([{"t":"img","src":"bands","x":2,"y":2,"w":10,"h":10}])", Rgb{0, 255, 0}},
        {"a source missing from the map", R"([{"t":"img","src":"elsewhere","x":2,"y":2,"w":10,"h":10}])",
         kPlaceholder},
        {"an unreadable picture", R"([{"t":"img","src":"broken","x":2,"y":2,"w":10,"h":10}])", kPlaceholder},
        {"no source at all", R"([{"t":"img","x":2,"y":2,"w":10,"h":10}])", kPlaceholder},
        {"the placeholder at half opacity",
         R"([{"t":"img","src":"broken","x":2,"y":2,"w":10,"h":10,"opacity":0.5}])", Rgb{236, 233, 229}},
        {"a picture ignores the opacity",
         R"([{"t":"img","src":"bands","x":2,"y":2,"w":10,"h":10,"opacity":0.5}])", Rgb{0, 255, 0}},
        {"a clear picture shows what is under it",
         R"([{"t":"rect","x":0,"y":0,"w":14,"h":14,"fill":"#FF0000"},
             {"t":"img","src":"clear","x":2,"y":2,"w":10,"h":10}])",
         kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = cardRaster(cardOf(14, 14, c.ops), images, 1);
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{2, 2}, {7, 7}, {11, 11}})
            EXPECT_EQ(at(image, x, y), c.inside) << x << "," << y;
        // The box covers pixels 2 to 11, so (12, 12) is the first one past its corner. In the
        // clear picture's case the red rectangle reaches to 13 and shows there as well.
        EXPECT_EQ(at(image, 12, 12),
                  c.name == std::string("a clear picture shows what is under it") ? kRed : kWhite);
    }

    // A frame is a rectangle in the frame colour, grown by its width, under the picture.
    const QImage framed = cardRaster(
        cardOf(14, 14, R"([{"t":"img","src":"broken","x":2,"y":2,"w":10,"h":10,"frame":"#000000","fw":1,
        "opacity":0.5}])"),
        images, 1);
    // The frame grows the box from 2 to 11 into 1 to 12. The picture is painted over it, so the
    // middle at half opacity mixes the placeholder with the black frame and not with the white
    // ground: 217 × 128 / 255 is about 109.
    EXPECT_EQ(at(framed, 1, 1), kBlack);
    EXPECT_EQ(at(framed, 12, 7), kBlack);
    EXPECT_EQ(at(framed, 0, 0), kWhite);
    EXPECT_EQ(at(framed, 13, 7), kWhite);
    EXPECT_EQ(at(framed, 7, 7), Rgb(109, 106, 102)); // the placeholder at half alpha over the frame
}

TEST(CardRasterTest, PatternsFillTheirBoxAtTheirCoverage) {
    struct Case {
        const char* kind;
        double opacity;
        int grey; // black over white at the coverage
    };
    // A pattern becomes one flat tint whose alpha is its coverage times the opacity. For stripes
    // the coverage is 0.42: alpha 107 leaves 255 − 107 = 148. At opacity 0.5 it is 0.21, alpha 54,
    // which leaves 201.
    const std::vector<Case> cases = {
        {"stripes", 1, 148}, {"hazard", 1, 127}, {"gingham", 1, 102}, {"halftone", 1, 191},
        {"dots", 1, 235},    {"grain", 1, 127},  {"zigzag", 1, 153},  {"stripes", 0.5, 201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " at " << c.opacity);
        Json pattern = parsed(R"({"t":"pattern","x":1,"y":1,"w":4,"h":3,"colour":"#000000","scale":2})");
        pattern["kind"] = c.kind;
        pattern["opacity"] = c.opacity;
        const QImage image = cardRaster(cardOf(6, 6, Json::array({pattern})), {}, 2);
        // The box of 4 × 3 mm at 2 pixels per mm is 8 × 6 pixels, from (2, 2) to (9, 7). The full
        // count in one grey shows that no shape of the pattern is drawn, whatever its scale.
        EXPECT_EQ(countOf(image, Rgb{c.grey, c.grey, c.grey}), 8 * 6);
        EXPECT_EQ(at(image, 2, 2), Rgb(c.grey, c.grey, c.grey));
        EXPECT_EQ(at(image, 9, 7), Rgb(c.grey, c.grey, c.grey));
        EXPECT_EQ(at(image, 10, 7), kWhite);
    }
}

// Rows of column 0 that a bar covers, as [first, end) pairs.
std::vector<std::pair<int, int>> barsOf(const QImage& image, int column) {
    std::vector<std::pair<int, int>> bars;
    for (int y = 0; y < image.height(); ++y) {
        // A row counts as covered when it is not white, whatever its grey, so the strength of a
        // bar has to be checked separately.
        if (at(image, column, y) == kWhite)
            continue;
        // A row that continues the last bar extends it and one after a gap starts a new bar. Two
        // bars that touch would therefore come out as one.
        if (bars.empty() || bars.back().second != y)
            bars.emplace_back(y, y + 1);
        else
            bars.back().second = y + 1;
    }
    return bars;
}

TEST(CardRasterTest, TextsAreBarsWhereTheirLinesStand) {
    struct Case {
        const char* name;
        const char* op;
        std::vector<std::pair<int, int>> bars; // rows at 10 px per mm
    };
    // The first table row worked through: the bars start at 10 + 0.4 = 10.4 mm and end at 11.8,
    // rows 104 to 117. The next line is 2.16 lower, at 12.56 and 13.96, which rounds to 126 and
    // 140. With a leading of 2 the step is 4 mm, so the second bar starts at 144.
    const std::vector<Case> cases = {
        // Lines 2.16 mm apart from y 10; each bar 0.2 size below its line's top and 0.7 size high.
        {"three fitted lines from the top",
         R"({"t":"text","text":"a b c","x":0,"y":10,"w":10,"h":20,"size":2,"fit":["a","b","c"],"valign":"top",
            "colour":"#000000"})",
         {{104, 118}, {126, 140}, {147, 161}}},
        // One line 2.16 mm high centred in 20 mm: its top at 18.92.
        {"one line in the middle",
         R"({"t":"text","text":"a","x":0,"y":10,"w":10,"h":20,"size":2,"colour":"#000000"})",
         {{193, 207}}},
        {"the bottom reads as the middle",
         R"({"t":"text","text":"a","x":0,"y":10,"w":10,"h":20,"size":2,"valign":"bottom","colour":"#000000"})",
         {{193, 207}}},
        {"own leading",
         R"({"t":"text","x":0,"y":10,"w":10,"h":20,"size":2,"fit":["a","b"],"leading":2,"valign":"top",
            "colour":"#000000"})",
         {{104, 118}, {144, 158}}},
        // A line of runs is one size high, centred: its top at 19.
        {"runs by their first colour",
         R"({"t":"runs","runs":[{"text":"a","colour":"#000000"},{"text":"b","colour":"#FFFFFF00"}],
            "x":0,"y":10,"w":10,"h":20,"size":2})",
         {{194, 208}}},
        {"no fitted lines",
         R"({"t":"text","x":0,"y":10,"w":10,"h":20,"size":2,"fit":[],"colour":"#000000"})",
         {}},
        {"runs without runs", R"({"t":"runs","runs":[],"x":0,"y":10,"w":10,"h":20,"size":2})", {}},
        {"an unreadable colour", R"({"t":"text","x":0,"y":10,"w":10,"h":20,"size":2,"colour":"black"})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = cardRaster(cardOf(12, 40, Json::array({parsed(c.op)})), {}, 10);
        // Bars run the full width of the text's box, whatever the text: 10 mm is columns 0 to 99,
        // and column 100 must be empty.
        EXPECT_EQ(barsOf(image, 0), c.bars);
        EXPECT_EQ(barsOf(image, 99), c.bars);
        EXPECT_TRUE(barsOf(image, 100).empty());
        if (!c.bars.empty()) { // black at 0.35
            // An opacity of 0.35 gives alpha 89, and 255 − 89 is 166.
            EXPECT_EQ(at(image, 50, c.bars[0].first), Rgb(166, 166, 166));
        }
    }
}

TEST(CardRasterTest, RoundClipWhitensEverythingOutsideItAtTheEnd) {
    struct Case {
        const char* name;
        const char* ops;
        double radius; // mm, of the clip that counts
    };
    // The rectangle reaches 1 mm past the card on all sides, so a white pixel in the result can
    // only come from the clip. The clip's place among the steps does not matter, and with several
    // the last one replaces the earlier ones.
    const std::vector<Case> cases = {
        {"clip first", R"([{"t":"clip","shape":"circle","cx":5,"cy":5,"r":5},
            {"t":"rect","x":-1,"y":-1,"w":12,"h":12,"fill":"#000000"}])",
         5},
        {"clip last", R"([{"t":"rect","x":-1,"y":-1,"w":12,"h":12,"fill":"#000000"},
            {"t":"clip","shape":"circle","cx":5,"cy":5,"r":5}])",
         5},
        {"the last clip counts", R"([{"t":"clip","shape":"circle","cx":5,"cy":5,"r":5},
            {"t":"rect","x":-1,"y":-1,"w":12,"h":12,"fill":"#000000"},
            {"t":"clip","shape":"circle","cx":5,"cy":5,"r":2.5}])",
         2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = cardRaster(cardOf(10, 10, c.ops), {}, 4);
        // The radius is squared in pixels, so the loop can compare squared distances without a
        // root: a 5 mm radius gives 400. Pixel (0, 20) is exactly on the limit and stays black,
        // while the corner (0, 0) at 800 is white.
        const double limit = c.radius * 4 * c.radius * 4;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const double dx = x - 20.0, dy = y - 20.0;
                ASSERT_EQ(at(image, x, y), dx * dx + dy * dy > limit ? kWhite : kBlack) << x << "," << y;
            }
    }
}

// 25 modules of exactly 1 mm in a 33 mm square with a quiet zone of 4: at 2.6 px per mm the module edges
// are round(10.4 + 2.6 i), so modules are 2 or 3 pixels wide and meet without a seam.
TEST(CardRasterTest, CodeModulesFillWholePixelsWithoutSeams) {
    constexpr int n = 25;
    std::string bits(std::size_t(n * n), '0');
    for (int c = 0; c < n; ++c) {
        // Modules are stored row by row, so the module at row r and column c is character r × n +
        // c. Row 0, row 1 and the last column are enough to show seams in both directions.
        bits[std::size_t(c)] = '1';                   // row 0: all dark
        bits[std::size_t(n + c)] = c % 2 ? '0' : '1'; // row 1: every other module
    }
    for (int r = 0; r < n; ++r)
        bits[std::size_t(r * n + n - 1)] = '1'; // the last column: all dark
    Json code =
        parsed(R"({"t":"qr","x":0,"y":0,"size":33,"n":25,"quiet":4,"dark":"#000000","light":"#FFFFFF"})");
    code["bits"] = bits;
    // Drawn over black: the light colour fills the whole square, quiet zone included.
    Json ops = Json::array({parsed(R"({"t":"rect","x":-1,"y":-1,"w":40,"h":40,"fill":"#000000"})"), code});
    const QImage image = cardRaster(cardOf(35, 35, ops), {}, 2.6);
    ASSERT_EQ(image.size(), QSize(91, 91));

    // The scan stops at column 86, where the code's light square ends; the black ground beyond it
    // would otherwise count as dark modules.
    const auto darkColumns = [&](int y) {
        std::vector<int> columns;
        for (int x = 0; x < 86; ++x)
            if (at(image, x, y) == kBlack)
                columns.push_back(x);
        return columns;
    };
    // Row 0 of the code is pixels 10 … 12: one unbroken run from pixel 10 to 74.
    for (const int y : {10, 11, 12}) {
        const std::vector<int> columns = darkColumns(y);
        // The size is checked with ASSERT, so front and back are not called on an empty list. 65
        // columns between 10 and 74 leave no room for a gap.
        ASSERT_EQ(columns.size(), 65u) << y;
        EXPECT_EQ(columns.front(), 10);
        EXPECT_EQ(columns.back(), 74);
    }
    EXPECT_TRUE(darkColumns(9).empty());
    // Row 1 (pixels 13 … 15): modules 0, 2, 4 … at [10, 13), [16, 18), [21, 23), … and the last column.
    const std::vector<int> row1 = darkColumns(14);
    EXPECT_EQ(std::vector<int>(row1.begin(), row1.begin() + 7),
              (std::vector<int>{10, 11, 12, 16, 17, 21, 22}));
    EXPECT_EQ(at(image, 13, 14), kWhite);
    EXPECT_EQ(at(image, 15, 14), kWhite);
    EXPECT_EQ(at(image, 18, 14), kWhite);
    // The last column [73, 75) runs unbroken from the top of row 0 to the bottom of row 24 (pixel 74).
    for (int y = 10; y < 75; ++y)
        ASSERT_EQ(at(image, 73, y), kBlack) << y;
    EXPECT_EQ(at(image, 73, 75), kWhite);
    EXPECT_EQ(at(image, 75, 40), kWhite);
    // The light square reaches round(33 × 2.6) = 86; the black ground shows past it.
    EXPECT_EQ(at(image, 85, 85), kWhite);
    EXPECT_EQ(at(image, 86, 86), kBlack);
    // The quiet zone is painted in the light colour over the black ground and is not left
    // transparent.
    EXPECT_EQ(at(image, 0, 0), kWhite);
}

TEST(CardRasterTest, CodesWithShortOrOverclaimedBitsDrawOnlyWhatTheyHold) {
    Json code = parsed(R"({"t":"qr","x":0,"y":0,"size":10,"quiet":0,"dark":"#000000","light":"#FFFFFF"})");
    // The claimed size is far beyond the four modules given. n × n would be 1e30, so the work has
    // to follow the characters that exist, and modules of 10 / 1e15 mm are too small to cover a
    // pixel, which leaves the light square.
    code["n"] = 1e15;
    code["bits"] = "1111";
    const QImage image = cardRaster(cardOf(10, 10, Json::array({code})), {}, 1);
    EXPECT_EQ(countOf(image, kWhite), 100);
    code["n"] = 2;
    code["bits"] = "10"; // only the first row is given
    const QImage half = cardRaster(cardOf(10, 10, Json::array({code})), {}, 1);
    // Two modules over 10 pixels are 5 pixels each, so the single dark one covers 25. The second
    // row has no characters and stays light.
    EXPECT_EQ(countOf(half, kBlack), 25);
    EXPECT_EQ(at(half, 0, 0), kBlack);
    EXPECT_EQ(at(half, 5, 0), kWhite);
}

TEST(CardRasterTest, UnknownStepsAndUnreadableNumbersDrawNothingOrZero) {
    Json ops = parsed(R"([{"t":"sparkle","x":0,"y":0,"w":10,"h":10,"fill":"#000000"}, 7, null, "rect",
        {"x":0,"y":0,"w":10,"h":10,"fill":"#000000"},
        {"t":"rect","x":"one","y":3,"w":2,"h":2,"fill":"#FF0000"},
        {"t":"rect","x":5,"w":2,"h":2,"fill":"#00FF00","opacity":"half"}])");
    // JSON text has no way to write NaN, so it is set afterwards. Index 6 is the green rectangle,
    // which has no "y" in the text.
    ops[6]["y"] = std::numeric_limits<double>::quiet_NaN();
    const QImage image = cardRaster(cardOf(10, 10, ops), {}, 1);
    // The unreadable x counts as 0, so the red square covers columns 0 and 1 in rows 3 and 4.
    EXPECT_EQ(countOf(image, kRed), 4);
    EXPECT_EQ(at(image, 1, 4), kRed);
    // NaN for y counts as 0 too, and the opacity given as a word leaves the fill at full strength.
    EXPECT_EQ(countOf(image, Rgb(0, 255, 0)), 4);
    EXPECT_EQ(at(image, 6, 1), Rgb(0, 255, 0));
    // Both squares take 8 of the 100 pixels. The rest is white, so the unknown step, the one
    // without "t" and the entries that are no objects drew nothing.
    EXPECT_EQ(countOf(image, kWhite), 92);
    // A document that is no object draws a white pixel.
    EXPECT_EQ(countOf(cardRaster(parsed("[1, 2]"), {}, 3), kWhite), 1);
}

TEST(CardRasterTest, HugeCoordinatesAndManyStepsStayCheap) {
    const CardImages images = {{"red", filled(2, 2, qRgb(255, 0, 0))}};
    Json ops = Json::array();
    // Each of these would cover millions of millions of pixels if it were not cut to the image.
    ops.push_back(
        parsed(R"({"t":"rect","x":-1e300,"y":-1e300,"w":1e301,"h":1e301,"r":1e300,"fill":"#000000"})"));
    ops.push_back(parsed(R"({"t":"rect","x":-1e300,"y":-1e300,"w":1e301,"h":1e301,"stroke":"#000000",
        "sw":1e300})"));
    ops.push_back(parsed(R"({"t":"rect","x":-1e9,"y":-1e9,"w":2e9,"h":2e9,"rot":10,"fill":"#000000"})"));
    ops.push_back(parsed(R"({"t":"circle","cx":5,"cy":5,"r":1e300,"fill":"#000000"})"));
    ops.push_back(
        parsed(R"({"t":"pattern","kind":"grain","x":-1e300,"y":0,"w":1e301,"h":1e300,"colour":"#000000",
        "scale":1e-300})"));
    ops.push_back(parsed(R"({"t":"text","x":0,"y":0,"w":1e300,"h":1e300,"size":1e300,"colour":"#000000",
        "fit":["a","b"]})"));
    ops.push_back(parsed(R"({"t":"qr","x":-1e300,"y":-1e300,"size":1e301,"n":1e9,"quiet":4,"bits":"1",
        "dark":"#000000","light":"#000000"})"));
    ops.push_back(parsed(R"({"t":"img","src":"nothing","x":-1e300,"y":-1e300,"w":1e301,"h":1e301,
        "frame":"#000000","fw":1e300})"));
    ops.push_back(parsed(R"({"t":"clip","cx":5,"cy":5,"r":1e300})"));
    // A picture whose box is far larger than the image: the visible corner of its red top-left quarter.
    ops.push_back(parsed(R"({"t":"img","src":"red","x":0,"y":0,"w":1e9,"h":1e9})"));
    QElapsedTimer timer;
    timer.start();
    const QImage huge = cardRaster(cardOf(10, 10, ops), images, 10);
    // The elapsed time is in milliseconds. The limit is generous for a 100 × 100 image, yet out of
    // reach if a step were to visit its full size in pixels.
    EXPECT_LT(timer.elapsed(), 2000);
    // The picture is the last step that paints, and its top-left quarter alone is far larger than
    // the card, so red everywhere shows that the steps before it neither stopped the drawing nor
    // were painted over it. The huge round clip whitens nothing.
    EXPECT_EQ(countOf(huge, kRed), 100 * 100);

    // 100,000 steps, each a 1 mm square of a 10 × 10 grid, the last one green.
    Json many = Json::array();
    // The 100 cells of the grid are painted 1000 times over. The last step has i 99,999, which
    // gives x 9 and y 9, the bottom right cell.
    for (int i = 0; i < 100'000; ++i)
        many.push_back(Json{{"t", "rect"},
                            {"x", i % 10},
                            {"y", (i / 10) % 10},
                            {"w", 1},
                            {"h", 1},
                            {"fill", i == 99'999 ? "#00FF00" : "#000000"}});
    // Restarting leaves the first drawing and the building of the steps out of this measurement.
    timer.restart();
    const QImage image = cardRaster(cardOf(10, 10, many), {}, 10);
    EXPECT_LT(timer.elapsed(), 5000);
    // One green cell of 10 × 10 pixels on top of black proves that the steps are drawn in order
    // and that the last one is not dropped.
    EXPECT_EQ(countOf(image, Rgb(0, 255, 0)), 100);
    EXPECT_EQ(at(image, 95, 95), Rgb(0, 255, 0));
    EXPECT_EQ(countOf(image, kBlack), 100 * 100 - 100);
}

} // namespace
} // namespace harlune::testing::card_raster_test
