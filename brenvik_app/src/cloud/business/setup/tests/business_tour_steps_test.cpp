// The tour's fixed table and texts in both wordings, where its bubble goes, how it finds the element a step
// points at, and how its state walks the steps.

#include "brenvik_app/src/cloud/business/setup/business_tour.h"
#include "brenvik_app/src/cloud/business/setup/tour_layout.h"
#include "brenvik_app/src/cloud/business/setup/tour_step.h"

#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

// Pins the tour from its data up to its state machine. The table below is a second copy of the
// step keys and titles, compared row by row with what businessTour() returns; the body, counter
// and button texts are compared with literals. The layout and search functions are then called on
// plain rectangles and a windowless item tree, so their numbers can be worked out by hand. The
// last test joins these parts in TourOverlayState: it is given an overlay, a page and a bubble
// height, then locate() measures the current step and next() or skip() moves on or ends.
struct TourStepRow {
    QStringList targets;
    const char16_t* title;
    const char16_t* titleFa;
    bool elsewhere;
};

// Row order is the order in which the tour shows its steps. Where a row has several keys, the
// later ones are fallbacks: the QR step points at "hub-more" when "hub-qr" is not found. The last
// column says whether the step has a text for the case that no key is found, which only the chat
// and settings rows have.
const TourStepRow kTourTourStepRows[] = {
    {{"today-orders"}, u"Today", u"امروز", false},
    {{"hub-menu"}, u"Your menu", u"منوی شما", false},
    {{"hub-websites"}, u"Websites", u"وب‌سایت‌ها", false},
    {{"hub-offers"}, u"Offers and points", u"تخفیف‌ها و امتیازها", false},
    {{"hub-qr", "hub-more"}, u"QR codes", u"کدهای کیوآر", false},
    {{"tab-chat", "nav-chat"}, u"Your AI", u"هوش مصنوعی شما", true},
    {{"tab-settings", "nav-settings", "frame-settings"}, u"Settings", u"تنظیمات", true},
    {{"hub-help", "hub-more"}, u"Help", u"راهنما", false},
};

TEST(BusinessTourSteps, EightStepsInOrderWithTheirKeysAndTitles) {
    const std::vector<TourStep>& steps = businessTour();
    // The sizes are asserted before the loop because the loop indexes the table with the steps'
    // own count; a ninth step would otherwise read past its end.
    ASSERT_EQ(steps.size(), std::size(kTourTourStepRows));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(steps[i].targets, kTourTourStepRows[i].targets);
        EXPECT_EQ(steps[i].title(QStringLiteral("en")), QString::fromUtf16(kTourTourStepRows[i].title));
        EXPECT_EQ(steps[i].title(QStringLiteral("fa")), QString::fromUtf16(kTourTourStepRows[i].titleFa));
        // "faDigits" shares the titles of "fa". The two wordings differ in the counter's digits,
        // which the counter test checks.
        EXPECT_EQ(steps[i].title(QStringLiteral("faDigits")),
                  QString::fromUtf16(kTourTourStepRows[i].titleFa));
        EXPECT_EQ(steps[i].elsewhere != nullptr, kTourTourStepRows[i].elsewhere);
    }
}

TEST(BusinessTourSteps, BodiesInBothWordings) {
    // Indexes here count from zero, so steps[4] is the fifth step, QR codes, and steps[7] is the
    // last one, Help.
    const std::vector<TourStep>& steps = businessTour();
    EXPECT_EQ(
        steps[0].body(QStringLiteral("en")),
        QStringLiteral("Today’s orders, bookings and calls at a glance: tap one to open it. The scan button "
                       "adds another platform’s receipt as an order."));
    EXPECT_EQ(
        steps[4].body(QStringLiteral("en")),
        QStringLiteral("Under More: print a code for each table and your counter. Customers scan it, order "
                       "and pay from their phone."));
    EXPECT_EQ(steps[4].body(QStringLiteral("fa")),
              QStringLiteral("در «بیشتر»: برای هر میز و پیشخوان یک کد چاپ کنید. مشتریان اسکن "
                             "می‌کنند "
                             "و "
                             "با "
                             "گوشی "
                             "خودشان سفارش و پرداخت می‌کنند."));
    EXPECT_EQ(steps[7].body(QStringLiteral("fa")),
              QStringLiteral("در «بیشتر»: هر وقت خواستید این راهنما را دوباره ببینید."));
    EXPECT_EQ(steps[6].body(QStringLiteral("en")),
              QStringLiteral("Card payments, your team, your plan and your account."));
}

TEST(BusinessTourSteps, TheElsewhereTextFollowsTheBodyOnlyWithoutATarget) {
    const std::vector<TourStep>& steps = businessTour();
    struct Case {
        std::size_t step;
        const char* wording;
        // Passed on as the second argument of text(): true means the step's element was found on
        // the page. With true the chat step gives its body alone; with false the sentence on where
        // to find the entry follows after one space.
        bool found;
        const char16_t* text;
    };
    const Case cases[] = {
        {5, "en", true, u"Ask AI about your business."},
        {5, "en", false,
         u"Ask AI about your business. Your AI is in the menu: tap your picture at the top left."},
        {5, "fa", false,
         u"دربارهٔ کسب‌وکارتان از هوش مصنوعی بپرسید. هوش مصنوعی "
         u"در "
         u"منو "
         u"است: "
         u"روی "
         u"عکس "
         u"خود "
         u"در "
         u"بالای "
         u"صفحه "
         u"بزنید."},
        {6, "en", false,
         u"Card payments, your team, your plan and your account. Settings are in the menu: tap your picture "
         u"at "
         u"the top left."},
        // Step 1 has no elsewhere text: the body alone either way.
        {0, "en", false,
         u"Today’s orders, bookings and calls at a glance: tap one to open it. The scan button adds another "
         u"platform’s receipt as an order."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_EQ(steps[c.step].text(QString::fromLatin1(c.wording), c.found), QString::fromUtf16(c.text));
    }
}

// counter() takes a zero-based index and shows it plus one, so index 2 of 8 reads as 3 of 8. "fa"
// keeps Latin digits around the Persian word, and only "faDigits" turns the digits Persian too.
TEST(BusinessTourSteps, CounterAndButtonsInEachWording) {
    EXPECT_EQ(tour_words::counter(QStringLiteral("en"), 2, 8), QStringLiteral("3 of 8"));
    EXPECT_EQ(tour_words::counter(QStringLiteral("fa"), 2, 8), QStringLiteral("3 از 8"));
    EXPECT_EQ(tour_words::counter(QStringLiteral("faDigits"), 2, 8), QStringLiteral("۳ از ۸"));
    EXPECT_EQ(tour_words::skip(QStringLiteral("en")), QStringLiteral("Skip tour"));
    EXPECT_EQ(tour_words::skip(QStringLiteral("fa")), QStringLiteral("رد کردن راهنما"));
    EXPECT_EQ(tour_words::next(QStringLiteral("fa")), QStringLiteral("بعدی"));
    EXPECT_EQ(tour_words::done(QStringLiteral("en")), QStringLiteral("Done"));
    EXPECT_EQ(tour_words::done(QStringLiteral("faDigits")), QStringLiteral("تمام"));
}

// The expected rectangles follow from a width of 380 at most, a margin of 16 at the sides and a
// gap of 12 to the target. In a 400 wide window the width is 400 - 32 = 368. A target centred at x
// 125 would put the left edge at 125 - 184 = -59, so it is held at 16; the top is the target's
// bottom plus the gap, 140 + 12 = 152.
TEST(BusinessTourLayout, BubbleWidthAndPlace) {
    struct Case {
        const char* name;
        QSizeF size;
        // Empty when the step has no element to point at; the bubble then goes to the middle of
        // the window, (1200 - 380) / 2 = 410 across and (800 - 200) / 2 = 300 down.
        std::optional<QRectF> target;
        qreal height;
        QRectF bubble;
    };
    // The side is chosen by the target's centre. In the third row it is 380 + 20 = 400, exactly
    // half of 800, and the bubble goes above: 380 - 12 - 100 = 268. For the right margin, 1150 -
    // 190 = 960 is pulled back to 1200 - 16 - 380 = 804. In the 20 wide window, 20 - 32 is
    // negative and the width stops at 0.
    const Case cases[] = {
        {"upper half: below, held by the left margin",
         {400, 800},
         QRectF(100, 100, 50, 40),
         120,
         QRectF(16, 152, 368, 120)},
        {"lower half: above", {400, 800}, QRectF(100, 600, 50, 40), 120, QRectF(16, 468, 368, 120)},
        {"centre on the middle line counts as lower",
         {400, 800},
         QRectF(100, 380, 50, 40),
         100,
         QRectF(16, 268, 368, 100)},
        {"wide window: 380 wide, centred on the target",
         {1200, 800},
         QRectF(550, 100, 100, 40),
         150,
         QRectF(410, 152, 380, 150)},
        {"held by the right margin", {1200, 800}, QRectF(1120, 700, 60, 40), 150, QRectF(804, 538, 380, 150)},
        {"no target: centred", {1200, 800}, std::nullopt, 200, QRectF(410, 300, 380, 200)},
        {"narrower than the margins", {20, 300}, QRectF(0, 0, 10, 10), 50, QRectF(16, 22, 0, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tourBubbleRect(c.size, c.target, c.height), c.bubble);
    }
}

// A tree of plain items: the overlay fills 400 x 800; the page holds the elements the cases look for.
class TourTargets : public ::testing::Test {
protected:
    // The parent passed to the constructor is both visual parent and QObject owner, so every item
    // added below root is deleted with it and the raw pointers need no cleanup.
    QQuickItem* add(QQuickItem* parent, const char* key, QRectF box) {
        auto* item = new QQuickItem(parent);
        item->setObjectName(QString::fromLatin1(key));
        item->setPosition(box.topLeft());
        item->setSize(box.size());
        return item;
    }

    // Must stay declared before overlay and page: members are initialised in declaration order,
    // and both of those call add() with root.get().
    std::unique_ptr<QQuickItem> root = std::make_unique<QQuickItem>();
    QQuickItem* overlay = add(root.get(), "overlay", {0, 0, 400, 800});
    QQuickItem* page = add(root.get(), "page", {0, 50, 400, 2000});
};

TEST_F(TourTargets, FindsTheFirstShownSizedElementKeyByKey) {
    // Positions add up through the parents. "hub-more" lands at x 10 + 5 = 15 and y 50 + 20 + 100
    // = 170, where the 50 is the page's own offset below the overlay's top.
    QQuickItem* list = add(page, "list", {10, 20, 300, 400});
    add(list, "hub-more", {5, 100, 200, 48});
    add(page, "nav-settings", {0, 600, 80, 40});
    // A matching element with no box hands over to its children.
    QQuickItem* empty = add(page, "hub-qr", {0, 0, 0, 0});
    // Shares its parent's key but has a size, so the search stops here, at (20, 50 + 30) = (20,
    // 80), and not at the empty parent.
    add(empty, "hub-qr", {20, 30, 40, 40});
    // Hidden: passed over.
    add(page, "hub-help", {0, 0, 50, 50})->setVisible(false);
    // Scrolled away below the overlay.
    add(page, "today-orders", {0, 1500, 100, 100});
    // Inside the overlay itself: never a target.
    add(overlay, "tab-chat", {0, 0, 50, 50});

    struct Case {
        QStringList keys;
        std::optional<QRectF> box;
    };
    // The order of the keys beats the order of the tree: "hub-more" sits in the list, ahead of
    // "hub-qr" among the page's children, yet {"hub-qr", "hub-more"} gives the "hub-qr" box. A key
    // whose only element is hidden or out of sight hands over to the next key, and an empty key
    // list finds nothing.
    const Case cases[] = {
        {{"hub-more"}, QRectF(15, 170, 200, 48)},
        {{"tab-settings", "nav-settings", "frame-settings"}, QRectF(0, 650, 80, 40)},
        {{"hub-qr", "hub-more"}, QRectF(20, 80, 40, 40)},
        {{"hub-help", "hub-more"}, QRectF(15, 170, 200, 48)},
        {{"today-orders"}, std::nullopt},
        {{"today-orders", "hub-more"}, QRectF(15, 170, 200, 48)},
        {{"tab-chat", "nav-chat"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.join(u',').toStdString());
        EXPECT_EQ(findTourTarget(root.get(), overlay, c.keys), c.box);
    }
}

TEST_F(TourTargets, TheFirstInChildOrderWinsDepthFirst) {
    // The nested "hub-menu" is found at y 50 + 0 + 10 = 60. A search that went level by level
    // would meet the page's direct child first and answer y 55.
    QQuickItem* first = add(page, "first", {0, 0, 400, 300});
    add(first, "hub-menu", {0, 10, 100, 30});
    add(page, "hub-menu", {0, 5, 100, 30});
    EXPECT_EQ(findTourTarget(root.get(), overlay, {QStringLiteral("hub-menu")}), QRectF(0, 60, 100, 30));
}

TEST_F(TourTargets, AnElementWhoseCentreIsOffTheOverlayIsNotHighlighted) {
    // Its top edge shows, its centre does not.
    add(page, "hub-menu", {0, 700, 100, 200});
    // The menu above spans y 750 to 950 on an overlay 800 high, so its centre at 850 is outside.
    // This visible element then serves as the fallback for the second search.
    add(page, "hub-more", {0, 100, 100, 30});
    EXPECT_EQ(findTourTarget(root.get(), overlay, {QStringLiteral("hub-menu")}), std::nullopt);
    EXPECT_EQ(findTourTarget(root.get(), overlay, {QStringLiteral("hub-menu"), QStringLiteral("hub-more")}),
              QRectF(0, 150, 100, 30));
}

TEST_F(TourTargets, TheStateWalksTheStepsAndEndsTrueOnlyOnDone) {
    add(page, "hub-menu", {40, 100, 120, 60});
    TourOverlayState state;
    // The state needs the overlay, the page and the bubble's height before locate() can work out
    // where things go. ready() stays false until locate() has run.
    state.setOverlay(overlay);
    state.setPage(page);
    state.setBubbleHeight(140);
    QSignalSpy ends(&state, &TourOverlayState::finished);
    EXPECT_FALSE(state.ready());

    // Step 1: no today view, so a centred bubble with the body alone.
    state.locate();
    EXPECT_TRUE(state.ready());
    EXPECT_FALSE(state.hasTarget());
    // Centred with the height set above: (800 - 140) / 2 = 330.
    EXPECT_EQ(state.bubble(), QRectF(16, 330, 368, 140));
    EXPECT_EQ(state.counter(), QStringLiteral("1 of 8"));
    EXPECT_EQ(state.nextLabel(), QStringLiteral("Next"));

    // Step 2: the menu, grown by 6 on every side, the bubble under it.
    state.next();
    // Moving on drops the old measurement at once, so nothing is drawn for the new step with the
    // previous step's target before locate() runs again.
    EXPECT_FALSE(state.ready());
    EXPECT_FALSE(state.hasTarget());
    state.locate();
    ASSERT_TRUE(state.hasTarget());
    // The menu is at y 50 + 100 = 150 and 120 x 60 in size; grown by 6 it becomes (34, 144, 132,
    // 72). The bubble's gap counts from the grown box: 144 + 72 + 12 = 228.
    EXPECT_EQ(state.targetRect(), QRectF(34, 144, 132, 72));
    EXPECT_EQ(state.bubble(), QRectF(16, 228, 368, 140));
    EXPECT_EQ(state.title(), QStringLiteral("Your menu"));

    // Six calls take the index from 1 to 7 with no locate() between them: walking the steps does
    // not depend on their being measured.
    for (int i = 1; i < 7; ++i)
        state.next();
    EXPECT_EQ(state.index(), 7);
    EXPECT_TRUE(state.last());
    EXPECT_EQ(state.counter(), QStringLiteral("8 of 8"));
    EXPECT_EQ(state.nextLabel(), QStringLiteral("Done"));
    EXPECT_TRUE(ends.isEmpty());
    state.next();
    ASSERT_EQ(ends.size(), 1);
    EXPECT_TRUE(ends.at(0).at(0).toBool());
    // Ended: nothing more comes out.
    state.next();
    // Both ways to end are tried after the end, since a second finished signal would answer the
    // caller twice.
    state.skip();
    EXPECT_EQ(ends.size(), 1);

    // A fresh state, because the first one has ended. It gets no overlay or page, and skipping
    // from its second step still ends it with false.
    TourOverlayState skipped;
    QSignalSpy skips(&skipped, &TourOverlayState::finished);
    skipped.next();
    skipped.skip();
    ASSERT_EQ(skips.size(), 1);
    EXPECT_FALSE(skips.at(0).at(0).toBool());
}

} // namespace
} // namespace brenvik
