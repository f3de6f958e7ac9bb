/*
 * Draws samples of the kit components in several looks and checks that texts stay inside, that
 * rows mirror from right to left and that Persian text is shaped. The table in samples() feeds the
 * first two tests through shared helpers. The other two make their own input: one loads the same
 * Tile in both directions and compares positions, the other lays out text directly, without a
 * view.
 */
#include "harlune_ui/testing/view_samples.h"

#include "harlune_ui/theme/hl_theme.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace harlune::ui::testing {
namespace {

// One sample of each kit component, in English and in Persian.
const QList<Sample>& samples() {
    // An entry holds a name, a QML snippet, an English text, a Persian text and a view size; %1
    // marks where the text goes, and samples without %1 leave both texts empty. The stay-inside
    // test names "pill" and "btn" again, so renaming them here means renaming them there. Edge
    // cases are in the table too: the meter gets 1.4 and -1, the logo box an icon called
    // "missing-icon", and some buttons and switches have no handler.
    static const QList<Sample> list = {
        {"eyebrow",
         R"(Eyebrow { width: parent.width; text: "%1" })",
         "Today's calls",
         "تماس‌های امروز",
         {360, 60}},
        {"muted",
         R"(Muted { width: parent.width; text: "%1"; size: 12.5 })",
         "Answers calls while you work.",
         "وقتی کار می‌کنید به تماس‌ها پاسخ می‌دهد.",
         {360, 60}},
        {"mono",
         R"(Mono { width: parent.width; text: "%1" })",
         "+44 20 7946 0000",
         "۰۲۰ ۷۹۴۶ ۰۰۰۰",
         {360, 60}},
        {"pill",
         R"(Row { spacing: 6
            Pill { label: "%1" } Pill { label: "%1"; tone: "green"; lampState: "on" }
            Pill { label: "%1"; tone: "amber"; lampState: "ring" } Pill { label: "%1"; tone: "red" }
            Pill { label: "%1"; tone: "blue" } })",
         "Live",
         "فعال",
         {400, 60}},
        {"panel",
         R"(Panel { width: parent.width; Text { text: "%1"; color: Theme.colors.ink; font.family: Theme.plex; elide: Text.ElideRight } })",
         "A card with some content",
         "کارتی با محتوا",
         {400, 110}},
        {"info-actions",
         R"(InfoActions { width: parent.width; breakpoint: 520
            leading: Component { LogoBox { icon: "store" } }
            info: Component { Text { text: "%1"; color: Theme.colors.ink; font.family: Theme.plex; elide: Text.ElideRight } }
            actions: Component { Btn { label: "Open"; kind: "primary"; press: () => {} } } })",
         "Riverside Dental website",
         "وب‌سایت کلینیک",
         {600, 90}},
        {"section",
         R"(Section { width: parent.width; title: "%1"
            trailing: Component { Pill { label: "3"; tone: "blue" } }
            Tile { title: "%1"; subtitle: "Subtitle"; trailing: Component { Btn { label: "Edit"; small: true; press: () => {} } } }
            Tile { title: "%1"; noDivider: true } })",
         "Phone lines",
         "خطوط تلفن",
         {560, 230}},
        {"tile",
         R"(Tile { width: parent.width; title: "%1"; subtitle: "%1"
            leading: Component { LogoBox { icon: "star"; highlighted: true } }
            trailing: Component { Pill { label: "Ready"; tone: "green" } } })",
         "Main line",
         "خط اصلی",
         {560, 100}},
        {"tile-narrow",
         R"(Tile { width: parent.width; title: "%1"
            trailing: Component { Row { spacing: 8; Btn { label: "Test"; press: () => {} } Btn { label: "Remove"; kind: "danger"; press: () => {} } } } })",
         "Main line",
         "خط اصلی",
         {400, 130}},
        {"logo-box",
         R"(Row { spacing: 8; LogoBox { icon: "store" } LogoBox { icon: "star"; highlighted: true } LogoBox { icon: "missing-icon" } })",
         "",
         "",
         {200, 70}},
        {"btn",
         R"(Flow { width: parent.width; spacing: 8
            Btn { label: "%1"; press: () => {} } Btn { label: "%1"; kind: "primary"; iconName: "add"; press: () => {} }
            Btn { label: "%1"; kind: "amber"; press: () => {} } Btn { label: "%1"; kind: "green"; press: () => {} }
            Btn { label: "%1"; kind: "danger"; small: true; press: () => {} } Btn { label: "%1"; kind: "ghost"; press: () => {} }
            Btn { label: "%1"; kind: "green" } Btn { label: "%1"; big: true; press: () => {} } Btn { iconName: "mic"; press: () => {} } })",
         "Save",
         "ذخیره",
         {520, 140}},
        {"page-head",
         R"(PageHead { width: parent.width; title: "%1"; subtitle: "Calls the assistant took today."
            Btn { label: "Export"; press: () => {} } Btn { label: "New"; kind: "primary"; press: () => {} } })",
         "Calls",
         "تماس‌ها",
         {820, 120}},
        {"page-head-stacked",
         R"(PageHead { width: parent.width; title: "%1"; subtitle: "%1"
            Btn { label: "New"; kind: "primary"; press: () => {} } })",
         "Calls",
         "تماس‌ها",
         {420, 170}},
        {"field",
         R"(Field { width: parent.width; label: "%1"; hint: "Shown to callers."; buttonLabel: "Reset"; buttonPress: () => {}
            TextInputField { text: "%1" } })",
         "Business name",
         "نام کسب‌وکار",
         {420, 120}},
        {"switch-row",
         R"(Column { width: parent.width
            SwitchRow { width: parent.width; label: "%1"; value: true; change: v => {} }
            SwitchRow { width: parent.width; label: "%1"; value: false; change: v => {} }
            SwitchRow { width: parent.width; label: "%1"; value: true } })",
         "Record calls",
         "ضبط تماس‌ها",
         {420, 130}},
        {"dropdown",
         R"(Dropdown { width: 260; value: "b"; change: v => {}
            items: [{value: "a", label: "%1"}, {value: "b", label: "%1 2"}] })",
         "English",
         "فارسی",
         {320, 70}},
        {"segmented",
         R"(Segmented { value: "week"; change: v => {}
            items: [{value: "day", label: "%1"}, {value: "week", label: "Week"}, {value: "month", label: "Month"}] })",
         "Day",
         "روز",
         {360, 60}},
        {"meter",
         R"(Column { width: parent.width; spacing: 10
            Meter { width: parent.width; value: 0.35 } Meter { width: parent.width; value: 0.8; fill: Theme.amber }
            Meter { width: parent.width; value: 1.4; fill: Theme.green } Meter { width: parent.width; value: -1 } })",
         "",
         "",
         {360, 80}},
        {"kv",
         R"(KV { width: parent.width; rows: [{label: "%1", value: "%1"}, {label: "Phone", value: "+44 20 7946 0000"}] })",
         "Name",
         "نام",
         {420, 80}},
        {"empty-state",
         R"(EmptyState { width: parent.width; icon: "inbox"; title: "%1"; text: "Calls show here once the assistant answers."
            action: Component { Btn { label: "Make a call"; kind: "primary"; press: () => {} } } })",
         "No calls yet",
         "هنوز تماسی نیست",
         {420, 240}},
        {"grid",
         R"(Grid { width: parent.width; columns: 3
            Panel { Text { text: "%1 1"; color: Theme.colors.ink; elide: Text.ElideRight } } Panel { Text { text: "%1 2"; color: Theme.colors.ink; elide: Text.ElideRight } }
            Panel { Text { text: "%1 3"; color: Theme.colors.ink; elide: Text.ElideRight } } Panel { Text { text: "%1 4"; color: Theme.colors.ink; elide: Text.ElideRight } } })",
         "Card",
         "کارت",
         {720, 170}},
        {"lamp",
         R"(Row { spacing: 14; Lamp { lampState: "on" } Lamp { lampState: "ring" } Lamp { lampState: "off" } Lamp { lampState: "err" } })",
         "",
         "",
         {160, 40}},
        {"password-field", R"(PasswordField { width: 300; text: "%1" })", "s3cret", "رمز", {360, 70}},
    };
    // The list is static, so the reference stays good after the return and both tests read the
    // same samples.
    return list;
}

TEST(KitShots, everyComponentRendersInEveryLook) {
    ViewHarness view;
    expectRendersInEveryLook(view, samples());
}

TEST(KitShots, longAndEmptyTextsStayInside) {
    ViewHarness view;
    // Rows of chips and buttons take their natural width by design; cut labels are tested on their own.
    expectTextsStayInside(view, samples(), {QStringLiteral("pill"), QStringLiteral("btn")});
}

// Compares where the tile's leading logo lands in the two directions. The x taken is the logo's
// left edge both times, so in a view 520 wide it must be under 40 when reading from the left and
// over 400 when mirrored; the slack leaves room for padding and for the logo's own width.
TEST(KitShots, rightToLeftMirrorsRows) {
    ViewHarness view;
    // The title is Persian in both loads, so a logo that moves is moved by the layout direction
    // and not by the script of the text.
    const QString qml = R"(Tile { objectName: "tile"; width: parent.width; title: "خط اصلی"
        leading: Component { LogoBox { objectName: "logo"; icon: "store" } } })";
    ASSERT_TRUE(view.load(qml, {520, 100}, {false, false}));
    // Mapping the logo's origin into the tile keeps margins around the tile out of the number.
    const qreal leftToRight = view.find("logo")->mapToItem(view.find("tile"), QPointF(0, 0)).x();
    // The second flag of the look is the layout direction; the first, for dark, stays off so that
    // nothing else differs between the loads.
    ASSERT_TRUE(view.load(qml, {520, 100}, {false, true}));
    const qreal rightToLeft = view.find("logo")->mapToItem(view.find("tile"), QPointF(0, 0)).x();
    EXPECT_LT(leftToRight, 40);
    EXPECT_GT(rightToLeft, 400);
}

// Persian shapes with a face that has Arabic script (Noto Sans Arabic behind the sans faces), and lays out
// right to left.
TEST(PersianText, usesAnArabicScriptFaceAndRunsRightToLeft) {
    // The fonts go in first: Qt quietly substitutes another face for a family it does not know,
    // and the checks below would then judge that face.
    installFonts();
    for (const QString& family : {families::plex, families::plexMono, families::bricolage}) {
        QTextLayout layout(QStringLiteral("سلام دنیا"), QFont(family));
        // createLine() works only between beginLayout() and endLayout(), and glyphRuns() has
        // nothing to give until a line has been laid out.
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        // Text that needs more than one face comes back as more than one run, so the glyphs are
        // added up over the runs instead of being read from the first.
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // Stops the test on an empty list, since runs.first() further down needs at least one
        // entry.
        ASSERT_FALSE(runs.isEmpty()) << family.toStdString();
        // The letters come from the Arabic-script face (blanks may come from the main face).
        int arabicGlyphs = 0;
        for (const QGlyphRun& run : runs) {
            EXPECT_TRUE(run.isRightToLeft()) << family.toStdString();
            // Index 0 is the slot a font keeps for characters it lacks, so a letter that no face
            // could supply shows up here.
            EXPECT_FALSE(run.glyphIndexes().contains(0)) << "a missing glyph";
            // The loop's family is the one asked for, while the raw font is the one really used.
            // Asking the database about the latter tells whether a fallback with Arabic script
            // supplied the run; runs from a face without it add nothing to the count.
            if (QFontDatabase::writingSystems(run.rawFont().familyName()).contains(QFontDatabase::Arabic))
                arabicGlyphs += int(run.glyphIndexes().size());
        }
        // Nine letters and a blank, some of them joined by shaping.
        EXPECT_GE(arabicGlyphs, 7) << family.toStdString();
        // Joined letters: fewer glyphs would not prove shaping, but isolated forms differ from joined ones.
        QTextLayout isolated(QStringLiteral("س ل ا م"), QFont(family));
        // The blanks between the letters keep them from joining, so this layout yields the
        // isolated forms to compare with the joined word above.
        isolated.beginLayout();
        isolated.createLine();
        isolated.endLayout();
        // Glyph indexes are unsigned 32-bit numbers, hence 0u.
        EXPECT_NE(runs.first().glyphIndexes().first(), 0u);
        EXPECT_NE(isolated.glyphRuns().first().glyphIndexes(), runs.first().glyphIndexes());
    }
}

} // namespace
} // namespace harlune::ui::testing
