/*
 * Draws cards with one layout at a time and checks the builder's list of JSON drawing steps: which
 * blocks appear, where they sit and how large they are. Inputs and designs come from small
 * factories, so a test changes just the part it is about, and drawn() encodes the link, lets
 * CardLayout::forCard pick the layout and hands back the builder it drew on. Helpers then pick
 * steps out of that list by kind, by text or by picture address. ProbeTemplate adds what the steps
 * cannot show, by recording the areas a layout passes to its template's hooks. Several tests rely
 * on the order of steps and hook calls, such as the first background call being the card's own
 * half.
 */
#include "harlune_apps/qr_cards/qr_card_layouts.h"

#include "harlune_apps/qr_cards/card_type.h"
#include "harlune_apps/qr_cards/qr_card_builder.h"
#include "harlune_apps/qr_cards/qr_card_templates.h"
#include "harlune_apps/qr_cards/qr_symbol.h"
#include "harlune_model/apps/look/site_colours.h"
#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harlune::testing::qr_card_layouts_test {
namespace {

// Slack in millimetres for two lengths that should be equal but were reached by different sums. It
// is far below a printable difference, so a failure means a real shift and not rounding.
constexpr double kEps = 1e-6;

// These addresses are only compared as strings with the src of a step or of a recorded dish.
const QString kLogo = QStringLiteral("/files/logo.png");
const QString kHero = QStringLiteral("/files/hero.jpg");
const QString kAddress = QStringLiteral("lucas.example.com");
const QString kOffer = QStringLiteral("10% off your first order");
const QString kKicker = QStringLiteral("Wood-fired pizza");
const QString kTagline = QStringLiteral("Family kitchen since 1998");
// Written right to left, which is what should turn a card's text column to the right. The Latin
// name in plainInput is its counterpart.
const QString kPersianName = QString::fromUtf8("رستوران شیراز");

// The least a card is drawn from here: no table, tagline or pictures are set, so a test adds the
// one it is about. The link is what drawn() encodes, while the address is the text looked for on
// the ribbon and strip.
QrCardInput plainInput() {
    QrCardInput input;
    input.name = QStringLiteral("Luca's Kitchen");
    input.link = QStringLiteral("https://lucas.example.com/menu");
    input.address = kAddress;
    input.siteAccent = QStringLiteral("#1F4E79");
    input.siteFamily = card_types::inter().family;
    input.siteFontQuery = card_types::inter().fontQuery;
    return input;
}

// Numbers start at 0, so dishesOf(2) gives /files/dish0.jpg and /files/dish1.jpg, the names the
// dish row test lists as expected. A count of 0 gives an empty list.
std::vector<QrDish> dishesOf(int count) {
    std::vector<QrDish> dishes;
    for (int i = 0; i < count; ++i)
        dishes.push_back({QStringLiteral("Dish %1").arg(i), QStringLiteral("/files/dish%1.jpg").arg(i)});
    return dishes;
}

// Everything a card can show: a table, a small line, a logo, a hero and four dishes.
QrCardInput fullInput() {
    QrCardInput input = plainInput();
    input.table = QStringLiteral("12");
    input.tagline = kTagline;
    input.photos.logo = kLogo;
    input.photos.hero = kHero;
    input.photos.dishes = dishesOf(4);
    return input;
}

// An empty qrMm asks for no particular code size, which is different from asking for a small one:
// the layouts are tested with both. Kicker, offer and the photos switch keep the defaults of
// QrDesign.
QrDesign designOf(const QString& layout, std::optional<double> qrMm = std::nullopt) {
    QrDesign design;
    design.layout = layout;
    design.qrMm = qrMm;
    return design;
}

// Adds the two texts that a layout may have to give up or leave out. A test that expects one of
// them to be absent needs this design, since with designOf the absence would prove nothing.
QrDesign fullDesign(const QString& layout, std::optional<double> qrMm = std::nullopt) {
    QrDesign design = designOf(layout, qrMm);
    design.offer = kOffer;
    design.kicker = kKicker;
    return design;
}

// The reference points into the list from QrFormat::all(), so that list has to outlive the call.
// An unknown id marks the test as failed and still returns the first format, so the caller goes on
// with a real object.
const QrFormat& fixedFormat(const char* id) {
    for (const QrFormat& format : QrFormat::all())
        if (format.id == QLatin1String(id))
            return format;
    ADD_FAILURE() << "no format " << id;
    return QrFormat::all().front();
}

// One call of a template hook. Only the scrim hook fills fromY, so it stays 0 for background,
// frame and panel, whose extra arguments are not kept.
struct HookCall {
    std::string hook;
    QrBox area;
    double fromY = 0;
};

// One picture a layout asked the template to draw in its dish row, in the order asked. The size is
// a single number because the pictures are square.
struct DishCall {
    QString src;
    int index = 0;
    double x = 0;
    double y = 0;
    double size = 0;
};

// A template that draws nothing of its own and notes which hooks the layouts call with what.
class ProbeTemplate : public QrTemplate {
public:
    // fills is the answer photoFills() will give, so one class can play both a template whose hero
    // covers the card's own half and one whose hero does not.
    explicit ProbeTemplate(bool fills = false)
        : QrTemplate(QStringLiteral("probe"), QStringLiteral("Probe"), QStringLiteral("Notes its hooks."))
        , _fills(fills) {}

    // Fixed colours and a single type family, so sizes and positions do not depend on the card's
    // input through the look. The dark flag keeps its default.
    CardLook look(const CardBuilder&) const override {
        CardLook look;
        look.background = "#FFFFFF";
        look.nameColour = "#222222";
        look.muted = "#666666";
        look.accent = "#1F4E79";
        look.onAccent = "#FFFFFF";
        look.nameType = card_types::inter();
        look.ctaType = card_types::inter();
        look.labelType = card_types::inter();
        return look;
    }
    // Several tests take the area of the first recorded call as the card's own or light half, so
    // the calls must be kept in the order they arrive.
    void background(CardBuilder&, const QrBox& area) const override { calls.push_back({"background", area}); }
    void frame(CardBuilder&, const QrBox& area, bool, double) const override {
        calls.push_back({"frame", area});
    }
    void panel(CardBuilder&, const QrBox& area, double) const override { calls.push_back({"panel", area}); }
    bool photoFills() const override { return _fills; }
    ScrimColours photoScrim(CardBuilder&, const QrBox& area, double fromY) const override {
        calls.push_back({"scrim", area, fromY});
        // Neither colour occurs in look(). A text step carrying one of them can therefore only
        // have taken it from the scrim, which is how the filled photo test tells the two sources
        // apart.
        return {"#FEDCBA", "#ABCDEF"};
    }
    // Records the picture and draws no img step for it, so tests look for dishes in this list and
    // not among the builder's steps.
    void dishPhoto(CardBuilder&, const QString& src, int index, double x, double y,
                   double size) const override {
        dishes.push_back({src, index, x, y, size});
    }

    int count(const std::string& hook) const {
        int n = 0;
        for (const HookCall& call : calls)
            n += call.hook == hook ? 1 : 0;
        return n;
    }

    // Mutable because the hooks are const in QrTemplate and still have to note their calls. The
    // lists are not emptied between draws, so a test that counts calls or takes the first one
    // needs a new probe for each card.
    mutable std::vector<HookCall> calls;
    mutable std::vector<DishCall> dishes;

private:
    bool _fills = false;
};

// The one way cards are drawn in these tests. The error correction level is passed twice, to the
// encoder and to the builder, and both must name the same level for the builder to describe the
// symbol it was given.
std::unique_ptr<CardBuilder> drawn(const QrFormat& format, const QrDesign& design, const QrCardInput& input,
                                   const QrTemplate& cardTemplate) {
    auto builder = std::make_unique<CardBuilder>(input, design, format, QrSymbol::encode(input.link, 'M'),
                                                 'M', cardTemplate);
    // The layout is chosen from the same format and design the builder received. With a different
    // pair, a layout meant for one shape would draw on a card of another.
    CardLayout::forCard(format, design).draw(*builder);
    return builder;
}

// A step without text gives an empty string, so steps of other kinds can be passed in without a
// check first.
QString textOf(const Json& op) {
    return QString::fromStdString(op.value("text", std::string()));
}

// A missing number reads as 0 and does not stop the test. Where presence itself matters, as with a
// docket's notch, the tests ask contains() instead, because 0 would hide the difference.
double num(const Json& op, const char* key) {
    return op.contains(key) ? op[key].get<double>() : 0.0;
}

// Returns copies in drawing order, so front() is the first step of that kind painted. A step
// without a kind never matches.
std::vector<Json> opsOfKind(const Json& ops, const char* kind) {
    std::vector<Json> found;
    for (const Json& op : ops)
        if (op.value("t", std::string()) == kind)
            found.push_back(op);
    return found;
}

// Text steps showing the text, whatever upper-casing the type applied.
std::vector<Json> textsOf(const Json& ops, const QString& text) {
    // The whole text has to match apart from case, so a step that merely contains the words is not
    // counted.
    std::vector<Json> found;
    for (const Json& op : opsOfKind(ops, "text"))
        if (textOf(op).compare(text, Qt::CaseInsensitive) == 0)
            found.push_back(op);
    return found;
}

// An empty result means the text is not on the card and is no failure by itself; callers assert it
// where the text is required. Finding the text twice does fail the test, and the first one is then
// returned so that the caller can carry on.
std::optional<Json> onlyText(const Json& ops, const QString& text) {
    const std::vector<Json> found = textsOf(ops, text);
    EXPECT_LE(found.size(), 1u) << text.toStdString();
    if (found.empty())
        return std::nullopt;
    return found.front();
}

bool hasImage(const Json& ops, const QString& src) {
    for (const Json& op : opsOfKind(ops, "img"))
        if (QString::fromStdString(op.value("src", std::string())) == src)
            return true;
    return false;
}

// Returns the first match in drawing order, for tests that go on to measure the picture; hasImage
// answers the plain yes or no.
std::optional<Json> imageOf(const Json& ops, const QString& src) {
    for (const Json& op : opsOfKind(ops, "img"))
        if (QString::fromStdString(op.value("src", std::string())) == src)
            return op;
    return std::nullopt;
}

// The offer's pill: the rectangle drawn just before the offer's text.
std::optional<Json> offerPill(const Json& ops) {
    // Starts at 1 because the step before is read as well. It depends on the pill being painted
    // directly before its text: a step drawn between the two makes the pill count as not found.
    for (std::size_t i = 1; i < ops.size(); ++i)
        if (ops[i].value("t", std::string()) == "text" &&
            textOf(ops[i]).compare(kOffer, Qt::CaseInsensitive) == 0 &&
            ops[i - 1].value("t", std::string()) == "rect")
            return ops[i - 1];
    return std::nullopt;
}

// Returns the length of the list when the kind is absent, so a missing docket compares as later
// than a text and fails the painting order check.
std::size_t indexOfKind(const Json& ops, const char* kind) {
    for (std::size_t i = 0; i < ops.size(); ++i)
        if (ops[i].value("t", std::string()) == kind)
            return i;
    return ops.size();
}

// Walks down through arrays and objects and stops at the first infinity or NaN. Strings, booleans
// and null hold no number and count as finite, and so does an empty list.
bool allFinite(const Json& value) {
    if (value.is_number())
        return std::isfinite(value.get<double>());
    if (value.is_array() || value.is_object()) {
        for (const auto& item : value)
            if (!allFinite(item))
                return false;
    }
    return true;
}

// The design is gone once this returns, so the reference from forCard must not lead into it.
const CardLayout& layoutOf(const QrFormat& format, const char* layout) {
    return CardLayout::forCard(format, designOf(QString::fromLatin1(layout)));
}

// Compact, one and ribbon go by name whatever the shape, the round sticker included. Only split
// depends on the proportions, and it resolves to one of three classes.
TEST(CardLayoutForCard, PicksTheLayoutByNameAndTheSplitByShape) {
    struct Case {
        const char* layout;
        QrFormat format;
        const char* expected;
    };
    // The last four rows close in on the border between sticker and the other two. At 100 x 114
    // the sides are 1.14 apart and the card is still a sticker, while 100 x 115, at 1.15, is
    // stacked. Lying down, 114 x 100 is a sticker and 115.5 x 100, at 1.155, is side by side.
    const std::vector<Case> cases = {
        {"compact", fixedFormat("tent_a6"), "compact"},
        {"compact", fixedFormat("sticker_round"), "compact"},
        {"one", fixedFormat("window_a5"), "one"},
        {"one", fixedFormat("sticker_square"), "one"},
        {"ribbon", fixedFormat("tent_a6"), "ribbon"},
        {"ribbon", fixedFormat("sticker_round"), "ribbon"},
        {"split", fixedFormat("sticker_square"), "sticker"},
        {"split", QrFormat::custom(80, 80), "sticker"},
        {"split", QrFormat::custom(148, 105), "side"},
        {"split", QrFormat::custom(105, 148), "stacked"},
        {"split", QrFormat::custom(100, 114), "sticker"},
        {"split", QrFormat::custom(100, 115), "stacked"},
        {"split", QrFormat::custom(114, 100), "sticker"},
        {"split", QrFormat::custom(115.5, 100), "side"},
    };
    for (const Case& c : cases) {
        const CardLayout& layout = layoutOf(c.format, c.layout);
        // One and ribbon are the same class and differ in a flag, so the type alone cannot tell
        // them apart.
        const auto* onePiece = dynamic_cast<const OnePieceLayout*>(&layout);
        // Stays when none of the casts succeed, so a new layout class shows up as a mismatch and
        // not as a crash.
        std::string got = "unknown";
        if (dynamic_cast<const CompactLayout*>(&layout))
            got = "compact";
        else if (onePiece)
            got = onePiece->ribbon ? "ribbon" : "one";
        else if (dynamic_cast<const StickerLayout*>(&layout))
            got = "sticker";
        else if (dynamic_cast<const SideBySideLayout*>(&layout))
            got = "side";
        else if (dynamic_cast<const StackedLayout*>(&layout))
            got = "stacked";
        EXPECT_EQ(got, c.expected) << c.layout << " on " << c.format.w << " x " << c.format.h;
    }
}

// Whatever the layout, format, template and inputs, the card carries exactly one docket and one code, and
// the code's place is recorded, finite and on the card.
TEST(CardLayoutDraw, EveryCardHasOneDocketAndOneCodeOnTheCard) {
    // The added shapes are one three times as wide as high, one five times as high as wide, and
    // one nearly square that split still treats as a sticker.
    std::vector<QrFormat> formats = QrFormat::all();
    formats.push_back(QrFormat::custom(300, 100));
    formats.push_back(QrFormat::custom(60, 300));
    formats.push_back(QrFormat::custom(100, 114));

    std::vector<const QrTemplate*> templates = QrTemplate::catalogue();
    // The AI template is fetched by id and added to the catalogue's. It is checked here because
    // the loop below dereferences each pointer.
    ASSERT_NE(QrTemplate::byId(QStringLiteral("ai")), nullptr);
    templates.push_back(QrTemplate::byId(QStringLiteral("ai")));
    // Built with a filling photo, so that branch of the split layouts runs here whatever the real
    // templates answer.
    const ProbeTemplate probe(true);
    templates.push_back(&probe);

    // full picks the design with offer and kicker, and photos goes into the design's switch. The
    // "photos off" row still has a logo, hero and dishes in its input, so only the switch can keep
    // them off.
    struct Inputs {
        const char* name;
        QrCardInput input;
        bool full;
        bool photos;
    };
    QrCardInput persian = fullInput();
    persian.name = kPersianName;
    persian.tagline = QString::fromUtf8("غذای خانگی از ۱۳۷۷");
    const std::vector<Inputs> inputs = {{"plain", plainInput(), false, true},
                                        {"full", fullInput(), true, true},
                                        {"persian", persian, true, true},
                                        {"photos off", fullInput(), true, false}};

    // Four inputs and three sizes make twelve cards for each layout, format and template. The 150
    // mm wish is wider than many of the formats: on the 60 x 300 card the code must still end
    // within 60 mm.
    for (const char* layout : {"compact", "one", "ribbon", "split"})
        for (const QrFormat& format : formats)
            for (const QrTemplate* cardTemplate : templates)
                for (const Inputs& inputCase : inputs)
                    for (const std::optional<double> qrMm :
                         {std::optional<double>(), std::optional<double>(15.0),
                          std::optional<double>(150.0)}) {
                        QrDesign design = inputCase.full ? fullDesign(QString::fromLatin1(layout), qrMm)
                                                         : designOf(QString::fromLatin1(layout), qrMm);
                        design.photos = inputCase.photos;
                        const auto builder = drawn(format, design, inputCase.input, *cardTemplate);
                        const Json& ops = builder->ops();
                        const std::string where = std::string(layout) + " " + format.id.toStdString() + " " +
                                                  cardTemplate->id.toStdString() + " " + inputCase.name +
                                                  (qrMm ? " qr_mm " + std::to_string(*qrMm) : "");
                        // These three are assertions because the lines below take front() and
                        // dereference the box, which is undefined when there is none.
                        ASSERT_EQ(opsOfKind(ops, "docket").size(), 1u) << where;
                        ASSERT_EQ(opsOfKind(ops, "qr").size(), 1u) << where;
                        ASSERT_TRUE(builder->codeBox()) << where;
                        EXPECT_TRUE(allFinite(ops)) << where;
                        const Json code = opsOfKind(ops, "qr").front();
                        // The builder's own record of where the code is. It is compared with the
                        // qr step that was drawn, since the two could drift apart if a layout
                        // moved one without the other.
                        const CodeBox box = *builder->codeBox();
                        EXPECT_NEAR(num(code, "x"), box.x, kEps) << where;
                        EXPECT_NEAR(num(code, "y"), box.y, kEps) << where;
                        EXPECT_NEAR(num(code, "size"), box.size, kEps) << where;
                        EXPECT_GT(box.size, 0) << where;
                        EXPECT_GE(box.x, -kEps) << where;
                        EXPECT_GE(box.y, -kEps) << where;
                        EXPECT_LE(box.x + box.size, format.w + kEps) << where;
                        EXPECT_LE(box.y + box.size, format.h + kEps) << where;
                    }
}

// What a one-piece portrait card still shows: logo, kicker, offer, and whether the name was shrunk.
struct Shown {
    bool logo = false;
    bool kicker = false;
    bool offer = false;
    double nameH = 0;
    double codeMm = 0; // the printed code, without its quiet zone
};

// Draws a card with all blocks filled in, so a block that is absent was given up by the layout and
// was not missing from the input.
Shown shownOn(const QrFormat& format, std::optional<double> qrMm) {
    const ProbeTemplate probe;
    const QrCardInput input = fullInput();
    const auto builder = drawn(format, fullDesign(QStringLiteral("one"), qrMm), input, probe);
    const Json& ops = builder->ops();
    Shown shown;
    shown.logo = hasImage(ops, kLogo);
    shown.kicker = onlyText(ops, kKicker).has_value();
    shown.offer = onlyText(ops, kOffer).has_value();
    const std::optional<Json> name = onlyText(ops, input.name);
    EXPECT_TRUE(name);
    shown.nameH = name ? num(*name, "h") : 0;
    const double n = builder->code.n();
    // The recorded box includes the quiet zone of four modules on each side, so only n of its n +
    // 8 modules are the printed code. With 29 modules in a box of 37 mm the code measures 37 * 29
    // / 37 = 29 mm. Without a box the result is 0.
    shown.codeMm = builder->codeBox() ? builder->codeBox()->size * n / (n + 8) : 0;
    return shown;
}

// Blocks given up for the code, in order: the logo, the kicker, the offer, then a quarter of the name.
int droppedOf(const Shown& shown, double fullNameH) {
    // The name is never left out, only made smaller, so its loss is judged by height against a
    // card of the same format drawn without a wanted size.
    const bool shrunk = shown.nameH < fullNameH - kEps;
    const std::vector<bool> dropped = {!shown.logo, !shown.kicker, !shown.offer, shrunk};
    int count = 0;
    // Counts the unbroken run of given-up blocks from the start. With logo and kicker gone and the
    // rest intact the flags are true, true, false, false and the result is 2.
    while (count < 4 && dropped[std::size_t(count)])
        ++count;
    // A block lost after the first one kept breaks the order. If the kicker is gone while the logo
    // is still there, the count is 0 and the kicker is reported here.
    for (std::size_t i = std::size_t(count); i < dropped.size(); ++i)
        EXPECT_FALSE(dropped[i]) << "block " << i << " dropped out of order";
    return count;
}

// Sweeps the wanted code size upwards on one card and follows how many blocks it costs. The number
// may only grow, must pass through each stage, and tells which promise about the code size holds.
TEST(OnePieceLayout, GivesUpLogoKickerOfferThenAQuarterOfTheNameForTheWantedCode) {
    const QrFormat format = QrFormat::custom(105, 148);
    // Height of the name when no code size is asked for, the measure for both the shrunk test and
    // the three quarters checked below.
    const double fullNameH = shownOn(format, std::nullopt).nameH;
    std::vector<int> seen(5, 0);
    int last = 0;
    // Steps of 0.5 are exact in a double, so the sweep hits 150 without drift and tries 271 sizes.
    for (double qrMm = 15; qrMm <= 150; qrMm += 0.5) {
        const Shown shown = shownOn(format, qrMm);
        const int dropped = droppedOf(shown, fullNameH);
        ++seen[std::size_t(dropped)];
        EXPECT_GE(dropped, last) << "qr_mm " << qrMm;
        last = dropped;
        if (dropped < 4) { // it stopped giving up blocks because the code got its size
            // A wish below the format's minimum is raised to that minimum, hence the larger of the
            // two.
            EXPECT_NEAR(shown.codeMm, std::max(qrMm, format.minQr()), 1e-6) << "qr_mm " << qrMm;
        } else {
            // With all four blocks given up there is nothing more to trade, so the code may remain
            // smaller than asked and only the name's height can be checked.
            EXPECT_NEAR(shown.nameH, 0.75 * fullNameH, kEps) << "qr_mm " << qrMm;
        }
    }
    // Without this the sweep could pass while skipping a stage, for example if logo and kicker
    // always went together.
    for (int k = 0; k <= 4; ++k)
        EXPECT_GT(seen[std::size_t(k)], 0) << k << " blocks given up never happened";
}

// Blocks are given up only as far as the wanted code requires, not because a size was asked for at
// all.
TEST(OnePieceLayout, KeepsEveryBlockWhenTheWantedCodeIsReachable) {
    struct Case {
        const char* name;
        QrFormat format;
        std::optional<double> qrMm;
        int dropped;
    };
    // The last number is droppedOf's count: 0 keeps everything, 4 means logo, kicker and offer are
    // gone and the name is shrunk as well.
    const std::vector<Case> cases = {
        // A social picture has no minimum code, so without a wanted size nothing is given up.
        {"social without qr_mm", fixedFormat("social"), std::nullopt, 0},
        {"social with a huge code", fixedFormat("social"), 150, 4},
        // A poster asking for exactly its minimum code has room to spare: nothing is given up for it.
        {"poster at its minimum", fixedFormat("poster_a4"), 35, 0},
        {"poster without qr_mm", fixedFormat("poster_a4"), std::nullopt, 0},
        {"window below its minimum", fixedFormat("window_a5"), 20, 0},
    };
    for (const Case& c : cases) {
        // Measured anew for each format, because the name's full height differs from card to card.
        const double fullNameH = shownOn(c.format, std::nullopt).nameH;
        EXPECT_EQ(droppedOf(shownOn(c.format, c.qrMm), fullNameH), c.dropped) << c.name;
    }
}

// The kicker has three states. Unset falls back to the tagline, set text wins over it, and set but
// empty shows neither, so an owner can leave the line blank although a tagline exists.
TEST(OnePieceLayout, TakesTheKickerFromTheDesignElseTheTagline) {
    struct Case {
        const char* name;
        std::optional<QString> kicker;
        QString tagline;
        std::optional<QString> shown;
    };
    const std::vector<Case> cases = {
        {"design kicker", kKicker, kTagline, kKicker},
        {"no design kicker", std::nullopt, kTagline, kTagline},
        {"empty design kicker", QString(), kTagline, std::nullopt},
        {"nothing", std::nullopt, QString(), std::nullopt},
    };
    // One format is taller than wide and the other wider than tall, which the one-piece layout
    // arranges differently.
    for (const char* format : {"window_a5", "tent_a6"})
        for (const Case& c : cases) {
            QrDesign design = designOf(QStringLiteral("one"));
            design.kicker = c.kicker;
            QrCardInput input = plainInput();
            input.tagline = c.tagline;
            const ProbeTemplate probe;
            // Copied into a value because the builder returned by drawn() is destroyed at the end
            // of this statement; a reference into it would dangle.
            const Json ops = drawn(fixedFormat(format), design, input, probe)->ops();
            const bool kickerShown = !textsOf(ops, kKicker).empty();
            const bool taglineShown = !textsOf(ops, kTagline).empty();
            // Both texts are checked for each row, so showing the wrong one fails as surely as
            // showing none. An unset expectation equals neither text and so demands that both are
            // absent.
            EXPECT_EQ(kickerShown, c.shown == kKicker) << format << " " << c.name;
            EXPECT_EQ(taglineShown, c.shown == kTagline) << format << " " << c.name;
        }
}

// The design and input carry a logo, kicker and offer, so their absence is the layout's decision
// for a round card.
TEST(OnePieceLayout, RoundStickerHasNoLogoKickerOrOfferAndAHalfWideDocket) {
    const QrFormat& round = fixedFormat("sticker_round");
    for (const char* layout : {"one", "ribbon"}) {
        const ProbeTemplate probe;
        const auto builder = drawn(round, fullDesign(QString::fromLatin1(layout)), fullInput(), probe);
        const Json& ops = builder->ops();
        EXPECT_FALSE(hasImage(ops, kLogo)) << layout;
        // The logo would be painted on a disc of its own, so a circle left behind would betray a
        // logo only half removed.
        EXPECT_TRUE(opsOfKind(ops, "circle").empty()) << layout;
        EXPECT_TRUE(textsOf(ops, kKicker).empty()) << layout;
        EXPECT_TRUE(textsOf(ops, kOffer).empty()) << layout;
        const Json docket = opsOfKind(ops, "docket").front();
        EXPECT_LE(num(docket, "w"), 0.5 * round.w + kEps) << layout;
        EXPECT_FALSE(docket.contains("notch")) << layout;
    }

    // With the ribbon the strip's text keeps to 0.42 of the disc, centred, without the address.
    const ProbeTemplate probe;
    const Json ops = drawn(round, fullDesign(QStringLiteral("ribbon")), fullInput(), probe)->ops();
    const std::optional<Json> order = onlyText(ops, QStringLiteral("Order online"));
    ASSERT_TRUE(order);
    EXPECT_NEAR(num(*order, "w"), 0.42 * round.w, kEps);
    EXPECT_NEAR(num(*order, "x") + num(*order, "w") / 2, round.w / 2, kEps);
    EXPECT_TRUE(textsOf(ops, kAddress).empty());
}

TEST(OnePieceLayout, RibbonShowsTheAddressOnlyOnSquareCornersWiderThan90) {
    struct Case {
        const char* name;
        QrFormat format;
        bool address;
    };
    // The width rule is strict: 90 mm shows no address and 91 mm does. The round sticker is left
    // out for its shape. Where the address is shown it must appear exactly once.
    const std::vector<Case> cases = {
        {"round sticker", fixedFormat("sticker_round"), false},
        {"square sticker, 80 mm", fixedFormat("sticker_square"), false},
        {"90 mm wide", QrFormat::custom(90, 120), false},
        {"91 mm wide", QrFormat::custom(91, 120), true},
        {"table tent", fixedFormat("tent_a6"), true},
        {"poster", fixedFormat("poster_a4"), true},
    };
    for (const Case& c : cases) {
        const ProbeTemplate probe;
        const Json ops = drawn(c.format, fullDesign(QStringLiteral("ribbon")), fullInput(), probe)->ops();
        EXPECT_EQ(textsOf(ops, kAddress).size(), c.address ? 1u : 0u) << c.name;
    }
}

// The direction of the name decides the side for the whole column. Kicker, logo and offer pill
// have to follow it, and in the one-piece layout the order line and the address as well.
TEST(CardLayoutDraw, RightToLeftNameAlignsItsColumnRight) {
    struct Case {
        const char* layout;
        QString name;
        bool right;
    };
    const std::vector<Case> cases = {
        {"one", kPersianName, true},
        {"one", QStringLiteral("Luca's Kitchen"), false},
        {"split", kPersianName, true},
        {"split", QStringLiteral("Luca's Kitchen"), false},
    };
    const QrFormat& tent = fixedFormat("tent_a6");
    for (const Case& c : cases) {
        const std::string where = std::string(c.layout) + " " + c.name.toStdString();
        QrCardInput input = fullInput();
        input.name = c.name;
        const ProbeTemplate probe;
        const Json ops = drawn(tent, fullDesign(QString::fromLatin1(c.layout)), input, probe)->ops();
        const std::string align = c.right ? "right" : "left";

        const std::optional<Json> name = onlyText(ops, c.name);
        ASSERT_TRUE(name) << where;
        EXPECT_EQ(name->value("align", std::string()), align) << where;
        // The edges come from the box the name is set in, not from the width of its letters, so a
        // short name still gives the full column to measure the logo and pill against.
        const double columnLeft = num(*name, "x");
        const double columnRight = columnLeft + num(*name, "w");
        const std::optional<Json> kicker = onlyText(ops, kKicker);
        ASSERT_TRUE(kicker) << where;
        EXPECT_EQ(kicker->value("align", std::string()), align) << where;

        const std::optional<Json> logo = imageOf(ops, kLogo);
        ASSERT_TRUE(logo) << where;
        const std::optional<Json> pill = offerPill(ops);
        ASSERT_TRUE(pill) << where;
        // The pill is a hair narrower than the room the layout keeps for it, so it sits within 0.05 mm.
        if (c.right) {
            EXPECT_NEAR(num(*logo, "x") + num(*logo, "w"), columnRight, kEps) << where;
            EXPECT_NEAR(num(*pill, "x") + num(*pill, "w"), columnRight, 0.05) << where;
        } else {
            EXPECT_NEAR(num(*logo, "x"), columnLeft, kEps) << where;
            EXPECT_NEAR(num(*pill, "x"), columnLeft, 0.05) << where;
        }

        // Only the one-piece layout is asked about these lines here; the split cases end with the
        // column above.
        if (std::string(c.layout) == "one") {
            const std::optional<Json> order = onlyText(ops, QStringLiteral("Order online"));
            ASSERT_TRUE(order) << where;
            EXPECT_EQ(order->value("align", std::string()), align) << where;
            const std::optional<Json> address = onlyText(ops, kAddress);
            ASSERT_TRUE(address) << where;
            EXPECT_EQ(address->value("align", std::string()), align) << where;
            // On a wide card the docket is painted before the text column.
            EXPECT_LT(indexOfKind(ops, "docket"), indexOfKind(ops, "text")) << where;
        }
    }
}

TEST(CardLayoutDraw, LogoSitsOnAWhiteDiscRingedOnLightLooksOnly) {
    const QrFormat& window = fixedFormat("window_a5");
    // A hundredth of the card's shorter side, the unit the disc's rim is measured in.
    const double u = std::min(window.w, window.h) / 100;
    // One light and one dark template. The last check in the loop confirms that they really are
    // so, otherwise a change to either look could leave one branch untested.
    for (const char* id : {"clean", "night"}) {
        const QrTemplate* cardTemplate = QrTemplate::byId(QString::fromLatin1(id));
        ASSERT_NE(cardTemplate, nullptr);
        const auto builder = drawn(window, designOf(QStringLiteral("one")), fullInput(), *cardTemplate);
        const Json& ops = builder->ops();
        const std::optional<Json> logo = imageOf(ops, kLogo);
        ASSERT_TRUE(logo) << id;
        EXPECT_EQ(logo->value("clip", std::string()), "circle") << id;
        EXPECT_NEAR(num(*logo, "w"), num(*logo, "h"), kEps) << id;

        // The disc is recognised by sharing its centre with the logo, so other circles a template
        // may draw do not matter. If several share the centre, the last one painted is taken.
        std::optional<Json> disc;
        for (const Json& circle : opsOfKind(ops, "circle"))
            if (std::abs(num(circle, "cx") - (num(*logo, "x") + num(*logo, "w") / 2)) < kEps &&
                std::abs(num(circle, "cy") - (num(*logo, "y") + num(*logo, "h") / 2)) < kEps)
                disc = circle;
        ASSERT_TRUE(disc) << id;
        // The rim shows 0.6 units around the picture. On a card whose shorter side is 100 mm, a
        // logo 20 mm wide needs a disc of radius 10.6 mm.
        EXPECT_NEAR(num(*disc, "r"), num(*logo, "w") / 2 + 0.6 * u, kEps) << id;
        EXPECT_EQ(disc->value("fill", std::string()), "#FFFFFF") << id;
        const CardLook& look = builder->look();
        if (look.dark) {
            EXPECT_FALSE(disc->contains("stroke")) << id;
        } else {
            EXPECT_EQ(disc->value("stroke", std::string()), mixColour(look.accent, "#FFFFFF", 0.7)) << id;
        }
        EXPECT_EQ(look.dark, std::string(id) == "night");
    }
}

// The upper half grows with its content and the code's needs, but only within these limits. On the
// 105 x 148 card that is from 44.4 to 69.56 mm, and on 50 x 400 from 120 to 188 mm.
TEST(StackedLayout, OwnPartStaysBetweenThreeAndFortySevenHundredthsOfTheCard) {
    std::vector<QrFormat> formats = {QrFormat::custom(105, 148), fixedFormat("window_a5"),
                                     fixedFormat("poster_a4"),   fixedFormat("insert_a7"),
                                     fixedFormat("social"),      QrFormat::custom(50, 400),
                                     QrFormat::custom(60, 75)};
    // Set when some card lies exactly on a limit. Without them the range check could pass on cards
    // that never come near it and so would not show that the limits take effect.
    bool atLeast = false;
    bool atMost = false;
    for (const QrFormat& format : formats)
        for (const std::optional<double> qrMm :
             {std::optional<double>(), std::optional<double>(15.0), std::optional<double>(150.0)}) {
            const ProbeTemplate probe;
            const auto builder = drawn(format, fullDesign(QStringLiteral("split"), qrMm), fullInput(), probe);
            // Guards the list of formats: a shape that split drew side by side or as a sticker
            // would make the heights below mean something else.
            ASSERT_NE(dynamic_cast<const StackedLayout*>(&CardLayout::forCard(format, builder->design)),
                      nullptr);
            const std::string where = format.id.toStdString() + " " + std::to_string(format.w) + " x " +
                                      std::to_string(format.h) + (qrMm ? " qr_mm" : "");
            // The own half is the first area the template decorates; the product half's dark fill starts
            // where it ends.
            ASSERT_GE(probe.count("background"), 1) << where;
            const QrBox own = probe.calls.front().area;
            EXPECT_GE(own.h, 0.3 * format.h - kEps) << where;
            EXPECT_LE(own.h, 0.47 * format.h + kEps) << where;
            atLeast = atLeast || std::abs(own.h - 0.3 * format.h) < kEps;
            atMost = atMost || std::abs(own.h - 0.47 * format.h) < kEps;

            const std::string dark = builder->darkAccent();
            std::optional<Json> fill;
            // Takes the first rectangle in the dark colour, since later ones may use it for
            // details. The kind of fill is checked before reading it as a string because a missing
            // one reads as null here.
            for (const Json& rect : opsOfKind(builder->ops(), "rect"))
                if (rect.value("fill", Json()).is_string() && rect["fill"].get<std::string>() == dark) {
                    fill = rect;
                    break;
                }
            ASSERT_TRUE(fill) << where;
            EXPECT_NEAR(num(*fill, "y"), own.h, kEps) << where;
            const Json docket = opsOfKind(builder->ops(), "docket").front();
            // The docket belongs wholly to the lower half, so it may not reach up over the border.
            EXPECT_GE(num(docket, "y"), own.h) << where;
        }
    EXPECT_TRUE(atLeast) << "no card held at 0.3 H";
    EXPECT_TRUE(atMost) << "no card held at 0.47 H";
}

// The name's top with and without an offer: how far the name block moves when the offer goes.
struct OfferShift {
    // Positive when the name moves down once the offer is removed, as y grows downwards.
    double shift = 0;
    double offerH = 0; // the offer block, from its pill of 0.85 of it
};

// Draws the same card twice, differing only in the offer, with a probe for each. A photo fills the
// half only when fills and photos are both true, so the two flags choose between the bottom and
// the centred arrangement.
OfferShift offerShiftOf(const QrFormat& format, bool fills, bool photos) {
    QrDesign withOffer = fullDesign(QStringLiteral("split"));
    withOffer.photos = photos;
    QrDesign without = withOffer;
    without.offer.clear();
    const QrCardInput input = fullInput();
    const ProbeTemplate first(fills);
    const ProbeTemplate second(fills);
    const Json a = drawn(format, withOffer, input, first)->ops();
    const Json b = drawn(format, without, input, second)->ops();
    const std::optional<Json> nameA = onlyText(a, input.name);
    const std::optional<Json> nameB = onlyText(b, input.name);
    const std::optional<Json> pill = offerPill(a);
    EXPECT_TRUE(nameA && nameB && pill);
    // The failure is already recorded above. Returning zeros avoids reading an empty optional, and
    // the caller's check for a positive offer height fails too.
    if (!nameA || !nameB || !pill)
        return {};
    // The pill takes 0.85 of the block's height, so a pill of 8.5 mm stands for a block of 10 mm.
    return {num(*nameB, "y") - num(*nameA, "y"), num(*pill, "h") / 0.85};
}

// With a filling hero the picture takes over the whole own half: it covers the half and its bleed,
// a scrim goes over it once, the scrim supplies the text colours, and the logo and dishes that the
// input does contain are left out.
TEST(SplitLayout, FilledHeroPhotoDropsLogoAndDishesAndSitsTheBlockAtTheBottom) {
    const QrFormat& tent = fixedFormat("tent_a6");
    const ProbeTemplate probe(true);
    const auto builder = drawn(tent, fullDesign(QStringLiteral("split")), fullInput(), probe);
    const Json& ops = builder->ops();

    const std::optional<Json> hero = imageOf(ops, kHero);
    ASSERT_TRUE(hero);
    // On a tent the own half is the left 0.45 of the width at full height. The hero must cover
    // that half extended by the bleed, so no unprinted edge shows after cutting.
    const QrBox own{0, 0, 0.45 * tent.w, tent.h};
    const QrBox bled = builder->bleedRect(own);
    EXPECT_NEAR(num(*hero, "x"), bled.x, kEps);
    EXPECT_NEAR(num(*hero, "y"), bled.y, kEps);
    EXPECT_NEAR(num(*hero, "w"), bled.w, kEps);
    EXPECT_NEAR(num(*hero, "h"), bled.h, kEps);
    // Shows that the bleed really reaches past the card's left edge; if it were zero, the
    // comparisons above would hold without testing it.
    EXPECT_LT(bled.x, 0);
    ASSERT_EQ(probe.count("scrim"), 1);
    for (const HookCall& call : probe.calls)
        if (call.hook == "scrim") {
            EXPECT_EQ(call.area, bled);
            EXPECT_NEAR(call.fromY, 0.25 * tent.h, kEps);
        }
    EXPECT_FALSE(hasImage(ops, kLogo));
    EXPECT_TRUE(opsOfKind(ops, "circle").empty());
    EXPECT_TRUE(probe.dishes.empty());
    const std::optional<Json> name = onlyText(ops, fullInput().name);
    ASSERT_TRUE(name);
    // Name and kicker carry the probe's two scrim colours rather than those of its look, because
    // they now stand on the photo.
    EXPECT_EQ(name->value("colour", std::string()), "#FEDCBA");
    const std::optional<Json> kicker = onlyText(ops, kKicker);
    ASSERT_TRUE(kicker);
    EXPECT_EQ(kicker->value("colour", std::string()), "#ABCDEF");

    // Anchored at the bottom, the block's top moves down by the whole offer when it goes; a centred block
    // moves by half of it.
    const OfferShift filled = offerShiftOf(tent, true, true);
    // A zero height would let both comparisons pass without anything moving. With an offer block
    // of 10 mm the name should drop by 10 here and by 5 on the centred card.
    EXPECT_GT(filled.offerH, 0);
    EXPECT_NEAR(filled.shift, filled.offerH, kEps);
    // The template still says its photo fills, but the design has photos off, so there is no
    // picture and the block goes back to the centre.
    const OfferShift centred = offerShiftOf(tent, true, false);
    EXPECT_NEAR(centred.shift, centred.offerH / 2, kEps);
}

TEST(CardLayoutDraw, PhotosOffDrawsNoHeroLogoOrDishes) {
    struct Case {
        const char* layout;
        QrFormat format;
    };
    // Covers each way a card can be laid out: split side by side, stacked and as a sticker, and
    // the one-piece, ribbon and compact layouts.
    const std::vector<Case> cases = {
        {"split", fixedFormat("tent_a6")},     {"split", QrFormat::custom(105, 148)},
        {"split", fixedFormat("poster_a4")},   {"one", fixedFormat("window_a5")},
        {"one", fixedFormat("tent_a6")},       {"ribbon", fixedFormat("poster_a4")},
        {"compact", fixedFormat("poster_a4")}, {"split", fixedFormat("sticker_square")}};
    for (const Case& c : cases) {
        QrDesign design = fullDesign(QString::fromLatin1(c.layout));
        design.photos = false;
        // A filling probe, so that a hero used in spite of the switch would also show as a scrim
        // call.
        const ProbeTemplate probe(true);
        const Json ops = drawn(c.format, design, fullInput(), probe)->ops();
        const std::string where = std::string(c.layout) + " " + c.format.id.toStdString();
        EXPECT_TRUE(opsOfKind(ops, "img").empty()) << where;
        EXPECT_TRUE(opsOfKind(ops, "circle").empty()) << where;
        EXPECT_TRUE(probe.dishes.empty()) << where;
        EXPECT_EQ(probe.count("scrim"), 0) << where;
    }
}

TEST(SplitLayout, DishRowShowsTwoOnTallHalvesThreeOtherwiseAndNeedsRoom) {
    struct Case {
        const char* name;
        QrFormat format;
        std::optional<double> qrMm;
        // How many dishes the input offers; shown lists the pictures that must come out of them,
        // in order.
        int dishes;
        bool hero;
        bool extras; // kicker and offer
        std::vector<QString> shown;
        bool logo = false;
    };
    // On the tent the own half is taller than wide and takes two of the five dishes; on 105 x 148
    // it is wider than tall and takes three. The hero is set in these rows too but appears in the
    // row only when there are no dishes. With neither there is no row, and the A7 card with a 150
    // mm code has no space left for one.
    const std::vector<Case> cases = {
        {"tall half",
         fixedFormat("tent_a6"),
         std::nullopt,
         5,
         true,
         false,
         {"/files/dish0.jpg", "/files/dish1.jpg"}},
        {"wide half",
         QrFormat::custom(105, 148),
         std::nullopt,
         5,
         true,
         false,
         {"/files/dish0.jpg", "/files/dish1.jpg", "/files/dish2.jpg"}},
        {"one dish", QrFormat::custom(105, 148), std::nullopt, 1, true, false, {"/files/dish0.jpg"}},
        {"hero alone", QrFormat::custom(105, 148), std::nullopt, 0, true, false, {kHero}},
        {"no pictures", QrFormat::custom(105, 148), std::nullopt, 0, false, false, {}},
        {"too little room", fixedFormat("insert_a7"), 150, 5, true, true, {}},
        // Here the row is as high as the room allows and narrower than the column.
        {"tall half, short room",
         QrFormat::custom(220, 100),
         std::nullopt,
         5,
         true,
         true,
         {"/files/dish0.jpg", "/files/dish1.jpg"},
         true},
    };
    for (const Case& c : cases) {
        QrCardInput input = plainInput();
        input.photos.dishes = dishesOf(c.dishes);
        if (c.hero)
            input.photos.hero = kHero;
        if (c.logo)
            input.photos.logo = kLogo;
        const QrDesign design = c.extras ? fullDesign(QStringLiteral("split"), c.qrMm)
                                         : designOf(QStringLiteral("split"), c.qrMm);
        // The probe does not fill with its photo, since a filling hero would remove the row
        // altogether.
        const ProbeTemplate probe;
        const auto builder = drawn(c.format, design, input, probe);
        // Has to stop the case here, because the loop below indexes the recorded dishes by the
        // expected list.
        ASSERT_EQ(probe.dishes.size(), c.shown.size()) << c.name;
        ASSERT_GE(probe.count("background"), 1) << c.name;
        const QrBox own = probe.calls.front().area;
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            const DishCall& dish = probe.dishes[i];
            EXPECT_EQ(dish.src, c.shown[i]) << c.name << " " << i;
            EXPECT_EQ(dish.index, int(i)) << c.name;
            // All pictures in a row share one size, so the first serves as the measure for the
            // rest.
            EXPECT_NEAR(dish.size, probe.dishes.front().size, kEps) << c.name;
            EXPECT_GT(dish.size, 0) << c.name;
            EXPECT_GE(dish.x, own.x) << c.name;
            EXPECT_LE(dish.x + dish.size, own.x + own.w) << c.name;
            EXPECT_LE(dish.y + dish.size, own.y + own.h) << c.name;
            if (i > 0) {
                EXPECT_GT(dish.x, probe.dishes[i - 1].x + dish.size) << c.name;
            }
        }
        // An empty row has no first or last picture to measure.
        if (c.shown.empty())
            continue;
        // The row keeps to the name's column: from its left on a tall half, centred under it otherwise.
        const std::optional<Json> name = onlyText(builder->ops(), input.name);
        ASSERT_TRUE(name) << c.name;
        const double rowLeft = probe.dishes.front().x;
        const double rowRight = probe.dishes.back().x + probe.dishes.back().size;
        // Only the left edge is fixed on a tall half, as the row can be narrower than the column
        // when height is short. On a wide half the middle of the row is compared with the middle
        // of the name's box.
        if (own.h > own.w) {
            EXPECT_NEAR(rowLeft, num(*name, "x"), kEps) << c.name;
        } else {
            EXPECT_NEAR((rowLeft + rowRight) / 2, num(*name, "x") + num(*name, "w") / 2, kEps) << c.name;
        }
    }
}

// A round sticker loses its corners, so its name and strip are narrower than on the square one.
// Both shapes come from the same layout, and the full input shows that neither carries the
// address, logo, kicker or offer.
TEST(StickerLayout, RoundStickerHasANarrowNameUnnotchedDocketAndShortStrip) {
    struct Case {
        const char* format;
        double nameW;  // in hundredths of the side
        double stripW; // likewise
        bool notched;
    };
    // Widths are hundredths of the side. On the square sticker of 80 mm a hundredth is 0.8 mm, so
    // the name gets 86 * 0.8 = 68.8 mm and the strip's text 84 * 0.8 = 67.2 mm.
    const std::vector<Case> cases = {{"sticker_round", 60, 36, false}, {"sticker_square", 86, 84, true}};
    for (const Case& c : cases) {
        const QrFormat& format = fixedFormat(c.format);
        const double u = format.w / 100;
        const ProbeTemplate probe;
        QrCardInput input = fullInput();
        const Json ops = drawn(format, fullDesign(QStringLiteral("split")), input, probe)->ops();
        const std::optional<Json> name = onlyText(ops, input.name);
        ASSERT_TRUE(name) << c.format;
        EXPECT_NEAR(num(*name, "w"), c.nameW * u, kEps) << c.format;
        EXPECT_NEAR(num(*name, "x") + num(*name, "w") / 2, format.w / 2, kEps) << c.format;
        const Json docket = opsOfKind(ops, "docket").front();
        EXPECT_EQ(docket.contains("notch"), c.notched) << c.format;
        const std::optional<Json> order = onlyText(ops, QStringLiteral("Order online"));
        ASSERT_TRUE(order) << c.format;
        EXPECT_NEAR(num(*order, "w"), c.stripW * u, kEps) << c.format;
        EXPECT_TRUE(textsOf(ops, kAddress).empty()) << c.format;
        // Stickers show only the name, the docket and the strip.
        EXPECT_TRUE(textsOf(ops, kKicker).empty()) << c.format;
        EXPECT_TRUE(textsOf(ops, kOffer).empty()) << c.format;
        EXPECT_FALSE(hasImage(ops, kLogo)) << c.format;
    }
}

// The docket's centre must be the card's centre with and without a wanted code size, so a larger
// code has to grow it evenly on all sides.
TEST(CompactLayout, DocketIsCentredOnTheCard) {
    std::vector<QrFormat> formats = QrFormat::all();
    formats.push_back(QrFormat::custom(300, 100));
    formats.push_back(QrFormat::custom(100, 300));
    for (const QrFormat& format : formats)
        for (const std::optional<double> qrMm : {std::optional<double>(), std::optional<double>(30.0)}) {
            const ProbeTemplate probe;
            const auto builder =
                drawn(format, fullDesign(QStringLiteral("compact"), qrMm), fullInput(), probe);
            const Json docket = opsOfKind(builder->ops(), "docket").front();
            const std::string where = format.id.toStdString() + " " + std::to_string(format.w);
            EXPECT_NEAR(num(docket, "x") + num(docket, "w") / 2, format.w / 2, kEps) << where;
            EXPECT_NEAR(num(docket, "y") + num(docket, "h") / 2, format.h / 2, kEps) << where;
            // The light and the dark half meet under the docket.
            ASSERT_GE(probe.count("background"), 1) << where;
            const QrBox light = probe.calls.front().area;
            // Cards wider than 1.15 times their height are halved left and right, all others top
            // and bottom. So 300 x 100 has a light half 150 mm wide, and 100 x 300 one 150 mm
            // high. Square cards fall under the second rule.
            if (format.w > 1.15 * format.h) {
                EXPECT_NEAR(light.w, format.w / 2, kEps) << where;
            } else {
                EXPECT_NEAR(light.h, format.h / 2, kEps) << where;
            }
        }
}

} // namespace
} // namespace harlune::testing::qr_card_layouts_test
