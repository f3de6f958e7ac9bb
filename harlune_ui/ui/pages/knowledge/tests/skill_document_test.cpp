/*
 * Checks how readSkillDocument turns plain document text into a title, a description and
 * instructions. The title and description come from the first lines that belong to the document
 * itself, with the second argument as fallback. The instructions come from the section after a
 * marker line or, without a marker, from the start of the text. The remaining tests cover the
 * length limits and the time taken on a very long text.
 */
#include "harlune_ui/ui/pages/knowledge/skill_document.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

TEST(SkillDocument, MarkdownHeadingAndCapitalSections) {
    // The # is stripped from the title, and the next line becomes the description. The section
    // opened by INSTRUCTIONS runs until the capital heading "PRICES AND FEES", so the deposit
    // price stays out.
    const QString text = QStringLiteral("# Booking rules\n"
                                        "How we take table bookings\n"
                                        "INSTRUCTIONS\n"
                                        "Ask for the name and the day.\n"
                                        "Tables of nine or more need a deposit.\n"
                                        "PRICES AND FEES\n"
                                        "The deposit is ten pounds.\n");
    const SkillDocument skill = readSkillDocument(text, QStringLiteral("fallback"));
    EXPECT_EQ(skill.title, "Booking rules");
    EXPECT_EQ(skill.instructions, "Ask for the name and the day.\nTables of nine or more need a deposit.");
    EXPECT_EQ(skill.description, "How we take table bookings");
}

TEST(SkillDocument, MarkersAndHeadingsThatEndTheInstructions) {
    struct Case {
        const char* name;
        QString text;
        QString instructions;
    };
    // In the first case the plain "Instructions" comes earlier in the text, yet the fuller
    // "Instructions for the assistant:" is used, so position alone does not decide. One or two #
    // marks or a numbered capital heading end the section, while ### and a short "FAQ" stay inside
    // it. A marker with nothing after it gives empty instructions, not the opening text.
    const Case cases[] = {
        {"first marker wins over a later one",
         "Title\nInstructions\nnot this\nInstructions for the assistant:\nGreet warmly.\n## Next\nno",
         "Greet warmly."},
        {"how to act", "T\nHow to act\nBe brief.\n# Other\nx", "Be brief."},
        {"numbered capital heading", "T\nAssistant instructions\nBe kind.\n2. OPENING HOURS\nNine to five.",
         "Be kind."},
        {"three # marks do not end it", "T\ninstructions for ai\nOne.\n### small\nTwo.",
         "One.\n### small\nTwo."},
        {"short capital line does not end it", "T\nINSTRUCTIONS\nOne.\nFAQ\nTwo.", "One.\nFAQ\nTwo."},
        {"marker on the last line", "T\nInstructions", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readSkillDocument(c.text, QStringLiteral("f")).instructions, c.instructions) << c.name;
}

TEST(SkillDocument, DistinctLinesSkipRunningHeadsAndPageNumbers) {
    // The two Riverside lines differ only in their year, so both count as a running head and
    // neither becomes the title. Page numbers are skipped whatever the case of "page".
    const QString text = QStringLiteral("Riverside Dental 2024\nPage 1\nPatient care\nRiverside Dental 2025\n"
                                        "page 2\nWhat we do");
    const SkillDocument skill = readSkillDocument(text, QStringLiteral("fallback"));
    EXPECT_EQ(skill.title, "Patient care");
    EXPECT_EQ(skill.description, "What we do");
}

TEST(SkillDocument, FallbacksWhenThereIsNoOwnLine) {
    const SkillDocument empty = readSkillDocument(QString(), QStringLiteral("menu"));
    EXPECT_EQ(empty.title, "menu");
    EXPECT_EQ(empty.description, "menu");
    EXPECT_EQ(empty.instructions, "");
    // A line that occurs twice is no title, not even at its first occurrence, so nothing is left
    // here but the fallback.
    EXPECT_EQ(readSkillDocument(QStringLiteral("Same\nSame\nPage 3"), QStringLiteral("menu")).title, "menu");
    // A single usable line serves as both title and description.
    const SkillDocument one = readSkillDocument(QStringLiteral("## Only line"), QStringLiteral("menu"));
    EXPECT_EQ(one.title, "Only line");
    EXPECT_EQ(one.description, "Only line");
}

TEST(SkillDocument, WithoutMarkerTakesTheFirstTwoChunks) {
    QStringList paragraphs;
    for (int i = 0; i < 40; ++i)
        paragraphs.append(
            QStringLiteral("Paragraph %1 tells the story of the shop in plenty of words so that it "
                           "fills some room, again and again and again.")
                .arg(i));
    // About 4,600 characters in all, more than the 4,000 allowed, so the last paragraph cannot
    // fit. The checks below give a range rather than an exact length, which leaves the precise
    // chunk borders open.
    const QString text = paragraphs.join(QStringLiteral("\n\n"));
    const SkillDocument skill = readSkillDocument(text, QStringLiteral("f"));
    EXPECT_TRUE(skill.instructions.startsWith("Paragraph 0 ")) << skill.instructions.left(80).toStdString();
    EXPECT_FALSE(skill.instructions.contains("Paragraph 39"));
    EXPECT_GT(skill.instructions.size(), 900);
    EXPECT_LE(skill.instructions.size(), 4000);
}

TEST(SkillDocument, LongPartsAreCut) {
    const QString longLine(200, u'd');
    const QString text =
        QStringLiteral("Title\n") + longLine + QStringLiteral("\nInstructions\n") + QString(5000, u'i');
    const SkillDocument skill = readSkillDocument(text, QStringLiteral("f"));
    // A shortened description is marked with an ellipsis, but shortened instructions are not. A
    // description of exactly 140 characters stays as it is.
    EXPECT_EQ(skill.description, QString(140, u'd') + QStringLiteral("…"));
    EXPECT_EQ(skill.instructions, QString(4000, u'i'));
    EXPECT_EQ(readSkillDocument(QStringLiteral("T\n") + QString(140, u'd'), "f").description,
              QString(140, u'd'));
}

TEST(SkillDocument, HugeTextStaysFast) {
    QString text;
    // The lines differ only in their numbers, so they count as one repeated line and the title
    // falls back to "prices".
    for (int i = 0; i < 100'000; ++i)
        text += QStringLiteral("Line %1 of the price list page %1\n").arg(i);
    QElapsedTimer timer;
    timer.start();
    const SkillDocument skill = readSkillDocument(text, QStringLiteral("prices"));
    // A generous bound: it is there to catch work that grows with the square of the line count,
    // not small slowdowns.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(skill.title, "prices");
    EXPECT_LE(skill.instructions.size(), 4000);
}

} // namespace
} // namespace harlune::ui
