/*
 * Checks the plain functions behind the brand and the dialogs without loading a view: wordmark
 * parts, sizes and breakpoints, the counter and input limit, and the decoding and caching of logo
 * images. The table tests run rows of inputs and expected results through static methods, with
 * SCOPED_TRACE naming the row that failed. The image tests call brandImage and precacheBrandImage
 * on shipped, missing and broken files.
 */
#include "brenvik_app/src/views/brand_image.h"
#include "brenvik_app/src/views/brand_marks.h"
#include "brenvik_app/src/views/dialog_rules.h"

#include "harlune_ui/testing/view_tasks.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using harlune::ui::testing::startVoid;

// One row of the wordmark table. `word` is the expected business part with its leading space,
// empty without the edition; `persian` decides both the expected direction and the expected font
// family.
struct WordmarkCase {
    const char* wording;
    bool business;
    QString head;
    QString tail;
    QString word;
    bool persian;
};

TEST(BrandMarks, WordmarkPartsFollowWordingAndEdition) {
    const WordmarkCase cases[] = {
        {"en", false, "Bren", "vik", "", false},
        {"en", true, "Bren", "vik", " Business", false},
        {"fa", false, QStringLiteral("برنویک"), "", "", true},
        {"fa", true, QStringLiteral("برنویک"), "", QStringLiteral(" بیزینس"), true},
        {"faDigits", true, QStringLiteral("برنویک"), "", QStringLiteral(" بیزینس"), true},
        // A wording the views do not know reads as English.
        {"de", true, "Bren", "vik", " Business", false},
        {"", false, "Bren", "vik", "", false},
    };
    for (const WordmarkCase& c : cases) {
        SCOPED_TRACE(std::string(c.wording) + (c.business ? " business" : ""));
        const Wordmark mark = BrandMarks::wordmark(QString::fromLatin1(c.wording), c.business);
        EXPECT_EQ(mark.head, c.head);
        EXPECT_EQ(mark.tail, c.tail);
        EXPECT_EQ(mark.business, c.word);
        EXPECT_EQ(mark.rightToLeft, c.persian);
        EXPECT_EQ(mark.family, c.persian ? QStringLiteral("Noto Sans Arabic") : QStringLiteral("Bricolage"));
    }
}

TEST(BrandMarks, LogoAndGapScaleWithTheWordmark) {
    for (const qreal size : {19.0, 22.0}) {
        EXPECT_DOUBLE_EQ(BrandMarks::logoSide(size), size * 1.6);
        EXPECT_DOUBLE_EQ(BrandMarks::logoRadius(size), size * 0.42);
        EXPECT_DOUBLE_EQ(BrandMarks::gap(size), size * 0.5);
    }
    EXPECT_EQ(BrandMarks::logoPath(true), QStringLiteral(":/brenvik_app/assets/branding/business.png"));
    EXPECT_EQ(BrandMarks::logoPath(false), QStringLiteral(":/brenvik_app/assets/branding/logo.png"));
}

TEST(BrandMarks, WordmarkShrinksButNeverGrows) {
    // The scale is the available over the natural width, held between 0 and 1: 50 over 100 gives
    // 0.5, 150 over 100 stays at 1, and -20 gives 0. A natural width of 0 must give 1, since it
    // cannot be divided by.
    struct {
        qreal natural, available, scale;
    } const cases[] = {
        {100, 150, 1}, {100, 100, 1}, {100, 50, 0.5}, {100, 0, 0}, {100, -20, 0}, {0, 10, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.natural << " in " << c.available);
        EXPECT_DOUBLE_EQ(BrandMarks::shrink(c.natural, c.available), c.scale);
    }
}

TEST(BrandMarks, ScreenIsWideOnlyPast900) {
    // 900 itself still counts as narrow and 900.5 as wide, so the width has to be compared without
    // dropping its fraction.
    struct {
        qreal width;
        bool wide;
        qreal margin;
    } const cases[] = {
        {320, false, 24}, {900, false, 24}, {900.5, true, 48}, {901, true, 48}, {1600, true, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(BrandMarks::wide(c.width), c.wide);
        EXPECT_EQ(BrandMarks::margin(c.width), c.margin);
    }
    // The column takes the smaller of the two widths, and a negative available width gives 0
    // rather than a negative column.
    EXPECT_EQ(BrandMarks::columnWidth(300, 520), 300);
    EXPECT_EQ(BrandMarks::columnWidth(1000, 520), 520);
    EXPECT_EQ(BrandMarks::columnWidth(-40, 520), 0);
}

TEST(BrandMarks, TaglineInEachWording) {
    // The match is exact, so the zero-width non-joiners (U+200C) inside the Persian words are part
    // of the expected text.
    const QString english =
        QStringLiteral("Your AI answers and makes your calls: on your computer, or in Brenvik Cloud.");
    const QString persian = QStringLiteral("هوش مصنوعی شما تماس\u200Cهایتان را پاسخ می\u200Cدهد و برقرار "
                                           "می\u200Cکند: روی رایانهٔ خودتان یا در فضای ابری برنویک.");
    EXPECT_EQ(BrandMarks::tagline(QStringLiteral("en")), english);
    EXPECT_EQ(BrandMarks::tagline(QStringLiteral("fa")), persian);
    EXPECT_EQ(BrandMarks::tagline(QStringLiteral("faDigits")), persian);
}

TEST(DialogRules, RefuseLabelAndCounterFollowTheWording) {
    // A limit of 0 means no limit, so the counter drops the slash and the total: a count of 12
    // reads "12". In the Persian rows the digits change as well as the label.
    struct {
        const char* wording;
        int count, limit;
        QString counter, refuse;
    } const cases[] = {
        {"en", 3, 40, "3/40", "Cancel"},
        {"en", 12, 0, "12", "Cancel"},
        {"fa", 3, 40, QStringLiteral("۳/۴۰"), QStringLiteral("انصراف")},
        {"faDigits", 120, 500, QStringLiteral("۱۲۰/۵۰۰"), QStringLiteral("انصراف")},
        {"fa", 0, 0, QStringLiteral("۰"), QStringLiteral("انصراف")},
    };
    for (const auto& c : cases) {
        const QString wording = QString::fromLatin1(c.wording);
        SCOPED_TRACE(c.wording);
        EXPECT_EQ(DialogRules::counter(wording, c.count, c.limit), c.counter);
        EXPECT_EQ(DialogRules::refuseLabel(wording), c.refuse);
    }
}

TEST(DialogRules, InputPastTheLimitIsRefused) {
    const QString emoji = QStringLiteral("\U0001F600");
    // Lengths count UTF-16 units, in which the emoji takes two. With limit 5, "abcd" plus the
    // emoji would be 6 and stays "abcd"; "abc" plus the emoji is exactly 5, so only the "z" is
    // cut. A text already at the limit comes back unchanged: cutting "abXcde" to five would give
    // "abXcd" and lose the last letter instead. A limit of 0 or below lets everything in.
    struct {
        QString previous, proposed;
        int limit;
        QString kept;
    } const cases[] = {
        {"abc", "abcd", 5, "abcd"},
        {"abcd", "abcde", 5, "abcde"},
        // A full field refuses the key wherever it was typed.
        {"abcde", "abXcde", 5, "abcde"},
        // A paste into a field with room keeps what fits.
        {"ab", "ab1234567", 5, "ab123"},
        {"", "", 5, ""},
        // Never half a character: the pair that would not fit stays out.
        {"abcd", "abcd" + emoji, 5, "abcd"},
        {"abc", "abc" + emoji + "z", 5, "abc" + emoji},
        {"", "a long text with no limit", 0, "a long text with no limit"},
        {"", "no limit either", -1, "no limit either"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposed.toStdString());
        EXPECT_EQ(DialogRules::admit(c.previous, c.proposed, c.limit), c.kept);
    }
}

TEST(BrandImage, ShippedLogosDecode) {
    EXPECT_FALSE(brandImage(businessLogoPath()).isNull());
    EXPECT_FALSE(brandImage(generalLogoPath()).isNull());
}

TEST(BrandImage, PrecacheNeverFailsOnAMissingOrBrokenImage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes open like a PNG but hold no image, so this file fails in decoding, while the
    // missing one fails at opening.
    file.write("\x89PNG not really");
    file.close();
    for (const QString& path : {dir.filePath(QStringLiteral("missing.png")), broken}) {
        SCOPED_TRACE(path.toStdString());
        auto precached = startVoid(precacheBrandImage(path));
        // The task has to finish even though the load fails; the failure shows only as a null
        // image.
        EXPECT_TRUE(precached.done());
        EXPECT_TRUE(brandImage(path).isNull());
    }
    auto business = startVoid(precacheBrandImage());
    EXPECT_TRUE(business.done());
}

TEST(BrandImage, ImageIsDecodedOnceAndShared) {
    // The cache hands out the same pixels: a second brand never decodes the file again.
    const QImage first = brandImage(generalLogoPath());
    const QImage second = brandImage(generalLogoPath());
    // Addresses are compared, not pixels: two separate decodes would each have a buffer of their
    // own.
    EXPECT_EQ(first.constBits(), second.constBits());
}

} // namespace
} // namespace brenvik
