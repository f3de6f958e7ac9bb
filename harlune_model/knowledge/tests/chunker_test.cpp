/*
 * Checks the chunker against exact expected chunks. The inputs are built from runs of one letter
 * with known lengths, so each cut can be worked out by hand from the size, paragraph limit and
 * overlap. Most tests use 900, 1400 and 150, and set the overlap to 0 or shrink the size where a
 * boundary has to stand out. The split helper wraps a text as a single prose section, while tests
 * about pages, tables or carried headings pass their sections directly.
 */
#include "harlune_model/knowledge/chunker.h"

#include <gtest/gtest.h>

using harlune::Chunk;
using harlune::Chunker;
using harlune::Section;

namespace {

// 200 characters: two sentences of letters a and b, the first end 101 characters from its start.
QString paragraph(char16_t a, char16_t b) {
    return QString(99, QChar(a)) + ". " + QString(98, QChar(b)) + ".";
}

QList<Chunk> split(const Chunker& chunker, const QString& text, int page = 1) {
    return chunker.split({Section{text, page, false}});
}

QStringList texts(const QList<Chunk>& chunks) {
    QStringList out;
    for (const Chunk& chunk : chunks)
        out << chunk.text;
    return out;
}

} // namespace

TEST(Chunker, PacksParagraphsAndCarriesASentenceTail) {
    QStringList paragraphs;
    // Each paragraph gets its own pair of letters, from a and b up to s and t, so a misplaced or
    // repeated one shows in the comparison.
    for (int k = 0; k < 10; ++k)
        paragraphs << paragraph(u'a' + 2 * k, u'b' + 2 * k);
    // A paragraph and its line break take 201 units. Four make 804, and a fifth would reach 1,004,
    // over 900. The next chunk starts with a tail of 99 and a break, so three paragraphs bring it
    // to 703 and a fourth would reach 903.
    const QList<Chunk> chunks = split(Chunker(900, 1400, 150), paragraphs.join("\n\n"));
    // Skipping 101 units drops the first sentence and its space. The last 150 units of the buffer
    // reach back into that sentence, so its full stop is where the tail begins.
    const QString tail4 = paragraphs[3].mid(101);
    const QString tail7 = paragraphs[6].mid(101);
    ASSERT_EQ(tail4.size(), 99);
    EXPECT_EQ(texts(chunks),
              (QStringList{paragraphs.mid(0, 4).join(u'\n'), tail4 + u'\n' + paragraphs.mid(4, 3).join(u'\n'),
                           tail7 + u'\n' + paragraphs.mid(7, 3).join(u'\n')}));
    // Four paragraphs of 200 and three line breaks; the fourth break is trimmed off.
    EXPECT_EQ(chunks[0].text.size(), 803);
    for (const Chunk& chunk : chunks) {
        EXPECT_EQ(chunk.page, 1);
        EXPECT_FALSE(chunk.heading);
    }
}

TEST(Chunker, NoOverlapMeansNoRepeatedText) {
    QStringList paragraphs;
    for (int k = 0; k < 10; ++k)
        paragraphs << paragraph(u'a' + 2 * k, u'b' + 2 * k);
    // Without a tail the second chunk also holds four paragraphs, which leaves two for the last.
    EXPECT_EQ(texts(split(Chunker(900, 1400, 0), paragraphs.join("\n\n"))),
              (QStringList{paragraphs.mid(0, 4).join(u'\n'), paragraphs.mid(4, 4).join(u'\n'),
                           paragraphs.mid(8, 2).join(u'\n')}));
}

TEST(Chunker, LongParagraphsStayWholeUpToTheLimitThenSplitAtSentences) {
    const Chunker chunker(900, 1400, 150);
    // At 1,300 units this is over the chunk size but under the paragraph limit, so it stays whole.
    const QString medium = QString(1299, u'm') + ".";
    EXPECT_EQ(texts(split(chunker, medium)), QStringList{medium});

    QStringList sentences;
    // Every third sentence ends in "!", so both marks are tried as cutting points.
    for (int i = 0; i < 30; ++i)
        sentences << QString(98, QChar(u'a' + i % 26)) + (i % 3 ? "." : "!");
    const QList<Chunk> chunks = split(chunker, sentences.join(u' '));
    // Sentences of 99 characters plus a space: 14 fit in 1,400.
    ASSERT_EQ(chunks.size(), 3);
    EXPECT_EQ(chunks[0].text, sentences.mid(0, 14).join(u' '));
    // The second chunk starts with a fresh sentence: the overlap applies between blocks, not
    // between the sentences of one long block.
    EXPECT_EQ(chunks[1].text, sentences.mid(14, 14).join(u' '));
    EXPECT_EQ(chunks[2].text, sentences.mid(28).join(u' '));
}

TEST(Chunker, UnbrokenParagraphIsOneChunkAndATailBeforeItClosesOnItsOwn) {
    const Chunker chunker(900, 1400, 150);
    const QString unbroken(2000, u'z');
    // Without a sentence end the block is one sentence of 2,000 units. The buffer is empty when it
    // arrives, so there is nothing to flush first.
    EXPECT_EQ(texts(split(chunker, unbroken)), QStringList{unbroken});

    const QString first = QString(700, u'x') + ". " + QString(98, u'y') + ".";
    // The first paragraph closes at 802 units and leaves its 99-unit last sentence as the tail.
    // That tail and the 2,000 units exceed 1,400, so it is flushed alone before the long sentence.
    EXPECT_EQ(texts(split(chunker, first + "\n\n" + unbroken)),
              (QStringList{first, QString(98, u'y') + ".", unbroken}));
}

TEST(Chunker, HeadingsLabelChunksAndStayOutOfTheirText) {
    const QString body = "We open every day from noon until late.";
    // The priced line has the numbered heading form but must stay in the text, while "2.1 Delivery
    // area" next to it must leave it.
    const QList<Chunk> chunks =
        split(Chunker(900, 1400, 150), "OPENING HOURS:\n" + body + "\n\n## Starters\n\n" +
                                           "Soup of the day.\n1. Margherita £9.50\n" +
                                           "2.1 Delivery area\nWithin three miles.");
    // The first heading opens the first chunk; later ones do not close a short chunk.
    ASSERT_EQ(chunks.size(), 1);
    EXPECT_EQ(chunks[0].heading, "OPENING HOURS");
    EXPECT_EQ(chunks[0].text, body + "\nSoup of the day.\n1. Margherita £9.50\nWithin three miles.");
    // The heading in force at the end carries into the next section.
    const QList<Chunk> next =
        Chunker(900, 1400, 150).split({Section{"## Starters\nSoup.", 1, false}, Section{"Bread.", 2, false}});
    // Both texts are tiny, yet there are two chunks, because the buffer is flushed at the end of
    // each section.
    ASSERT_EQ(next.size(), 2);
    EXPECT_EQ(next[1].heading, "Starters");
    EXPECT_EQ(next[1].page, 2);
}

TEST(Chunker, HeadingShapes) {
    struct Case {
        const char* line;
        std::optional<QString> heading;
    };
    const Case cases[] = {
        {"## Starters", QString("Starters")},
        {"###### Deep", QString("Deep")},
        {"####### Too deep", std::nullopt},
        {"OPENING HOURS:", QString("OPENING HOURS")},
        {"FAQ", std::nullopt}, // fewer than 4 characters
        {"TERMS & CONDITIONS", QString("TERMS & CONDITIONS")},
        {"2.1 Delivery area", QString("2.1 Delivery area")},
        {"3. Allergens", QString("3. Allergens")},
        {"1. Margherita £9.50", std::nullopt}, // a price is no heading
        {"SPECIALS $ 5", std::nullopt},
        {"Opening hours", std::nullopt},
        {"1. ab", std::nullopt},
        {"1. Ab", std::nullopt},                                 // a one-unit tail is too short
        {"1. A\U0001F600", QString::fromUtf8("1. A\U0001F600")}, // one character, two units

        {"## Menu\u2028Extra", std::nullopt}, // "." stops at a line separator, as in scripts
    };
    for (const Case& c : cases) {
        const QList<Chunk> chunks =
            split(Chunker(900, 1400, 150), QString::fromUtf8(c.line) + "\n\nBody text.");
        ASSERT_FALSE(chunks.isEmpty()) << c.line;
        EXPECT_EQ(chunks.back().heading, c.heading) << c.line;
        // An accepted heading leaves the text, so the chunk starts with the body. A refused line
        // stays in front of it in the same chunk.
        EXPECT_EQ(chunks.back().text.startsWith("Body"), c.heading.has_value()) << c.line;
    }
}

TEST(Chunker, HeadingAboveALongLinedParagraphStaysText) {
    // At 130 units the line passes the 120 that keeps a paragraph whole, so "MENU NOTES" is not
    // tested as a heading by itself.
    const QString longLine(130, u'w');
    const QList<Chunk> chunks = split(Chunker(900, 1400, 150), "MENU NOTES\n" + longLine);
    ASSERT_EQ(chunks.size(), 1);
    EXPECT_EQ(chunks[0].text, "MENU NOTES\n" + longLine);
    EXPECT_FALSE(chunks[0].heading);
}

TEST(Chunker, HeadingInAFilledBufferClosesItOnlyPastAThird) {
    const Chunker chunker(900, 1400, 0);
    const QString small = QString(249, u's') + ".";
    const QString middle = QString(499, u'm') + ".";
    const QString next = QString(399, u'n') + ".";
    const QString big = QString(399, u'b') + ".";
    // 251 of 900 characters do not close the chunk: it carries on under the old heading, and the new
    // heading labels the chunk after it.
    QList<Chunk> chunks =
        split(chunker, "FIRST PART\n\n" + small + "\n\nSECOND PART\n\n" + middle + "\n\n" + next);
    ASSERT_EQ(chunks.size(), 2);
    EXPECT_EQ(chunks[0].heading, "FIRST PART");
    EXPECT_EQ(chunks[0].text, small + "\n" + middle);
    EXPECT_EQ(chunks[1].heading, "SECOND PART");
    EXPECT_EQ(chunks[1].text, next);
    // 401 characters are more than a third: the heading closes the chunk and labels the next.
    chunks = split(chunker, "FIRST PART\n\n" + big + "\n\nSECOND PART\n\nShort.");
    ASSERT_EQ(chunks.size(), 2);
    EXPECT_EQ(chunks[0].heading, "FIRST PART");
    EXPECT_EQ(chunks[1].heading, "SECOND PART");
    EXPECT_EQ(chunks[1].text, "Short.");
}

TEST(Chunker, TabularSectionsPackWholeLines) {
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines << QStringLiteral("row %1,").arg(i, 4, 10, QLatin1Char('0')) + QString(31, u'c');
    // Nine units of label and 31 of filler. With its break a line takes 41, so 21 lines make 861
    // and one more would reach 901.
    ASSERT_EQ(lines[0].size(), 40);
    const QList<Chunk> chunks =
        Chunker(900, 1400, 150)
            .split({Section{"## Prices\nx", 3, false}, Section{lines.join(u'\n') + "\n\n", 4, true}});
    // One prose chunk comes first, then 1,000 lines in groups of 21: 47 full chunks and a last one
    // of 13.
    ASSERT_EQ(chunks.size(), 1 + 48);
    for (int c = 1; c <= 48; ++c) {
        EXPECT_EQ(chunks[c].heading, "Prices");
        EXPECT_EQ(chunks[c].page, 4);
        EXPECT_EQ(chunks[c].text, lines.mid((c - 1) * 21, 21).join(u'\n')) << c;
    }
    // A line longer than the size is a chunk of its own.
    const QList<Chunk> wide =
        Chunker(300, 700, 0).packLines("a\n" + QString(400, u'w') + "\nb", std::nullopt, 0);
    EXPECT_EQ(texts(wide), (QStringList{"a", QString(400, u'w'), "b"}));
}

TEST(Chunker, CarriageReturnsAndBlankLinesOfSpaces) {
    // Blank lines may hold spaces, tabs or a no-break space. The first two paragraphs need 11 and
    // 9 units, exactly the size of 20, so they share a chunk; the third does not fit.
    const QList<Chunk> chunks =
        split(Chunker(20, 1400, 0), "alpha one.\r\n \t \r\nbeta two.\r\n\u00a0\nthird one.");
    EXPECT_EQ(texts(chunks), (QStringList{"alpha one.\nbeta two.", "third one."}));
}

TEST(Chunker, EmptySectionsGiveNothing) {
    const Chunker chunker(900, 1400, 150);
    EXPECT_TRUE(chunker.split({}).isEmpty());
    // Blank input is dropped on both the prose and the tabular path.
    EXPECT_TRUE(
        chunker.split({Section{"", 1, false}, Section{" \n\n \r\n", 2, false}, Section{"\n\n", 3, true}})
            .isEmpty());
}

TEST(Chunker, OverlapTailStartsAtASentenceOrLine) {
    const Chunker chunker(900, 1400, 20);
    // The last 20 units are " words. The end part", so the cut falls after the full stop.
    EXPECT_EQ(chunker.overlapTail("Some long opening words. The end part"), "The end part");
    EXPECT_EQ(chunker.overlapTail("no sentence end in the last twenty chars"), "");
    // Five units are within the overlap of 20, so a tail would repeat the whole text.
    EXPECT_EQ(chunker.overlapTail("short"), "");
    EXPECT_EQ(Chunker(900, 1400, 0).overlapTail("A long text. With sentences."), "");
}

TEST(Chunker, HugeTextWithoutBreaksOrSentenceEnds) {
    const QString text(2'000'000, u'k');
    const QList<Chunk> chunks = split(Chunker(900, 1400, 150), text);
    ASSERT_EQ(chunks.size(), 1);
    EXPECT_EQ(chunks[0].text.size(), 2'000'000);
    QString sentences;
    while (sentences.size() < 1'000'000)
        sentences += "Short one. ";
    qsizetype total = 0;
    for (const Chunk& chunk : split(Chunker(900, 1400, 150), sentences)) {
        EXPECT_LE(chunk.text.size(), 1400);
        total += chunk.text.size() + 1;
    }
    // Trimming takes one space off each chunk, which the added 1 restores. Equal totals show that
    // no sentence was lost or repeated across the cuts.
    EXPECT_EQ(total, sentences.size());
}
