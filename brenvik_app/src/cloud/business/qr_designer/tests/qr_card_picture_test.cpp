// The card renderer: reviewed pictures of each step kind, and the pixels that matter (alpha, opacity,
// gradients, clips, whole-pixel code modules), the grain's speck counts, text fitting and malformed
// documents.
#include "brenvik_app/src/cloud/business/qr_designer/qr_card_picture.h"
#include "brenvik_app/src/cloud/business/qr_designer/qr_card_text.h"
#include "brenvik_app/src/cloud/business/qr_designer/tests/qr_card_fixture.h"

#include <QElapsedTimer>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace brenvik::testing::qr_card_picture_test {
namespace {

using namespace brenvik::testing::qr_card;

// A rgba colour as 0xAARRGGBB, as QImage::pixel gives it.
QRgb argb(int r, int g, int b, int a = 255) {
    return qRgba(r, g, b, a);
}

// The fill may be a colour string or a gradient object, which is why it is taken as JSON.
Json rect(double x, double y, double w, double h, Json fill) {
    return {{"t", "rect"}, {"x", x}, {"y", y}, {"w", w}, {"h", h}, {"fill", std::move(fill)}};
}

Json gradient(double angle, const char* from = "#FF0000", const char* to = "#0000FF") {
    return {{"type", "linear"}, {"stops", {from, to}}, {"angle", angle}};
}

// The box is 40 by 30 mm, the size of the cards in the pattern pictures. Tests that need another
// area overwrite the keys afterwards.
Json pattern(const char* kind, double scale) {
    return {{"t", "pattern"}, {"kind", kind}, {"x", 0},         {"y", 0},
            {"w", 40},        {"h", 30},      {"scale", scale}, {"colour", "#1E5AA8"}};
}

// Twice as wide as high, so a square box filled by it can show only half of its width.
QImage squarePicture() {
    // Four coloured quarters, so a cover crop shows which part stays.
    QImage image(40, 20, QImage::Format_ARGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y,
                           x < 20 ? (y < 10 ? 0xFFE53935 : 0xFF43A047) : (y < 10 ? 0xFF1E88E5 : 0xFFFDD835));
    return image;
}

std::shared_ptr<const QrCardImages> pictures() {
    // The key must equal the src in image(). Every call returns a new object, which the repaint
    // test uses to stand for changed pictures.
    return std::make_shared<const QrCardImages>(QrCardImages{{QStringLiteral("photo"), squarePicture()}});
}

Json image(const char* clip, bool frame = false) {
    Json step = {{"t", "img"}, {"x", 5},         {"y", 5},       {"w", 20},
                 {"h", 20},    {"src", "photo"}, {"clip", clip}, {"r", 3}};
    // Without a frame both keys are absent, not empty, so the two forms of the step are covered
    // separately.
    if (frame) {
        step["frame"] = "#222222";
        step["fw"] = 1.5;
    }
    return step;
}

Json text(const char* words, Json extra = Json::object()) {
    Json step = {{"t", "text"}, {"text", words}, {"x", 2},    {"y", 2},
                 {"w", 56},     {"h", 16},       {"size", 5}, {"colour", "#202124"}};
    // Keys in extra replace the defaults above or are added to them: {"size", 10} overrides the 5.
    for (auto& [key, value] : extra.items())
        step[key] = value;
    return step;
}

// The name is used for the stored PNG and for the GoogleTest parameter, so it must be unique and
// consist of letters, digits and underscores. The document is a function so that it is built when
// the test runs, not while tests are being registered.
struct GoldenCase {
    std::string name;
    std::function<std::shared_ptr<const Json>()> doc;
    int width = 120;
    bool bleed = false;
};

const std::vector<GoldenCase>& goldenCases() {
    // Built once on the first call and kept for the whole run, so the references that goldenCase()
    // hands out stay valid.
    static const std::vector<GoldenCase> cases = {
        {"clip_persists",
         [] {
             // The clip comes first and the two rectangles after it. The second lies over the left
             // half of the first, so it shows if the clip was lost after one step.
             return card(40, 30,
                         {{{"t", "clip"}, {"cx", 20}, {"cy", 15}, {"r", 12}},
                          rect(0, 0, 40, 30, "#2E7D32"),
                          rect(0, 0, 20, 30, "#FBC02D")});
         }},
        {"colours_eight_digits",
         [] {
             // In order: an opaque white ground, a half-transparent red, a fully transparent
             // colour, a step without a fill, and a colour without its hash sign.
             return card(40, 10,
                         {rect(0, 0, 40, 10, "#FFFFFF"),
                          rect(0, 0, 10, 10, "#FF000080"),
                          rect(10, 0, 10, 10, "#00000000"),
                          {{"t", "rect"}, {"x", 20}, {"y", 0}, {"w", 10}, {"h", 10}},
                          rect(30, 0, 10, 10, "00ff00")});
         }},
        {"gradient_0", [] { return card(30, 20, {rect(0, 0, 30, 20, gradient(0))}); }, 60},
        {"gradient_90", [] { return card(30, 20, {rect(0, 0, 30, 20, gradient(90))}); }, 60},
        {"gradient_180", [] { return card(30, 20, {rect(0, 0, 30, 20, gradient(180))}); }, 60},
        {"docket_notch_perf",
         [] {
             // The three docket cards have the same outline and differ in notch and perf, so each
             // combination gets its own picture. The notch is a height on the card, not within the
             // docket: with y 4 and notch 12 it lies at 12 mm, not 16.
             return card(50, 30,
                         {rect(0, 0, 50, 30, "#37474F"),
                          {{"t", "docket"},
                           {"x", 5},
                           {"y", 4},
                           {"w", 40},
                           {"h", 22},
                           {"r", 2},
                           {"fill", "#FFF8E1"},
                           {"stroke", "#8D6E63"},
                           {"sw", 0.4},
                           {"notch", 12},
                           {"nr", 2},
                           {"perf", "#8D6E63"}}});
         }},
        {"docket_notch_only",
         [] {
             return card(50, 30,
                         {rect(0, 0, 50, 30, "#37474F"),
                          {{"t", "docket"},
                           {"x", 5},
                           {"y", 4},
                           {"w", 40},
                           {"h", 22},
                           {"r", 2},
                           {"fill", "#FFF8E1"},
                           {"notch", 12},
                           {"nr", 2}}});
         }},
        {"docket_perf_only",
         [] {
             // A perforation without a notch height has no place to go; nr is set so that its
             // absence cannot be the cause.
             return card(50, 30,
                         {rect(0, 0, 50, 30, "#37474F"),
                          {{"t", "docket"},
                           {"x", 5},
                           {"y", 4},
                           {"w", 40},
                           {"h", 22},
                           {"r", 2},
                           {"fill", "#FFF8E1"},
                           {"perf", "#8D6E63"},
                           {"nr", 2}}});
         }},
        {"pattern_stripes", [] { return card(40, 30, {pattern("stripes", 2)}); }},
        {"pattern_hazard", [] { return card(40, 30, {pattern("hazard", 2)}); }},
        {"pattern_gingham", [] { return card(40, 30, {pattern("gingham", 3)}); }},
        {"pattern_dots", [] { return card(40, 30, {pattern("dots", 3)}); }},
        {"pattern_halftone", [] { return card(40, 30, {pattern("halftone", 3)}); }},
        {"pattern_grain", [] { return card(40, 30, {pattern("grain", 1)}); }},
        {"text_fitted_six",
         [] {
             // One line at size 10 is much too long for 56 mm, so this shows the smallest size
             // with the ending cut off.
             return card(60, 20,
                         {rect(0, 0, 60, 20, "#FFFFFF"),
                          text("A long line of words that never fits", {{"max", 10}, {"size", 10}})});
         },
         180},
        {"text_alignments",
         [] {
             Json ops = {rect(0, 0, 60, 30, "#FFFFFF")};
             const char* aligns[] = {"left", "centre", "right"};
             // The boxes start at 2, 11 and 20 mm and are 8 mm high, so they do not overlap and
             // the last one ends at 28 of 30 mm.
             for (int i = 0; i < 3; ++i)
                 ops.push_back({{"t", "text"},
                                {"text", "Menu"},
                                {"x", 2},
                                {"y", 2 + 9 * i},
                                {"w", 56},
                                {"h", 8},
                                {"size", 5},
                                {"align", aligns[i]},
                                {"colour", "#0D47A1"},
                                {"weight", 700}});
             return card(60, 30, ops);
         },
         180},
        {"text_runs_rtl",
         [] {
             // Two runs in right-to-left order with a colour each, so swapped runs can be seen in
             // the picture. The font is given as one comma-separated string.
             return card(60, 20,
                         {rect(0, 0, 60, 20, "#FFFFFF"),
                          {{"t", "runs"},
                           {"x", 2},
                           {"y", 2},
                           {"w", 56},
                           {"h", 16},
                           {"size", 6},
                           {"rtl", true},
                           {"font", "Fraunces, Georgia, serif"},
                           {"italic", true},
                           {"runs",
                            {{{"text", "\u0645\u06cc\u0632 "}, {"colour", "#C62828"}},
                             {{"text", "\u06f7"}, {"colour", "#1565C0"}}}}}});
         },
         180},
        {"bleed_off",
         [] {
             // The same document as the next case; only the flag and the width differ. 60 pixels
             // for 30 mm and 72 for 36 mm are both 2 pixels a millimetre, so the pictures can be
             // compared directly.
             return card(30, 20, {rect(-3, -3, 36, 26, "#FFB300"), rect(0, 0, 30, 20, "#5D4037")}, 3);
         },
         60},
        {"bleed_on",
         [] {
             return card(30, 20, {rect(-3, -3, 36, 26, "#FFB300"), rect(0, 0, 30, 20, "#5D4037")}, 3);
         },
         72, true},
        {"rotation",
         [] {
             // The turned rectangle is drawn over an upright white ground, which shows that the
             // rotation applies to its own step.
             Json turned = rect(10, 10, 20, 10, "#6A1B9A");
             turned["rot"] = 30;
             return card(40, 30, {rect(0, 0, 40, 30, "#FFFFFF"), turned});
         }},
        {"img_cover", [] { return card(30, 30, {image("rect")}); }, 90},
        {"img_circle", [] { return card(30, 30, {image("circle")}); }, 90},
        {"img_arch", [] { return card(30, 30, {image("arch")}); }, 90},
        {"img_frame", [] { return card(30, 30, {image("rect", true)}); }, 90},
        {"img_missing",
         [] {
             // The address is not among the pictures passed in, so this records what is drawn,
             // frame included, when an image is not there.
             Json missing = image("rect", true);
             missing["src"] = "https://studio.example/none.png";
             return card(30, 30, {missing});
         },
         90},
    };
    return cases;
}

class QrCardPictureGolden : public ::testing::TestWithParam<GoldenCase> {};

// Runs once for each entry of goldenCases(). A new entry needs a stored picture first, or it fails
// with a message that there is none.
TEST_P(QrCardPictureGolden, DrawsAsReviewed) {
    const GoldenCase& c = GetParam();
    EXPECT_TRUE(
        matchesGolden(drawCard(c.doc(), c.width, c.bleed, pictures()), QString::fromStdString(c.name)));
}

INSTANTIATE_TEST_SUITE_P(QrCardPicture, QrCardPictureGolden, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& param) { return param.param.name; });

// Lets other tests probe single pixels of a golden document without repeating it. A misspelt name
// throws, which fails the test at once.
const GoldenCase& goldenCase(const std::string& name) {
    for (const GoldenCase& c : goldenCases())
        if (c.name == name)
            return c;
    throw std::invalid_argument(name);
}

QImage drawGolden(const std::string& name) {
    const GoldenCase& c = goldenCase(name);
    return drawCard(c.doc(), c.width, c.bleed, pictures());
}

TEST(QrCardPicture, ColourDigitsGiveAlphaLastAndBlackWhenUnreadable) {
    struct Case {
        Json value;
        QColor expected;
    };
    // Hash signs are dropped wherever they stand, so "##12#3456" reads as 123456. "#FFF" is not
    // expanded but read as the number 000FFF, giving 0, 15, 255. Alpha is taken from eight digits;
    // with ten, the last six count and the colour is opaque. Signs, spaces and a 0x prefix make
    // the text unreadable, which gives black.
    const std::vector<Case> cases = {{"#FF000080", QColor(255, 0, 0, 128)},
                                     {"#00000000", QColor(0, 0, 0, 0)},
                                     {"#1e88e5", QColor(0x1E, 0x88, 0xE5)},
                                     {"1E88E5", QColor(0x1E, 0x88, 0xE5)},
                                     {"##12#3456", QColor(0x12, 0x34, 0x56)},
                                     {"#FFF", QColor(0, 0x0F, 0xFF)},
                                     {"#0A0B0C0D0E", QColor(0x0C, 0x0D, 0x0E)},
                                     {"not a colour", QColor(0, 0, 0)},
                                     {Json(), QColor(0, 0, 0)},
                                     {"#-1", QColor(0, 0, 0)},
                                     {"# FF0000", QColor(0, 0, 0)},
                                     {"#0x12", QColor(0, 0, 0)}};
    for (const Case& c : cases)
        EXPECT_EQ(QrCardPicture::colour(c.value), c.expected) << c.value.dump();
}

// Whole numbers and fractions both come back as double, and null counts as absent. A string, a
// boolean or a NaN throws, even though a default was given.
TEST(QrCardPicture, NumbersOfAnyTypeDefaultWhenAbsentAndRefuseTheRest) {
    const Json map = {{"i", 3}, {"d", 2.5}, {"n", nullptr}, {"s", "4"}, {"b", true}};
    EXPECT_EQ(QrCardPicture::numberOf(map, "i", 0), 3.0);
    EXPECT_EQ(QrCardPicture::numberOf(map, "d", 0), 2.5);
    EXPECT_EQ(QrCardPicture::numberOf(map, "n", 7), 7.0);
    EXPECT_EQ(QrCardPicture::numberOf(map, "absent", 9), 9.0);
    EXPECT_THROW(QrCardPicture::numberOf(map, "s", 0), QrCardDrawError);
    EXPECT_THROW(QrCardPicture::numberOf(map, "b", 0), QrCardDrawError);
    EXPECT_THROW(QrCardPicture::numberOf(Json{{"x", std::numeric_limits<double>::quiet_NaN()}}, "x", 0),
                 QrCardDrawError);
}

// Drawn at one pixel a millimetre, so x 5, 15, 25 and 35 are the middles of the three rectangles
// and of the empty strip after them.
TEST(QrCardPicture, EightDigitColoursAndAbsentFillPaintTheirAlpha) {
    const QImage image = drawCard(card(40, 10,
                                       {rect(0, 0, 10, 10, "#FF000080"),
                                        rect(10, 0, 10, 10, "#00000000"),
                                        {{"t", "rect"}, {"x", 20}, {"y", 0}, {"w", 10}, {"h", 10}}}),
                                  40);
    EXPECT_EQ(image.pixel(5, 5), argb(255, 0, 0, 128));
    EXPECT_EQ(qAlpha(image.pixel(15, 5)), 0);
    EXPECT_EQ(image.pixel(25, 5), argb(0, 0, 0));
    EXPECT_EQ(qAlpha(image.pixel(35, 5)), 0) << "nothing drew there";
}

TEST(QrCardPicture, OpacityHalvesPlainColoursButNotGradients) {
    Json plain = rect(0, 0, 10, 10, "#1565C0");
    plain["opacity"] = 0.5;
    // Both stops have the same colour, so the gradient is flat and the pixel can be compared
    // exactly.
    Json shaded = rect(10, 0, 10, 10, gradient(90, "#1565C0", "#1565C0"));
    shaded["opacity"] = 0.5;
    const QImage image = drawCard(card(20, 10, {plain, shaded}), 20);
    // Stored premultiplied, a half-transparent colour reads back within one step of itself.
    const QRgb half = image.pixel(5, 5);
    EXPECT_EQ(qAlpha(half), 128);
    // Red 21 at alpha 128 is stored as 21 · 128 / 255 = 10.5, rounded to 11, and reads back as
    // 21.9; hence the tolerance of one.
    EXPECT_NEAR(qRed(half), 0x15, 1);
    EXPECT_NEAR(qGreen(half), 0x65, 1);
    EXPECT_NEAR(qBlue(half), 0xC0, 1);
    // Still fully opaque: the opacity of the step has no effect on a gradient fill.
    EXPECT_EQ(image.pixel(15, 5), argb(0x15, 0x65, 0xC0));
}

TEST(QrCardPicture, GradientAnglesRunFromTheFirstStop) {
    struct Case {
        double angle;
        QPoint first;
        QPoint second;
    };
    // 30 by 20 mm drawn 60 by 40 pixels: 0 runs bottom to top, 90 left to right, 180 top to bottom.
    for (const Case& c :
         {Case{0, {30, 39}, {30, 0}}, Case{90, {0, 20}, {59, 20}}, Case{180, {30, 0}, {30, 39}}}) {
        const QImage image = drawCard(card(30, 20, {rect(0, 0, 30, 20, gradient(c.angle))}), 60);
        const QRgb first = image.pixel(c.first);
        const QRgb second = image.pixel(c.second);
        // The end pixels are sampled at their centres, half a pixel into the gradient, so the pure
        // stop colour is not reached: over 40 rows red is about 252 at the first one.
        EXPECT_GT(qRed(first), 240) << c.angle;
        EXPECT_LT(qBlue(first), 15) << c.angle;
        EXPECT_GT(qBlue(second), 240) << c.angle;
        EXPECT_LT(qRed(second), 15) << c.angle;
    }
}

TEST(QrCardPicture, GradientWithoutTwoStopsIsRefused) {
    // One stop, three stops, and a string in place of the list. Anything but two stops must throw,
    // not fall back to a plain colour.
    for (const Json& stops :
         {Json::array({"#000000"}), Json::array({"#000000", "#111111", "#222222"}), Json("#000")}) {
        const auto doc = card(10, 10, {rect(0, 0, 10, 10, {{"type", "linear"}, {"stops", stops}})});
        EXPECT_THROW(drawCard(doc, 10), QrCardDrawError) << stops.dump();
    }
}

TEST(QrCardPicture, ClipCircleHoldsForEveryLaterStep) {
    // The point (30, 10) is 46 pixels from the centre and outside the circle, though not in a
    // corner. (90, 45) shows the first rectangle, and (40, 45) the second one over it.
    const QImage image = drawGolden("clip_persists");
    // 40 by 30 mm at 3 pixels a millimetre; the circle has centre (60, 45) and radius 36.
    for (const QPoint corner : {QPoint(0, 0), QPoint(119, 0), QPoint(0, 89), QPoint(119, 89), QPoint(30, 10)})
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
    // The right half is covered by the first rectangle alone, so its colour must be unchanged
    // there.
    EXPECT_EQ(image.pixel(90, 45), argb(0x2E, 0x7D, 0x32));
    EXPECT_EQ(image.pixel(40, 45), argb(0xFB, 0xC0, 0x2D));
    EXPECT_EQ(qAlpha(image.pixel(20, 45)), 0) << "the later rect is cut by the circle too";
}

TEST(QrCardPicture, BleedIsCutAtTheTrimUnlessDrawn) {
    const QImage off = drawGolden("bleed_off");
    EXPECT_EQ(off.size(), QSize(60, 40));
    // With the bleed off, pixel (0, 0) already belongs to the card face; the larger rectangle
    // behind it must not show.
    EXPECT_EQ(off.pixel(0, 0), argb(0x5D, 0x40, 0x37));
    const QImage on = drawGolden("bleed_on");
    // (30 + 6) by (20 + 6) mm at 2 pixels a millimetre: 6 pixels of bleed on every side.
    EXPECT_EQ(on.size(), QSize(72, 52));
    EXPECT_EQ(on.pixel(2, 2), argb(0xFF, 0xB3, 0x00));
    // The face starts at pixel 6 and ends before 66 across and 46 down, so (7, 7) and (65, 45) are
    // just inside opposite corners, while (2, 2) and (69, 49) are in the bleed.
    EXPECT_EQ(on.pixel(7, 7), argb(0x5D, 0x40, 0x37));
    EXPECT_EQ(on.pixel(65, 45), argb(0x5D, 0x40, 0x37));
    EXPECT_EQ(on.pixel(69, 49), argb(0xFF, 0xB3, 0x00));
}

TEST(QrCardPicture, DocketNotchesOnlyWithNotchAndPerforationOnlyWithBoth) {
    // 50 by 30 mm at 2.4 pixels a millimetre; notch discs at (5, 12) and (45, 12) mm, dashes along y = 12.
    const auto at = [](double x, double y) { return QPoint(int(x * 2.4), int(y * 2.4)); };
    const QImage both = drawGolden("docket_notch_perf");
    const QImage notchOnly = drawGolden("docket_notch_only");
    const QImage perfOnly = drawGolden("docket_perf_only");
    // The disc is painted white; it does not let the dark ground show through. The samples are 0.2
    // mm inside the docket's left and right edges, within the radius of 2 mm.
    EXPECT_EQ(both.pixel(at(5.2, 12)), argb(255, 255, 255));
    EXPECT_EQ(notchOnly.pixel(at(44.8, 12)), argb(255, 255, 255));
    EXPECT_NE(perfOnly.pixel(at(5.2, 12)), argb(255, 255, 255));
    // The first dash starts at 5 + 1.6·2 = 8.2 mm and is 1 mm long.
    EXPECT_NE(both.pixel(at(8.7, 12)), argb(0xFF, 0xF8, 0xE1));
    EXPECT_EQ(notchOnly.pixel(at(8.7, 12)), argb(0xFF, 0xF8, 0xE1));
    EXPECT_EQ(perfOnly.pixel(at(8.7, 12)), argb(0xFF, 0xF8, 0xE1));
}

TEST(QrCardPicture, GrainDrawsItsCappedCountOfSpecks) {
    struct Case {
        double w;
        double h;
        double scale;
        int specks;
    };
    // The counts fit the area divided by 30 times the squared scale: 1200 / 30 = 40, and 10000 /
    // (30 · 0.0625) = 5333. For 400 by 300 mm this would be 64000, so the cap of 60000 applies. A
    // scale of 0.1 gives the same count as 0.25, which is the smallest one used.
    for (const Case& c : {Case{400, 300, 0.25, 60000}, Case{100, 100, 0.25, 5333}, Case{100, 100, 0.1, 5333},
                          Case{40, 30, 1, 40}}) {
        Json grain = pattern("grain", c.scale);
        grain["w"] = c.w;
        grain["h"] = c.h;
        // Counting the calls is exact, whereas specks that overlap or fall between pixels could
        // not be counted in an image.
        CountingCanvas canvas(QSize(400, 300));
        QPainter painter(&canvas);
        QrCardPicture(card(c.w, c.h, {grain}), nullptr, false).draw(painter, QSizeF(400, 300));
        painter.end();
        EXPECT_EQ(canvas.counts().rects, c.specks) << c.w << "x" << c.h << " at " << c.scale;
    }
}

TEST(QrCardPicture, GrainIsTheSameOnEveryDraw) {
    // QImage equality compares the pixels. If the specks moved between draws, the stored grain
    // picture could never match.
    EXPECT_EQ(drawGolden("pattern_grain"), drawGolden("pattern_grain"));
}

// Each module is 0.5 mm and the quiet zone takes 4 on either side, so n = 21 gives a step of 0.5 ·
// 29 = 14.5 mm whose first module starts 2 mm in. The bits run row by row.
Json qrStep(int n, const QString& bits, double x = 0) {
    return {{"t", "qr"},
            {"x", x},
            {"y", 0},
            {"size", 0.5 * (n + 8)},
            {"n", n},
            {"quiet", 4},
            {"bits", bits.toStdString()},
            {"light", "#FFFFFF"},
            {"dark", "#000000"}};
}

TEST(QrCardPicture, CodeModulesLandOnSnappedWholePixels) {
    // 25.4 mm drawn 300 pixels wide: k = 300/25.4. Row 0 alternates dark and light modules.
    const int n = 21;
    QString bits(n * n, QLatin1Char('0'));
    // Only the first n characters are touched, which are row 0; the other rows stay light.
    for (int j = 0; j < n; j += 2)
        bits[j] = QLatin1Char('1');
    const QImage image = drawCard(card(25.4, 25.4, {qrStep(n, bits)}), 300);
    const int y = 26;
    // Module edges are rounded one by one: 2, 2.5, 3 and 3.5 mm fall on 23.6, 29.5, 35.4 and 41.3
    // pixels, so on 24, 30, 35 and 41. The modules are therefore 6, 5 and 6 pixels wide, with no
    // grey pixel between them. Row 26 is inside row 0, which covers 24 to 29.
    const std::vector<std::pair<int, bool>> edges = {{23, false}, {24, true}, {29, true}, {30, false},
                                                     {34, false}, {35, true}, {40, true}, {41, false}};
    for (const auto& [x, dark] : edges)
        EXPECT_EQ(image.pixel(x, y), dark ? argb(0, 0, 0) : argb(255, 255, 255)) << "pixel " << x;
}

TEST(QrCardPicture, AllDarkCodeHasNoGapOrGreyAtAnyScale) {
    const int n = 25;
    const QString bits(n * n, QLatin1Char('1'));
    // These widths give fractional module sizes, from 1.9 pixels at 97 to 19.7 at 1000, so a seam
    // between neighbouring modules would appear if they were not snapped to shared edges.
    for (const int width : {97, 300, 311, 1000}) {
        const QImage image = drawCard(card(25.4, 25.4, {qrStep(n, bits, 1.3)}), width);
        const double k = width / 25.4;
        const auto px = [k](double mm) { return static_cast<int>(std::lround(mm * k)); };
        // The modules fill exactly the snapped square, the quiet zone around it stays white.
        const QRect modules(QPoint(px(1.3 + 2), px(2)),
                            QPoint(px(1.3 + 2 + n * 0.5) - 1, px(2 + n * 0.5) - 1));
        // Two pixels more on each side also catch a module that spills out. The quiet zone is 2
        // mm, which is 7.6 pixels at the smallest width, so the ring stays inside it.
        const QRect ring = modules.adjusted(-2, -2, 2, 2);
        // Counts the wrong pixels first and reports once, as one message for each pixel could fill
        // the log.
        int wrong = 0;
        for (int y = ring.top(); y <= ring.bottom(); ++y)
            for (int x = ring.left(); x <= ring.right(); ++x)
                if (image.pixel(x, y) != (modules.contains(x, y) ? argb(0, 0, 0) : argb(255, 255, 255)))
                    ++wrong;
        EXPECT_EQ(wrong, 0) << "at " << width << " pixels";
    }
}

TEST(QrCardPicture, CodeWithoutSizeOrEnoughBitsIsRefused) {
    // 21 · 21 = 441 bits are needed. The module count and the quiet zone have no default, and a
    // string that is one bit short is refused as well.
    Json noN = qrStep(21, QString(441, QLatin1Char('0')));
    noN.erase("n");
    Json noQuiet = qrStep(21, QString(441, QLatin1Char('0')));
    noQuiet.erase("quiet");
    const Json shortBits = qrStep(21, QString(440, QLatin1Char('0')));
    for (const Json& step : {noN, noQuiet, shortBits})
        EXPECT_THROW(drawCard(card(25.4, 25.4, {step}), 100), QrCardDrawError) << step.dump();
}

TEST(QrCardPicture, TextShrinksBySixPercentDownToItsSmallestSize) {
    // The sizes are 10, 9.4, 8.84 and so on. The ninth is 10 · 0.94^8 = 6.1; the next would be
    // 5.7, below the smallest size, so 6 itself is tried as the tenth. Only when that fails too is
    // the text cut.
    const QrCardText never(text("A long line of words that never fits", {{"max", 10}, {"size", 10}}), false);
    ASSERT_EQ(never.triedSizes().size(), 10u);
    double expected = 10;
    for (std::size_t i = 0; i < 9; ++i, expected *= 0.94)
        EXPECT_NEAR(never.triedSizes()[i], expected, 1e-9) << i;
    EXPECT_EQ(never.triedSizes().back(), 6.0);
    EXPECT_TRUE(never.elided());
    // The text that is shown ends with an ellipsis in place of the part that did not fit.
    EXPECT_TRUE(never.shownText().endsWith(QStringLiteral("\u2026"))) << never.shownText().toStdString();
    EXPECT_EQ(never.lineCount(), 1);

    const QrCardText fits(text("Menu", {{"max", 10}}), false);
    // The search starts at max and not at the size of 5 from text(), and it stops at the first
    // size that fits.
    EXPECT_EQ(fits.triedSizes(), std::vector<double>{10});
    EXPECT_FALSE(fits.elided());
    EXPECT_EQ(fits.shownText(), QStringLiteral("Menu"));

    // A lower min allows more steps, and the same words now fit without being cut.
    const QrCardText smaller(text("A long line of words that never fits", {{"max", 10}, {"min", 2}}), false);
    EXPECT_GT(smaller.triedSizes().size(), 10u);
    EXPECT_FALSE(smaller.elided());
}

TEST(QrCardPicture, TextWrapsWithinItsLineLimit) {
    // There is no max here, so size is where the search starts. Two lines are enough at that size,
    // so nothing shrinks.
    const QrCardText two(text("Scan to order from your table", {{"lines", 2}, {"size", 4.5}}), false);
    EXPECT_EQ(two.lineCount(), 2);
    EXPECT_FALSE(two.elided());
    EXPECT_EQ(two.triedSizes(), std::vector<double>{4.5});
}

TEST(QrCardPicture, TextWeightsAndFamilies) {
    // A weight halfway between two steps goes to the lighter one, and values outside 100 to 900
    // are held at the ends.
    EXPECT_EQ(QrCardText::weightFor(650), QFont::DemiBold);
    EXPECT_EQ(QrCardText::weightFor(1200), QFont::Black);
    EXPECT_EQ(QrCardText::weightFor(50), QFont::Thin);
    EXPECT_EQ(QrCardText::weightFor(400), QFont::Normal);
    // The font may be a list or a comma-separated string with either kind of quotes. These cases
    // end at one of two families, and a step without a font gets Plex.
    EXPECT_EQ(QrCardText(text("x", {{"font", {"Fraunces", "Georgia", "serif"}}}), false).family(), "Georgia");
    EXPECT_EQ(QrCardText(text("x", {{"font", "\"Inter\",system-ui,sans-serif"}}), false).family(), "Plex");
    EXPECT_EQ(QrCardText(text("x", {{"font", "'Cormorant Garamond'"}}), false).family(), "Georgia");
    EXPECT_EQ(QrCardText(text("x"), false).family(), "Plex");
    EXPECT_EQ(QrCardText(text("x", {{"weight", 650}}), false).weight(), QFont::DemiBold);
}

// The painted columns of a single short line: where its ink starts and ends.
std::pair<int, int> inkColumns(const QImage& image, int top, int bottom) {
    // Starts with the ends crossed, so a picture without ink returns first greater than last and
    // callers can tell.
    int first = image.width();
    int last = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qRed(image.pixel(x, y)) < 200) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

TEST(QrCardPicture, ShortLineAlignsInTheFullBoxInEitherDirection) {
    // Left and right mean the sides of the box and do not swap when the text runs right to left,
    // so the same limits hold for both directions.
    for (const bool rtl : {false, true}) {
        for (const char* align : {"left", "right", "centre"}) {
            Json step = text("Menu", {{"align", align}, {"rtl", rtl}, {"x", 5}, {"w", 50}});
            // 60 mm at 4 pixels a millimetre: the box spans pixels 20 to 220.
            const auto [first, last] =
                inkColumns(drawCard(card(60, 20, {rect(0, 0, 60, 20, "#FFFFFF"), step}), 240), 0, 80);
            // Fails when nothing was painted, since the ends would then be crossed and the checks
            // below would compare meaningless columns.
            ASSERT_LT(first, last) << align;
            if (std::string(align) == "left")
                EXPECT_LE(first, 24) << "rtl " << rtl;
            else if (std::string(align) == "right")
                EXPECT_GE(last, 215) << "rtl " << rtl;
            else
                EXPECT_NEAR((first + last) / 2.0, 120, 3) << "rtl " << rtl;
        }
    }
}

TEST(QrCardPicture, MalformedDocumentsAreRefusedAndEarlierStepsStay) {
    // Fills the whole card and comes first in most of the cases, so its colour proves that drawing
    // got as far as the faulty step.
    const Json red = rect(0, 0, 10, 10, "#FF0000");
    // In the first case the braces hold a key and a value, so ops becomes an object and not a list
    // with one step. The const lookups in the loop need a document to have both "ops" and "w",
    // because reading an absent key of a const JSON object is undefined.
    const std::vector<std::pair<const char*, Json>> cases = {
        {"ops not a list", {{"w", 10}, {"h", 10}, {"ops", {{"t", "rect"}}}}},
        {"step not an object", {{"w", 10}, {"h", 10}, {"ops", {red, 5}}}},
        {"number as text", {{"w", 10}, {"h", 10}, {"ops", {red, {{"t", "rect"}, {"x", "1"}}}}}},
        {"runs not a list",
         {{"w", 10}, {"h", 10}, {"ops", {red, {{"t", "runs"}, {"runs", "x"}, {"w", 5}, {"h", 5}}}}}},
        {"run not an object",
         {{"w", 10}, {"h", 10}, {"ops", {red, {{"t", "runs"}, {"runs", {1}}, {"w", 5}, {"h", 5}}}}}},
        {"width as text", {{"w", "10"}, {"h", 10}, {"ops", Json::array()}}},
        {"nan size", {{"w", 10}, {"h", 10}, {"ops", {red, {{"t", "text"}, {"size", std::nan("")}}}}}},
    };
    for (const auto& [name, doc] : cases) {
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter canvas(&image);
        // Kept to show that draw() restores the painter's transform and clip even when it leaves
        // by an exception; a caller may go on painting with the same painter.
        const QTransform before = canvas.worldTransform();
        EXPECT_THROW(QrCardPicture(cardOf(doc), nullptr, false).draw(canvas, QSizeF(10, 10)), QrCardDrawError)
            << name;
        EXPECT_EQ(canvas.worldTransform(), before) << name;
        EXPECT_FALSE(canvas.hasClipping()) << name;
        canvas.end();
        // Leaves out the documents that fail before any step is drawn: ops that is not a list, and
        // the width given as text.
        if (doc["ops"].is_array() && !doc["ops"].empty() && doc["w"].is_number()) {
            EXPECT_EQ(image.pixel(5, 5), argb(255, 0, 0)) << name << ": the step before the failure stays";
        }
    }
}

// An unknown step kind or pattern kind is skipped without an error, unlike a malformed value,
// which throws.
TEST(QrCardPicture, UnknownStepsAndPatternsDrawNothing) {
    const QImage image = drawCard(card(20, 10,
                                       {{{"t", "sparkle"}, {"x", 0}, {"w", 20}, {"h", 10}, {"fill", "#000"}},
                                        {{"t", "pattern"}, {"kind", "plaid"}, {"w", 20}, {"h", 10}}}),
                                  20);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0);
}

// The comparison goes by pointer, not by content, so it stays cheap for large documents. A caller
// that makes an equal copy pays for a repaint.
TEST(QrCardPicture, RepaintsOnlyForAnotherDocumentPicturesOrBleed) {
    const auto doc = card(10, 10, Json::array());
    const auto images = pictures();
    const QrCardPicture old(doc, images, false);
    EXPECT_FALSE(QrCardPicture(doc, images, false).shouldRepaint(old));
    EXPECT_TRUE(QrCardPicture(card(10, 10, Json::array()), images, false).shouldRepaint(old))
        << "equal content, new doc";
    EXPECT_TRUE(QrCardPicture(doc, pictures(), false).shouldRepaint(old));
    EXPECT_TRUE(QrCardPicture(doc, images, true).shouldRepaint(old));
}

TEST(QrCardPictureBadInput, HugeAndWildDocumentsAreDrawnOrRefusedQuickly) {
    // One timer covers all the parts below, so the limit of 20 seconds at the end is for their
    // sum.
    QElapsedTimer timer;
    timer.start();
    Json many = Json::array();
    // Alternates known and unknown steps, so that skipping the unknown ones is timed as well.
    for (int i = 0; i < 100000; ++i)
        many.push_back({{"t", i % 2 ? "rect" : "unknown"},
                        {"x", i % 50},
                        {"y", 0},
                        {"w", 1},
                        {"h", 1},
                        {"fill", "#123456"}});
    EXPECT_NO_THROW(drawCard(card(50, 10, many), 100));

    // A single word of a million letters has no place to break, which is the hard case for fitting
    // and wrapping.
    const std::string megabyte(1 << 20, 'w');
    Json huge = text("", {{"lines", 3}});
    huge["text"] = megabyte;
    const QImage drawn = drawCard(card(60, 20, {huge}), 120);
    EXPECT_GT(inkColumns(drawn, 0, drawn.height()).second, 0) << "the start of the text is shown";

    // Patterns and perforations over boxes far beyond the card draw only what can show.
    Json wide = pattern("dots", 0.25);
    // A million kilometres of dots at a fine scale could not be drawn one by one; the loops have
    // to be limited to the card's own area.
    wide["w"] = 1e9;
    wide["h"] = 1e9;
    Json stripes = pattern("stripes", 0.25);
    // Starts far to the left of the card and ends far to the right, so the visible part is in the
    // middle of the run and counting up from the start would take too long.
    stripes["x"] = -1e9;
    stripes["w"] = 2e9;
    Json docket = {{"t", "docket"}, {"x", -1e9}, {"w", 2e9},      {"h", 10},
                   {"notch", 5},    {"nr", 0.1}, {"perf", "#000"}};
    EXPECT_NO_THROW(drawCard(card(40, 30, {wide, stripes, docket}), 200));
    EXPECT_LT(timer.elapsed(), 20000);
}

TEST(QrCardPictureBadInput, AbsurdRasterSizesAreRefusedBeforeAllocating) {
    // Both sides too large, one side too large, and a width of zero. All must throw from the size
    // calculation, so that no memory is asked for.
    for (const auto& [w, h] : {std::pair{1e9, 1e9}, std::pair{1e9, 10.0}, std::pair{0.0, 10.0}}) {
        const QrCardPicture picture(card(w, h, Json::array()), nullptr, false);
        EXPECT_THROW(picture.pixelSize(), QrCardDrawError) << w << "x" << h;
        EXPECT_THROW(picture.toImage(), QrCardDrawError) << w << "x" << h;
    }
    // 500 mm is 5906 pixels a side, nearly 35 million pixels, and still has to be allowed.
    EXPECT_NO_THROW(QrCardPicture(card(500, 500, Json::array()), nullptr, false).pixelSize())
        << "a large poster";
    // A card too large to see whole in a small view: its fine pattern is refused rather than drawn for
    // minutes, and the step before it stays.
    Json fine = pattern("halftone", 0.25);
    // The whole card is scaled into 100 pixels, so all of the pattern is visible and limiting it
    // to the visible part does not make it smaller.
    fine["w"] = 1e9;
    fine["h"] = 1e9;
    QImage view(100, 100, QImage::Format_ARGB32_Premultiplied);
    view.fill(Qt::transparent);
    QPainter canvas(&view);
    EXPECT_THROW(QrCardPicture(card(1e9, 1e9, {rect(0, 0, 1e9, 1e9, "#000000"), fine}), nullptr, false)
                     .draw(canvas, QSizeF(100, 100)),
                 QrCardDrawError);
    canvas.end();
    // The black rectangle was painted before the pattern was refused, and it must remain.
    EXPECT_EQ(view.pixel(50, 50), argb(0, 0, 0));
}

} // namespace
} // namespace brenvik::testing::qr_card_picture_test
