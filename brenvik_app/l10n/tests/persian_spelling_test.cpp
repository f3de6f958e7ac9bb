#include "brenvik_app/l10n/message_catalogue.h"
#include "platform/testing/checkout_paths.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace brenvik {
namespace {

// Compound words and verb prefixes that Persian writes with a zero-width non-joiner, as they come out when
// the joiner is lost: "کسبوکار" for "کسب‌وکار", "میشود" for "می‌شود". Each is
// checked as a whole word, so simple words that share their letters ("میز", "میزان", "تنها") are not caught.
const QStringList& misspellings() {
    static const QStringList words{
        u"کسبوکار"_qs,    u"کسبوکارتان"_qs, u"کسبوکارها"_qs,   u"کسبوکاری"_qs, u"میشود"_qs,
        u"میشوند"_qs,     u"نمیشود"_qs,     u"نمیشوند"_qs,     u"میتوانید"_qs, u"نمیتوانید"_qs,
        u"میتواند"_qs,    u"نمیتواند"_qs,   u"میتوانند"_qs,    u"میکند"_qs,    u"نمیکند"_qs,
        u"میکنند"_qs,     u"میکنید"_qs,     u"میکنم"_qs,       u"میکنیم"_qs,   u"میدهد"_qs,
        u"نمیدهد"_qs,     u"میدهند"_qs,     u"میگیرد"_qs,      u"میماند"_qs,   u"میخواهد"_qs,
        u"میبینید"_qs,    u"سفارشها"_qs,    u"سفارشهای"_qs,    u"تماسها"_qs,   u"تماسهای"_qs,
        u"تماسگیرنده"_qs, u"عکسها"_qs,      u"عکسهای"_qs,      u"ساعتهای"_qs,  u"وبسایت"_qs,
        u"راهاندازی"_qs,  u"جستوجو"_qs,     u"جستوجوی"_qs,     u"صورتحساب"_qs, u"پرداختشده"_qs,
        u"ارسالشده"_qs,   u"باقیمانده"_qs,  u"بهعنوان"_qs,     u"پنجشنبه"_qs,  u"سهشنبه"_qs,
        u"بزرگتر"_qs,     u"همهچیز"_qs,     u"بیپاسخ"_qs,      u"پاسخگویی"_qs, u"دستهبندی"_qs,
        u"شبانهروزی"_qs,  u"فروشگاهها"_qs,  u"آبمیوهفروشی"_qs,
    };
    return words;
}

const QString joiner = QStringLiteral("\u200c");

// The misspelt words of `text`, in order. Source files may write the joiner as an escape.
QStringList misspeltWords(QString text) {
    static const QSet<QString> wrong(misspellings().cbegin(), misspellings().cend());
    // Runs of Arabic-script letters with the joiners inside them: a word as Persian writes it.
    static const QRegularExpression word(
        QStringLiteral("[\\x{0620}-\\x{064A}\\x{066E}-\\x{06D3}\\x{06F0}-\\x{06FF}\\x{200C}]+"));
    text.replace(QStringLiteral("\\u200c"), joiner).replace(QStringLiteral("\\u200C"), joiner);
    QStringList found;
    for (auto match = word.globalMatch(text); match.hasNext();) {
        const QString each = match.next().captured();
        if (wrong.contains(each))
            found << each;
    }
    return found;
}

TEST(PersianSpelling, FindsCompoundsWrittenWithoutTheirJoiner) {
    const struct {
        const char16_t* text;
        QStringList found;
    } cases[] = {
        {u"کسب\u200Cوکار شما", {}},
        {u"کسبوکار شما", {u"کسبوکار"_qs}},
        {u"«کسبوکار»، سفارشها و تماسهای امروز", {u"کسبوکار"_qs, u"سفارشها"_qs, u"تماسهای"_qs}},
        {u"\"این بخش دیده میشود\"", {u"میشود"_qs}},
        {u"کسب\\u200cوکار و کسب\\u200Cوکار دیده می\\u200cشود", {}},
        // Whole words only: a simple word and a longer compound that hold the same letters.
        {u"میز و میزها، میزان و تنها", {}},
        {u"میزبان", {}},
        {u"Business, 2 tables", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(misspeltWords(QString::fromUtf16(c.text)), c.found)
            << QString::fromUtf16(c.text).toStdString();
}

TEST(PersianSpelling, TheCataloguesTextsWriteTheirCompoundsWithTheJoiner) {
    const MessageCatalogue& catalogue = MessageCatalogue::instance();
    for (const FixedText& text : catalogue.words())
        EXPECT_EQ(misspeltWords(text.persian), QStringList()) << text.name.toStdString();
    for (const Message& message : catalogue.messages())
        EXPECT_EQ(misspeltWords(message.persian), QStringList()) << message.name.toStdString();
}

// The screens' own tables of texts, and the tests that compare with them, live beside each area's code.
TEST(PersianSpelling, TheScreensTextsWriteTheirCompoundsWithTheJoiner) {
    const QString root = platform::testing::sourcePath(QStringLiteral("brenvik_app"));
    QDirIterator files(
        root,
        {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qml"), QStringLiteral("*.tsv")},
        QDir::Files, QDirIterator::Subdirectories);
    int read = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.fileName().endsWith(QStringLiteral("/persian_spelling_test.cpp")))
            continue; // the misspellings themselves
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        ++read;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QStringList found = misspeltWords(lines[i]);
            EXPECT_EQ(found, QStringList())
                << file.fileName().mid(root.size() + 1).toStdString() << ':' << i + 1;
        }
    }
    EXPECT_GT(read, 1000) << root.toStdString();
}

} // namespace
} // namespace brenvik
