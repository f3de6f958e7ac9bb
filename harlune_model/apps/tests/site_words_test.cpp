/*
 * Checks how a site's language is chosen and whether the Persian and Arabic word tables fit their
 * English phrases. The helpers turn table text into QString and pull out what a phrase and its
 * translation must share, such as numbered places and closing marks. The table tests then walk
 * both languages row by row, relying on the two tables having the same phrases in the same order.
 * The last tests cover the JSON forms of the words and compare the tables with a tab-separated
 * file in the fixtures folder, which the same test can rewrite.
 */
#include "harlune_model/apps/site_words.h"

#include "platform/json/json.h"
#include "platform/testing/checkout_paths.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace harlune;

namespace {

// Has to change together with the tables: it is compared with the size of both and with the number
// of lines in the tab-separated text.
constexpr std::size_t kSiteWordCount = 312;

// Passes the length along because a string_view need not end in a null character.
QString siteWordsText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

AppSpec siteWordsSpec(std::string name, SiteSettings site = {}) {
    AppSpec spec;
    spec.name = std::move(name);
    spec.site = std::move(site);
    return spec;
}

// Sorted, because a translation may use the places in another order than its phrase. Repeats stay
// in the list, so a phrase with {0} twice needs {0} twice in its translation.
QStringList siteWordPlaces(std::string_view text) {
    static const QRegularExpression place(QStringLiteral(R"(\{\d+\})"));
    QStringList found;
    for (const QRegularExpressionMatch& match : place.globalMatch(siteWordsText(text)))
        found << match.captured();
    found.sort();
    return found;
}

// Works on whole code points, so a letter outside the 16-bit range is not seen as two halves.
// Script and letter are both required: digits or punctuation alone do not make a translation.
bool holdsArabicScriptLetter(std::string_view text) {
    const QList<uint> points = siteWordsText(text).toUcs4();
    return std::any_of(points.begin(), points.end(), [](uint c) {
        return QChar::script(char32_t(c)) == QChar::Script_Arabic && QChar::isLetter(char32_t(c));
    });
}

// Names that stay in Latin letters in every language, as those firms write them.
constexpr std::string_view kSiteWordBrands[] = {"Stripe", "Google"};

// The translation's Latin letters once the brand names its phrase also holds are taken out.
QString siteWordLatinLetters(std::string_view phrase, std::string_view translation) {
    QString rest = siteWordsText(translation);
    for (const std::string_view brand : kSiteWordBrands) {
        // A brand is taken out only when the phrase has it too. One that turns up in the
        // translation alone stays in the rest, and its letters are reported.
        if (phrase.find(brand) != std::string_view::npos)
            rest.remove(siteWordsText(brand));
    }
    QString latin;
    for (const QChar c : rest) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            latin += c;
    }
    return latin;
}

// The mark a translation ends with where its phrase ends with one (spaces after it aside).
std::optional<QString> siteWordClosingMark(std::string_view phrase) {
    // Phrases such as "Open now · until " end in a space, which would otherwise be taken for the
    // last character.
    const QString text = siteWordsText(phrase).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QChar last = text.back();
    if (last == u'?')
        return QStringLiteral("؟");
    if (last == u',')
        return QStringLiteral("،");
    if (last == u'.' || last == u'!' || last == u':' || last == u'…')
        return QString(last);
    // The phrase ends in no mark that has to be carried over, so the caller checks nothing.
    return std::nullopt;
}

QString siteWordsReviewFile() {
    // Section 0 to -2 drops the file name and keeps the folder of this source file.
    return platform::testing::sourcePath(QStringLiteral(__FILE__)).section(QLatin1Char('/'), 0, -2) +
           QStringLiteral("/fixtures/site_words_review.tsv");
}

QByteArray siteWordsReviewText() {
    const SiteWordList& persian = siteWords("fa");
    const SiteWordList& arabic = siteWords("ar");
    const auto bytes = [](std::string_view cell) {
        return QByteArray(cell.data(), static_cast<qsizetype>(cell.size()));
    };
    QByteArray text;
    // Rows are paired by index alone, and the phrase is taken from the Persian table, so the
    // output is right only while both tables share one order. If one table is shorter the loop
    // stops there, and the line count in the test shows it. Cells are not escaped: a tab or line
    // break inside one would shift the columns or rows.
    for (std::size_t i = 0; i < persian.size() && i < arabic.size(); ++i)
        text +=
            bytes(persian[i].first) + '\t' + bytes(persian[i].second) + '\t' + bytes(arabic[i].second) + '\n';
    return text;
}

} // namespace

// A "language" setting of exactly en, fa or ar wins over any words. Otherwise the name, tagline
// and about text decide together: a Persian letter in any of them gives fa, other Arabic script
// gives ar, and anything else en. The "FA" row with an Arabic name expects ar, which shows that
// the code is ignored and not lower-cased. The code point rows fix both ends of the ranges
// 0600–06FF, FB50–FDFF and FE70–FEFF by testing the last value inside and the nearest ones
// outside.
TEST(SiteLanguage, SettingThenScriptOfTheSitesOwnWords) {
    struct Case {
        const char* name;
        std::string appName;
        SiteSettings site;
        SiteLanguage expected;
    };
    // The flag is true for the two languages in Arabic script and false for English.
    const SiteLanguage en{"en", false}, fa{"fa", true}, ar{"ar", true};
    const Case cases[] = {
        {"no setting, Latin words", "Rose Café", {{"tagline", "Fresh bread daily"}}, en},
        {"setting fa wins over English words",
         "Rose Café",
         {{"language", "fa"}, {"about", "Since 1990"}},
         fa},
        {"setting ar", "Rose Café", {{"language", "ar"}}, ar},
        {"setting en wins over Persian words", "کافه رز", {{"language", "en"}}, en},
        {"unknown code ignored", "Rose Café", {{"language", "de"}}, en},
        {"capitals ignored", "Rose Café", {{"language", "FA"}}, en},
        {"capitals ignored, the words decide", "مطعم الشام", {{"language", "FA"}}, ar},
        {"Persian letter in the name", "کافه رز", {}, fa},
        {"Arabic script without Persian letters", "مطعم الشام", {}, ar},
        {"Arabic kaf and yeh are not Persian letters", "مطعم \u0643\u0628\u064A\u0631", {}, ar},
        {"Persian letters only in the tagline", "مطعم", {{"tagline", "غذا\u06CC خانگ\u06CC"}}, fa},
        {"Arabic script only in about", "Rose", {{"tagline", "Fresh"}, {"about", "Welcome. مرحبا بكم"}}, ar},
        {"Persian only in about", "Rose", {{"about", "به \u06A9افه ما خوش آمد\u06CCد"}}, fa},
        {"other settings do not count", "Rose Café", {{"cuisine", "غذا\u06CC ا\u06CCران\u06CC"}}, en},
        {"U+0600 starts the range", "Cafe \u0600", {}, ar},
        {"U+06FF ends it", "Cafe \u06FF", {}, ar},
        {"Hebrew before it", "Cafe \u05FF", {}, en},
        {"Syriac after it", "Cafe \u0700", {}, en},
        {"U+FB50 starts the first forms", "Cafe \uFB50", {}, ar},
        {"U+FB4F before them", "Cafe \uFB4F", {}, en},
        {"U+FDFF ends them", "Cafe \uFDFF", {}, ar},
        {"U+FE00 between the form ranges", "Cafe \uFE00", {}, en},
        {"U+FE70 starts the second forms", "Cafe \uFE70", {}, ar},
        {"U+FEFF ends them", "Cafe \uFEFF", {}, ar},
        {"U+FF00 after them", "Cafe \uFF00", {}, en},
    };
    for (const Case& c : cases)
        EXPECT_EQ(siteLanguage(siteWordsSpec(c.appName, c.site)), c.expected) << c.name;
}

TEST(SiteWords, OnlyPersianAndArabicHaveWords) {
    // Codes are matched as they stand: capitals, a trailing space or a region such as "ar-SA" find
    // no table. The JSON is then an empty object, still valid to parse.
    for (const char* code : {"en", "de", "", "FA", "fa ", "ar-SA"}) {
        EXPECT_TRUE(siteWords(code).empty()) << code;
        EXPECT_EQ(siteWordsJson(code), "{}") << code;
        EXPECT_FALSE(siteWord(code, "Sign in")) << code;
    }
    EXPECT_EQ(siteWords("fa").size(), kSiteWordCount);
    EXPECT_EQ(siteWords("ar").size(), kSiteWordCount);
}

TEST(SiteWords, BothLanguagesHoldTheSamePhrasesInOneOrder) {
    const SiteWordList& persian = siteWords("fa");
    const SiteWordList& arabic = siteWords("ar");
    // Stops the test here, because the loop uses Persian indexes on the Arabic table.
    ASSERT_EQ(persian.size(), arabic.size());
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < persian.size(); ++i) {
        // Counted from one, so the number is also the line of this phrase in the tab-separated
        // file.
        EXPECT_EQ(persian[i].first, arabic[i].first) << "row " << i + 1;
        // `second` is false when the phrase was already in the set. A repeated phrase would have
        // two translations for one lookup.
        EXPECT_TRUE(seen.insert(persian[i].first).second) << "twice: " << persian[i].first;
        // The scripts write typographic apostrophes and quotes; a straight one would never match.
        EXPECT_EQ(persian[i].first.find_first_of("'\""), std::string_view::npos) << persian[i].first;
    }
    EXPECT_EQ(persian.front().first, "Sign in");
    EXPECT_EQ(persian.back().first, "Ordering");
}

TEST(SiteWords, EveryTranslationFitsItsPhrase) {
    for (const char* code : {"fa", "ar"}) {
        for (const auto& [phrase, translation] : siteWords(code)) {
            const std::string where = std::string(code) + ": \"" + std::string(phrase) + "\"";
            // Must be an ASSERT: front() and back() below are undefined on an empty string.
            ASSERT_FALSE(translation.empty()) << where;
            EXPECT_TRUE(holdsArabicScriptLetter(translation)) << where;
            EXPECT_EQ(siteWordLatinLetters(phrase, translation), QString()) << where;
            for (const std::string_view brand : kSiteWordBrands) {
                if (phrase.find(brand) != std::string_view::npos) {
                    // Together with the Latin letter check this lets a brand stay, but only in its
                    // exact spelling; a transliterated name fails.
                    EXPECT_NE(translation.find(brand), std::string_view::npos) << where;
                }
            }
            EXPECT_EQ(siteWordPlaces(translation), siteWordPlaces(phrase)) << where;
            // Spaces at either end belong to the phrase. "Welcome, " is followed by other text,
            // and a translation without the last space would run into it.
            EXPECT_EQ(translation.front() == ' ', phrase.front() == ' ') << where;
            EXPECT_EQ(translation.back() == ' ', phrase.back() == ' ') << where;
            EXPECT_EQ(translation.front() == '.', phrase.front() == '.') << where;
            if (const std::optional<QString> mark = siteWordClosingMark(phrase)) {
                EXPECT_TRUE(siteWordsText(translation).trimmed().endsWith(*mark)) << where;
            }
            // Arabic-script punctuation and quotation marks only.
            for (const QChar c : siteWordsText(translation)) {
                // Both straight and curly quotes are barred, so a phrase with “{0}” needs «{0}» in
                // its translation.
                EXPECT_FALSE(QStringLiteral(",?;\"'“”‘’").contains(c))
                    << where << " holds " << QString(c).toStdString();
            }
        }
    }
}

TEST(SiteWords, PersianUsesPersianLettersAndArabicNone) {
    for (const auto& [phrase, translation] : siteWords("fa")) {
        for (const QChar c : siteWordsText(translation)) {
            // Arabic yeh, kaf and alef maksura in place of Persian ی and ک.
            EXPECT_TRUE(c != QChar(0x064A) && c != QChar(0x0643) && c != QChar(0x0649)) << phrase;
        }
    }
    // An Arabic page's own words must not read as Persian.
    for (const auto& [phrase, translation] : siteWords("ar")) {
        // The translation becomes the app name and no language is set, so siteLanguage has only
        // the script to go by. One Persian letter in an Arabic row would turn the answer into fa.
        const AppSpec spec = siteWordsSpec(std::string(translation));
        EXPECT_EQ(siteLanguage(spec), (SiteLanguage{"ar", true})) << phrase;
    }
}

TEST(SiteWords, GivenRowsExactly) {
    struct Row {
        const char* phrase;
        const char* persian;
        const char* arabic;
    };
    // These rows cover end spaces, one and two numbered places, quotes and plain words. Editing
    // one of these translations in the tables means editing it here as well.
    const Row rows[] = {
        {"Sign in", "ورود", "تسجيل الدخول"},
        {"Open now · until ", "باز است · تا ", "مفتوح · حتى "},
        {"The minimum for delivery is {0}: add {1} more, or choose collection.",
         "حداقل سفارش برای ارسال {0} است: {1} دیگر اضافه کنید یا تحویل حضوری را انتخاب کنید.",
         "الحد الأدنى للتوصيل {0}: أضف {1} أو اختر الاستلام."},
        {"Please fill in “{0}”.", "لطفاً «{0}» را پر کنید.", "يرجى ملء «{0}»."},
        {"{0} reviews", "{0} نظر", "{0} مراجعات"},
        {"Welcome, ", "خوش آمدید، ", "أهلًا، "},
        {"Ready to collect", "آماده برای تحویل", "جاهز للاستلام"},
        {"Scan for the menu and to order", "برای منو و سفارش اسکن کنید", "امسح لعرض القائمة والطلب"},
    };
    for (const Row& row : rows) {
        // Wrapping the expected text in an optional string_view compares characters, not pointers,
        // and a phrase that is not found fails without being dereferenced.
        EXPECT_EQ(siteWord("fa", row.phrase), std::optional<std::string_view>(row.persian)) << row.phrase;
        EXPECT_EQ(siteWord("ar", row.phrase), std::optional<std::string_view>(row.arabic)) << row.phrase;
    }
}

TEST(SiteWords, PhrasesMatchExactly) {
    struct Case {
        const char* phrase;
        bool found;
    };
    // Pairs that differ in one detail: an end space, the single character … against three dots, a
    // curly against a straight apostrophe, a capital letter. Lookup does no tidying, so a caller
    // has to pass the phrase exactly as the table spells it.
    const Case cases[] = {
        {"Open now · until ", true},
        {"Open now · until", false},
        {" in your ", true},
        {"in your", false},
        {"Choose…", true},
        {"Choose...", false},
        {"This page doesn’t exist.", true},
        {"This page doesn't exist.", false},
        {"Tap “Add” on anything above, or choose here.", true},
        {"sign in", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(siteWord("fa", c.phrase).has_value(), c.found) << c.phrase;
        EXPECT_EQ(siteWord("ar", c.phrase).has_value(), c.found) << c.phrase;
    }
}

TEST(SiteWords, JsonReadsBackAsTheWords) {
    for (const char* code : {"fa", "ar"}) {
        const std::string text = siteWordsJson(code);
        const std::optional<Json> read = platform::parseJson(QByteArray::fromStdString(text));
        ASSERT_TRUE(read && read->is_object()) << code;
        const SiteWordList& words = siteWords(code);
        // Protects words[i] in the loop, and also catches a repeated phrase, since equal keys
        // would merge into one on reading.
        ASSERT_EQ(read->size(), words.size()) << code;
        std::size_t i = 0;
        for (const auto& [phrase, translation] : read->items()) {
            // Compares by position, so the words must be written in table order and keep that
            // order when read back.
            EXPECT_EQ(phrase, words[i].first) << code;
            EXPECT_EQ(translation.get<std::string>(), words[i].second) << code;
            ++i;
        }
        EXPECT_EQ(text.find('<'), std::string::npos) << code;
    }
}

TEST(SiteWords, ScriptJsonWritesNoLessThanSign) {
    // Holds "<" in a value, in a nested key and in a comment opener, so escaping only values or
    // only "</" would fail. In HTML a script element ends at "</script", which cannot occur in
    // text without "<"; ">" may therefore stay as it is.
    const Json value = {{"name", "</script><script>alert(1)</script>"}, {"words", {{"a<b", "<!--"}}}};
    const std::string text = scriptJson(value);
    EXPECT_EQ(
        text,
        R"({"name":"\u003c/script>\u003cscript>alert(1)\u003c/script>","words":{"a\u003cb":"\u003c!--"}})");
    EXPECT_EQ(platform::parseJson(QByteArray::fromStdString(text)), std::optional<Json>(value));
    EXPECT_EQ(scriptJson(Json::object()), "{}");
}

// The list a Persian or Arabic speaker reviews. HARLUNE_WRITE_GOLDENS=1 writes it anew from the tables.
TEST(SiteWords, ReviewListMatchesTheTables) {
    const QByteArray expected = siteWordsReviewText();
    // One line break per row: this fails if the tables differ in length or a cell contains a line
    // break.
    ASSERT_EQ(expected.count('\n'), static_cast<qsizetype>(kSiteWordCount));
    QFile file(siteWordsReviewFile());
    // Only the value 1 rewrites the file. The test then goes on to read it from disk, so a write
    // that fell short still shows up in the comparison.
    if (qEnvironmentVariableIntValue("HARLUNE_WRITE_GOLDENS") == 1) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            << siteWordsReviewFile().toStdString();
        file.write(expected);
        // The file has to be closed first, as QFile refuses to open a file that is already open.
        file.close();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << siteWordsReviewFile().toStdString();
    EXPECT_EQ(file.readAll(), expected) << "run with HARLUNE_WRITE_GOLDENS=1 to write the list again";
}
