/*
 * Checks the builder's helper functions, which turn plain values into texts, colours, sizes and
 * choices, without a model, page or service. Most tests walk a table of cases placed on both sides
 * of an edge. Many checks stream the case's name, width or key into the message, so a failure
 * inside a loop shows which row it belongs to.
 */
#include "harlune_ui/ui/builder/builder_logic.h"

#include "harlune_model/apps/look/app_styles.h"

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

TEST(SwatchLetter, IsTheFirstWholeCharacterInUpperCase) {
    struct Case {
        const char* what;
        QString name;
        QString letter;
    };
    // The letter is a whole visible character, not one QChar. An emoji can take two UTF-16 units,
    // a flag is two code points in four units, and an accent may follow its letter as a code point
    // of its own; taking only the first unit would cut all of these.
    const Case cases[] = {
        {"plain", QStringLiteral("bella"), QStringLiteral("B")},
        {"empty name has no letter", QString(), QString()},
        {"blank name has no letter", QStringLiteral("   "), QString()},
        {"emoji is both halves of its pair", QStringLiteral("😀 Smile"), QStringLiteral("😀")},
        {"combining accent stays with its letter", QStringLiteral("e\u0301clair"), QStringLiteral("E\u0301")},
        {"Persian", QStringLiteral("کافه نادری"), QStringLiteral("ک")},
        {"flag is one character", QStringLiteral("🇮🇷 Kabab"), QStringLiteral("🇮🇷")},
    };
    for (const Case& c : cases) {
        const QString letter = swatchLetter(c.name);
        EXPECT_EQ(letter, c.letter) << c.what;
        // back() needs a non-empty string, and the blank names give an empty letter.
        if (!letter.isEmpty()) {
            // A high surrogate at the end would mean that a pair was cut in half.
            EXPECT_FALSE(letter.back().isHighSurrogate()) << c.what;
        }
    }
}

TEST(BuilderGrid, ColumnsFollowTheWidth) {
    struct Case {
        double width;
        int templates;
        int styles;
    };
    // Widths come in pairs around each edge. Templates drop to 3 columns at 1000, to 2 at 700 and
    // to 1 at 519; styles drop to 3 at 900 and to 2 at 560. Note the sides: 1000 already has the
    // smaller template count, while 520 still has the larger one.
    const Case cases[] = {{1001, 4, 4}, {1000, 3, 4}, {901, 3, 4}, {900, 3, 3}, {701, 3, 3},
                          {700, 2, 3},  {561, 2, 3},  {560, 2, 2}, {520, 2, 2}, {519, 1, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(templateColumns(c.width), c.templates) << c.width;
        EXPECT_EQ(stylePickerColumns(c.width), c.styles) << c.width;
    }
    // Four cards have three gaps, so 42 is 14 for each gap, and a width of 1042 leaves 250 a card.
    // At 400 there is one column and no gap, so the card takes the full width. Four style cards at
    // 1000 lose 30 to their gaps and get 242.5 each.
    EXPECT_DOUBLE_EQ(templateCardWidth(1042), (1042 - 42) / 4.0);
    EXPECT_DOUBLE_EQ(templateCardWidth(400), 400);
    EXPECT_DOUBLE_EQ(stylePickerCardWidth(1000), (1000 - 30) / 4.0);
}

TEST(StyleColours, ReadHexAndPickReadableInk) {
    EXPECT_EQ(styleColour(QStringLiteral("#2563EB")), QColor(0x25, 0x63, 0xEB));
    EXPECT_EQ(styleColour(QStringLiteral("#2563EB")).alpha(), 255);
    // Text that is no colour gives opaque black, not an invalid QColor that callers would have to
    // test for.
    EXPECT_EQ(styleColour(QStringLiteral("nonsense")), QColor(0, 0, 0));
    // There are two inks, a near-black and white. White takes the dark one, deep blue takes white,
    // and the bright amber takes the dark one again.
    EXPECT_EQ(readableInk(QColor(Qt::white)), QColor(0x11, 0x18, 0x27));
    EXPECT_EQ(readableInk(QColor(0x10, 0x23, 0x3A)), QColor(Qt::white));
    EXPECT_EQ(readableInk(QColor(0xF2, 0xA9, 0x3B)), QColor(0x11, 0x18, 0x27));
    // The radius is capped at 10: 14 and 11 come down to 10, while 10 and 4 stay as they are.
    EXPECT_EQ(swatchSquareRadius(14), 10);
    EXPECT_EQ(swatchSquareRadius(11), 10);
    EXPECT_EQ(swatchSquareRadius(10), 10);
    EXPECT_EQ(swatchSquareRadius(4), 4);
}

TEST(StyleColours, SwatchLettersAreReadableOnEveryStyleAccent) {
    // Goes over the real style list, so a new style with an accent that neither ink can be read on
    // fails here.
    for (const SiteStyle& style : siteStyles()) {
        const QColor accent = styleColour(QString::fromStdString(style.accent));
        // 4.5:1 is the WCAG AA minimum contrast for text of normal size.
        EXPECT_GE(contrastRatio(readableInk(accent), accent), 4.5) << style.id;
    }
    // The hardest case: a mid grey still reads at 4.5:1 with one of the two inks.
    EXPECT_GE(contrastRatio(readableInk(QColor(0x76, 0x76, 0x76)), QColor(0x76, 0x76, 0x76)), 4.5);
}

TEST(AccessChoice, KeysLabelsAndBackAgain) {
    struct Case {
        Access access;
        const char* key;
        const char* label;
    };
    // The key is the two flags written as words, see first and then add: see without add is
    // "truefalse". Swapping the order would silently exchange the two middle choices.
    const Case cases[] = {{{false, false}, "falsefalse", "Manager only"},
                          {{true, false}, "truefalse", "Customers can see"},
                          {{false, true}, "falsetrue", "Customers can add"},
                          {{true, true}, "truetrue", "Customers see and add"}};
    for (const Case& c : cases) {
        EXPECT_EQ(accessKey(c.access), QLatin1String(c.key));
        EXPECT_EQ(accessLabel(QLatin1String(c.key)), QString::fromUtf8(c.label));
        // Turning the key back must give the same flags, since the key is what the detail page
        // passes around.
        EXPECT_EQ(accessFromKey(QLatin1String(c.key)), c.access) << c.key;
    }
    // Two flags make four combinations, so the cases above cover each key.
    EXPECT_EQ(accessKeys().size(), 4);
}

TEST(BuilderTexts, ClippingAddressesAndTools) {
    const QString of140(140, QLatin1Char('a'));
    EXPECT_EQ(clipText(of140, 140), of140);
    // The limit counts the kept text and not the mark: 141 characters become 140 plus the
    // ellipsis, which is 141 again. Text of exactly 140 stays whole.
    EXPECT_EQ(clipText(of140 + QStringLiteral("b"), 140), of140 + QStringLiteral("…"));
    const QString of80(80, QLatin1Char('n'));
    EXPECT_EQ(clipText(of80, 80), of80);
    EXPECT_EQ(clipText(of80 + QStringLiteral("x"), 80), of80 + QStringLiteral("…"));
    EXPECT_EQ(withoutScheme(QStringLiteral("https://bella.brenvik.site")),
              QStringLiteral("bella.brenvik.site"));
    EXPECT_EQ(withoutScheme(QStringLiteral("http://localhost:8042")), QStringLiteral("localhost:8042"));
    EXPECT_EQ(withoutScheme(QStringLiteral("ftp://x/http://y")), QStringLiteral("ftp://x/http://y"));
    EXPECT_EQ(toolWords(QStringLiteral("list_menu_items")), QStringLiteral("list menu items"));
}

TEST(BuilderTemplates, OnlyTheNineFoodTemplatesAreOffered) {
    for (const char* id :
         {"restaurant", "pizza", "cafe", "coffee", "bakery", "dessert", "juice", "takeaway", "foodtruck"})
        EXPECT_TRUE(offeredTemplate(QLatin1String(id))) << id;
    // The empty id and the capital "R" show that the match is exact and case-sensitive.
    for (const char* id : {"salon", "gym", "shop", "", "Restaurant"})
        EXPECT_FALSE(offeredTemplate(QLatin1String(id))) << id;
}

TEST(ListHeading, FollowsTheLimit) {
    struct Case {
        const char* what;
        int count;
        // nullopt means no limit at all, whereas 0 is a real limit that is already reached with no
        // apps.
        std::optional<int> limit;
        bool showHead, allowDescribe;
        bool full, describable, templates;
        QString title, subtitle, listTitle, limitText;
    };
    // Ends with a space because a second sentence is appended, and that sentence depends on
    // whether describing is allowed.
    const QString open = QStringLiteral(
        "A website for your customers, a manager page for you, and tools Duz can use on calls. ");
    const QString fullSubtitle = QStringLiteral(
        "Your website, your manager page, and the tools Duz uses on calls. Change anything with Modify.");
    // Reaching the limit switches off both describing and the templates, and changes the subtitle
    // and the list title. Only a limit of 1 also changes the main title and has its own limit
    // text; 3 of 3 and 0 of 0 share the text with the number in it. The limit text needs the head
    // to be shown as well: 1 of 1 without a head is full but has an empty text.
    const Case cases[] = {
        {"one of one", 1, 1, true, true, true, false, false, QStringLiteral("Your business app"),
         fullSubtitle, QStringLiteral("Your business"),
         QStringLiteral("One account is one business. To change what your app does or how it looks, open it "
                        "and use Modify.")},
        {"three of three", 3, 3, true, true, true, false, false, QStringLiteral("Build an app"), fullSubtitle,
         QStringLiteral("Your business"),
         QStringLiteral("You have as many apps as your account allows (3). Delete one to make another.")},
        {"two of three", 2, 3, true, true, false, true, true, QStringLiteral("Build an app"),
         open +
             QStringLiteral("Start from a ready-made app, or describe your own and your AI builds it step by "
                            "step."),
         QStringLiteral("Your apps"), QString()},
        {"no limit", 30, std::nullopt, true, true, false, true, true, QStringLiteral("Build an app"),
         open +
             QStringLiteral("Start from a ready-made app, or describe your own and your AI builds it step by "
                            "step."),
         QStringLiteral("Your apps"), QString()},
        {"no describing", 0, std::nullopt, false, false, false, false, true, QStringLiteral("Build an app"),
         open + QStringLiteral("Start from a ready-made app."), QStringLiteral("Your apps"), QString()},
        {"full without a head has no panel", 1, 1, false, false, true, false, false,
         QStringLiteral("Your business app"), fullSubtitle, QStringLiteral("Your business"), QString()},
        {"a limit of 0 is full at once", 0, 0, true, true, true, false, false, QStringLiteral("Build an app"),
         fullSubtitle, QStringLiteral("Your business"),
         QStringLiteral("You have as many apps as your account allows (0). Delete one to make another.")},
    };
    for (const Case& c : cases) {
        const ListHead head = listHead(c.count, c.limit, c.showHead, c.allowDescribe);
        EXPECT_EQ(head.full, c.full) << c.what;
        EXPECT_EQ(head.describable, c.describable) << c.what;
        EXPECT_EQ(head.showTemplates, c.templates) << c.what;
        EXPECT_EQ(head.title, c.title) << c.what;
        EXPECT_EQ(head.subtitle, c.subtitle) << c.what;
        EXPECT_EQ(head.listTitle, c.listTitle) << c.what;
        EXPECT_EQ(head.limitText, c.limitText) << c.what;
    }
}

TEST(RunState, PillsAndButtons) {
    struct Case {
        AppRun run;
        const char* pill;
        const char* tone;
        const char* lamp;
        QStringList buttons;
    };
    // Paused and stopped share the action "start" under different labels, "Resume" and "Run". A
    // stopped app has no stop button, and a paused one has no pause button.
    const Case cases[] = {
        {AppRun::running,
         "Running",
         "green",
         "on",
         {QStringLiteral("pause:Pause"), QStringLiteral("stop:Stop")}},
        {AppRun::paused,
         "Paused",
         "amber",
         "ring",
         {QStringLiteral("start:Resume"), QStringLiteral("stop:Stop")}},
        {AppRun::stopped, "Stopped", "neutral", "off", {QStringLiteral("start:Run")}},
    };
    for (const Case& c : cases) {
        const RunPillLook pill = runPill(c.run);
        EXPECT_EQ(pill.label, QLatin1String(c.pill));
        EXPECT_EQ(pill.tone, QLatin1String(c.tone));
        EXPECT_EQ(pill.lamp, QLatin1String(c.lamp));
        // Joining action and label into one text, such as "pause:Pause", lets a single comparison
        // check both along with the order and number of buttons.
        QStringList shown;
        for (const RunButton& button : runButtons(c.run))
            shown << button.action + QLatin1Char(':') + button.label;
        EXPECT_EQ(shown, c.buttons) << c.pill;
    }
}

TEST(TemplateOutcome, NamesTheProblemsOrTheApp) {
    EXPECT_EQ(templateOutcome({}, QStringLiteral("Bella"), QStringLiteral("Restaurant")),
              QStringLiteral("Bella is ready and running."));
    // Without a name of its own, the app is called by the template's name.
    EXPECT_EQ(templateOutcome({}, QString(), QStringLiteral("Restaurant")),
              QStringLiteral("Restaurant is ready and running."));
    // With any problem, neither name appears: the problems follow the fixed opening, joined by
    // spaces, so each must bring its own full stop.
    EXPECT_EQ(
        templateOutcome({QStringLiteral("Your menu: x."), QStringLiteral("Your photos: y.")},
                        QStringLiteral("Bella"), QStringLiteral("Restaurant")),
        QStringLiteral("Your website is made, but not everything went on it: Your menu: x. Your photos: y."));
}

TEST(DuzRoles, StatusByServerAndTools) {
    // The first argument decides before the tool count does: false is "Off". Switched on with 0
    // tools means still connecting, shown in a neutral tone, and only a count above 0, like 7,
    // turns it green.
    EXPECT_EQ(roleStatus(false, 0).label, QStringLiteral("Off"));
    EXPECT_EQ(roleStatus(true, 0).label, QStringLiteral("Connecting…"));
    EXPECT_EQ(roleStatus(true, 0).tone, QStringLiteral("neutral"));
    EXPECT_EQ(roleStatus(true, 7).label, QStringLiteral("7 tools"));
    EXPECT_EQ(roleStatus(true, 7).tone, QStringLiteral("green"));
}

} // namespace
} // namespace harlune::ui
