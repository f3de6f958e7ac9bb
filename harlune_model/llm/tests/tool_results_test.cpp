/*
 * Checks how ToolResults condenses the text a tool returned until it fits a budget of characters
 * and still reads well to a language model. listText is the main path: parseValues reads the text
 * as JSON, clean drops noise and adds names for ids, totals counts repeated values, and the items
 * are written one to a line. Text that isn't JSON is only shortened, as cut does. idNames builds
 * id-to-name tables like those that listText and clean accept as lookups. Results are a flag, true
 * when something was left out, and the text, compared exactly including its notes.
 */
#include "harlune_model/llm/tool_results.h"

#include <gtest/gtest.h>

using harlune::ToolResults;

namespace {

// Decodes to UTF-16, the units in which the budgets and cut marks are counted.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Builds the expected ending of a shortened text; the leading line break belongs to it. Callers
// pass the budget less 160 as kept, room that the marker itself fits into: a budget of 1500 keeps
// 1340.
QString incomplete(int kept, qsizetype length) {
    return QStringLiteral(
               "\n[INCOMPLETE: output cut at %1 of %2 characters. Tell the user it is incomplete.]")
        .arg(kept)
        .arg(length);
}

} // namespace

TEST(ToolResultsListText, PlainTextIsCutWithAMarker) {
    QString text;
    for (int i = 0; i < 500; ++i)
        text += QStringLiteral("line %1 ..\n").arg(i % 10);
    // Each line has ten characters, so 500 of them make 5,000; the expected marker relies on this.
    ASSERT_EQ(text.size(), 5000);
    const auto [cut, out] = ToolResults::listText(text, 1500);
    EXPECT_TRUE(cut);
    EXPECT_EQ(out, text.left(1340) + incomplete(1340, 5000));

    // With room to spare the text comes back unchanged and without a marker.
    const auto [whole, same] = ToolResults::listText(text, 6000);
    EXPECT_FALSE(whole);
    EXPECT_EQ(same, text);
}

TEST(ToolResultsListText, LengthsAreUtf16Units) {
    // Each emoji is two units: 600 of them are 1,200 units.
    QString text;
    for (int i = 0; i < 600; ++i)
        text += u8("\U0001F600");
    // Counted as characters the 600 emoji would fit into 1,000; as units they don't. The cut at
    // 840 falls after 420 whole emoji.
    const auto [cut, out] = ToolResults::listText(text, 1000);
    EXPECT_TRUE(cut);
    EXPECT_EQ(out, text.left(840) + incomplete(840, 1200));
}

// White space around the list is ignored. Items lose picture keys and empty values, inside nested
// objects too, so customer keeps only its name. There is no totals line for just two items.
TEST(ToolResultsListText, ListBecomesCountLineAndCompactLines) {
    const auto [cut, out] = ToolResults::listText(
        u8(R"(  [{"id":"o1","status":"pending","total":12.5,"imageUrl":"x.png","note":"","tags":[],"x":null},
               {"id":"o2","status":"done","count":3,"customer":{"name":"Zoë","Thumbnail":"t","logo":"l"}}]  )"),
        2000);
    EXPECT_FALSE(cut);
    EXPECT_EQ(out, u8("2 items:\n"
                      R"({"id":"o1","status":"pending","total":12.5})"
                      "\n"
                      R"({"id":"o2","status":"done","count":3,"customer":{"name":"Zoë"}})"));
}

// An empty list ends straight after the colon with no line break, and a single item takes the
// singular.
TEST(ToolResultsListText, EmptyListAndSingleItem) {
    EXPECT_EQ(ToolResults::listText("[]", 1500), (ToolResults::Compact{false, "0 items:"}));
    EXPECT_EQ(ToolResults::listText(R"([{"a":1}])", 1500),
              (ToolResults::Compact{false, "1 item:\n{\"a\":1}"}));
}

// The longest list is written out item by item, and the other entries go into one header line
// before the count. The header is not cleaned: the logo, the empty text and the null, which would
// be dropped from an item, are kept.
TEST(ToolResultsListText, ObjectWithListsGetsHeaderFromTheOtherEntries) {
    EXPECT_EQ(
        ToolResults::listText(R"({"orders":[{"id":1},{"id":2}],"total":2,"logo":"x","empty":""})", 1500),
        (ToolResults::Compact{
            false, "{\"total\":2,\"logo\":\"x\",\"empty\":\"\"}\n2 items:\n{\"id\":1}\n{\"id\":2}"}));
    // Equal lengths: the first list is itemised, the second goes into the header.
    EXPECT_EQ(ToolResults::listText(R"({"a":[1,2],"b":[3,4]})", 1500),
              (ToolResults::Compact{false, "{\"b\":[3,4]}\n2 items:\n1\n2"}));
    EXPECT_EQ(ToolResults::listText(R"({"few":[1],"many":[{"k":"v"},2,3],"n":null})", 1500),
              (ToolResults::Compact{false, "{\"few\":[1],\"n\":null}\n3 items:\n{\"k\":\"v\"}\n2\n3"}));
}

// The object is cleaned before it is measured, so both the cut and the length given in the marker
// refer to the encoded text without imageUrl, not to the text that came in.
TEST(ToolResultsListText, ObjectWithoutListIsCleanedEncodedAndCut) {
    const QString body(2000, u'y');
    const QString text = u8(R"({"name":"Zoë","imageUrl":"x","text":")") + body + u8(R"(","n":1})");
    const QString encoded = u8(R"({"name":"Zoë","text":")") + body + u8(R"(","n":1})");
    const auto [cut, out] = ToolResults::listText(text, 600);
    EXPECT_TRUE(cut);
    EXPECT_EQ(out, encoded.left(440) + incomplete(440, encoded.size()));
    EXPECT_EQ(ToolResults::listText(R"({"a":1,"avatar":"x"})", 600),
              (ToolResults::Compact{false, "{\"a\":1}"}));
}

TEST(ToolResultsListText, ItemsThatDoNotFitAreCountedInANote) {
    QString text = "[";
    QString expected = "50 items:\n";
    // The reference is padded to four digits, so each line is 15 characters long, 16 with its
    // break; the budgets below are worked out from that.
    for (int i = 1; i <= 50; ++i) {
        const QString line = QStringLiteral("{\"ref\":\"R%1\"}").arg(i, 4, 10, QLatin1Char('0'));
        text += (i > 1 ? "," : "") + line;
        if (i <= 30)
            expected += line + u'\n';
    }
    text += "]";
    expected +=
        "[Note: the first 30 of 50 items are shown above; 20 more did not fit. List the ones shown, then say "
        "20 more exist.]";
    // 710 less 220 leaves 490: 10 for the count line and 30 times 16 for the items. The 31st line
    // needs 506, so 725 is one short and 726 is just enough.
    EXPECT_EQ(ToolResults::listText(text, 710), (ToolResults::Compact{true, expected}));
    // A line fits when the text so far, the line and its break stay within the budget less 220.
    EXPECT_TRUE(ToolResults::listText(text, 725).second.contains("the first 30 of 50"));
    EXPECT_TRUE(ToolResults::listText(text, 726).second.contains("the first 31 of 50"));
}

// Values are listed by how often they occur, the most frequent first, and equal counts keep their
// order of appearance. A null is counted as "(none)", and a list with one entry counts as that
// entry, as tags shows.
TEST(ToolResultsListText, TotalsCountExactValuesPerKey) {
    QString text = "[";
    for (int i = 0; i < 10; ++i) {
        // The values for nine run from 0 to 8 and then 0 again: nine different ones, though one
        // repeats. The keys b and c hold the same values as a and are missing from the totals only
        // because four keys are already taken.
        text += QStringLiteral(R"(%1{"id":"o%2","customerId":"c%3","status":"%4","nine":%5,"paid":%6,)"
                               R"("tags":["%7"],"items":[1,2],"a":%8,"b":%8,"c":%8})")
                    .arg(i ? "," : "")
                    .arg(i)
                    .arg(i % 2)
                    .arg(i < 6 ? "pending" : "done")
                    .arg(i < 9 ? i : 0)
                    .arg(i % 3 == 0 ? "true" : "null")
                    .arg(i < 5 ? "hot" : "cold")
                    .arg(i % 2);
    }
    text += "]";
    // The budget is large enough that no line has to be shortened, so the totals line is the only
    // thing under test.
    const QString out = ToolResults::listText(text, 100000).second;
    const QStringList lines = out.split(u'\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "10 items:");
    // id and id keys are skipped; nine distinct values give none; a list of more than one ends the count;
    // at most four keys get totals.
    EXPECT_EQ(lines[1],
              "Totals (exact, use these numbers): status: pending 6, done 4; paid: (none) 6, true 4; "
              "tags: hot 5, cold 5; a: 0 5, 1 5");
}

TEST(ToolResultsListText, NoTotalsForTwoObjectsOrAllDistinctValues) {
    EXPECT_FALSE(ToolResults::listText(R"([{"s":"a"},{"s":"b"}])", 1500).second.contains("Totals"));
    EXPECT_FALSE(ToolResults::listText(R"([{"s":"a"},{"s":"b"},{"s":"c"}])", 1500).second.contains("Totals"));
    // The bare 5 is not an object and doesn't count, so the sums run over three objects: s is
    // missing from one of them and t from two.
    EXPECT_EQ(ToolResults::totals({Json::parse(R"({"s":"a"})"), Json::parse(R"({"s":"a"})"),
                                   Json::parse(R"({"t":1})"), Json::parse("5")}),
              "s: a 2, (none) 1; t: (none) 2, 1 1");
}

// Lookup tables are keyed by the label in lower case without separators, so menuItemId finds
// "menuitem", and the number 7 matches the text "7". An id absent from its table is marked
// unknown, but staffId, for which there is no table, is left alone, as are customer_id and
// CustomerId. A name standing before its id is replaced; one standing after it wins. The totals
// are counted after the names were added.
TEST(ToolResultsListText, IdsGainNamesFromLookups) {
    const ToolResults::Lookups lookups{{"customer", {{"c1", "Ann"}}}, {"menuitem", {{"7", "Soup"}}}};
    const auto [cut, out] = ToolResults::listText(
        R"([{"customerId":"c1","customer_id":"c1"},{"customerId":"c9"},{"customerIds":["c1","c9"]},)"
        R"({"menuItemId":7},{"customerName":"old","customerId":"c1"},{"customerId":"c1","customerName":"kept"},)"
        R"({"CustomerId":"c1","staffId":"s1"}])",
        5000, lookups);
    EXPECT_FALSE(cut);
    EXPECT_EQ(out,
              "7 items:\n"
              "Totals (exact, use these numbers): customerName: (none) 3, Ann 2, unknown (c9) 1, kept 1; "
              "customer_id: (none) 6, c1 1; menuItemName: (none) 6, Soup 1; CustomerId: (none) 6, c1 1\n"
              R"({"customerId":"c1","customerName":"Ann","customer_id":"c1"})"
              "\n"
              R"j({"customerId":"c9","customerName":"unknown (c9)"})j"
              "\n"
              R"j({"customerIds":["c1","c9"],"customerNames":["Ann","unknown (c9)"]})j"
              "\n"
              R"({"menuItemId":7,"menuItemName":"Soup"})"
              "\n"
              R"({"customerName":"Ann","customerId":"c1"})"
              "\n"
              R"({"customerId":"c1","customerName":"kept"})"
              "\n"
              R"({"CustomerId":"c1","staffId":"s1"})");
}

// Objects are cleaned from the inside out: b is empty and goes, which empties a, so it goes too.
// Entries of a list are not removed, so l stays as it is. Zero and false are values, not blanks,
// and photoUrl, images and avatar_path show how narrow the match on key names is.
TEST(ToolResultsClean, DropsNoiseKeysAndEmptyValues) {
    const Json cleaned = ToolResults::clean(
        Json::parse(R"({"imageUrl":1,"logo":1,"avatarPath":1,"Thumbnail":1,"product_image":1,"ICONURI":1,
            "photoUrl":1,"images":1,"avatar_path":1,"a":{"b":{}},"l":[null,{}],"e":[],"z":0,"f":false})"),
        {});
    EXPECT_EQ(platform::dumpJson(cleaned),
              R"({"photoUrl":1,"images":1,"avatar_path":1,"l":[null,{}],"z":0,"f":false})");
}

TEST(ToolResultsListText, ShortensThenDropsTwinsWhenLinesDoNotFit) {
    const QString notes(400, u'n');
    // Has one part for each kind of shortening: a long text, a list of twelve objects, an object
    // two levels down and a list within a list.
    const QString item =
        QStringLiteral(R"({"id":"a","notes":"%1","lines":[%2],"meta":{"deep":{"a":1,"b":2,"c":3,)"
                       R"("d":4,"e":5}},"n":[1,[2]],"flag":false,"customerId":"c1"})")
            .arg(notes, QStringList(12, "{\"q\":1}").join(u','));
    const ToolResults::Lookups lookups{{"customer", {{"c1", "Ann"}}}};
    const QString shortened =
        QStringLiteral(R"({"id":"a","notes":"%1…","lines":"[12 entries]",)"
                       R"("meta":{"deep":"{5 fields}"},"n":[1,"[1 entries]"],"flag":false,)"
                       R"("customerId":"c1","customerName":"Ann"})")
            .arg(notes.left(300));
    // The second step also drops customerId, since customerName now stands for it, and the false
    // flag. The item's own id stays, because no name replaces it.
    const QString twinless = QStringLiteral(R"({"id":"a","notes":"%1…","lines":"[12 entries]",)"
                                            R"("meta":{"deep":"{5 fields}"},"n":[1,"[1 entries]"],)"
                                            R"("customerName":"Ann"})")
                                 .arg(notes.left(300));
    // The smallest budget at which the shortened line is still used: the line with its break must
    // fit into the budget less 400. One character less and the smaller form is taken.
    const int fitsShort = int(400 + shortened.size() + 1);
    EXPECT_EQ(ToolResults::listText("[" + item + "]", fitsShort, lookups).second, "1 item:\n" + shortened);
    EXPECT_EQ(ToolResults::listText("[" + item + "]", fitsShort - 1, lookups).second, "1 item:\n" + twinless);
}

// Whole documents one after another become the items of a list, with or without white space
// between them. In "[1,2][3]" each list is one item and is not opened up, unlike a list that
// stands alone.
TEST(ToolResultsParse, ConcatenatedDocumentsReadAsAList) {
    EXPECT_EQ(ToolResults::listText("{\"a\":1}\n{\"a\":2}\r\n {\"a\":3}", 1500),
              (ToolResults::Compact{false, "3 items:\n{\"a\":1}\n{\"a\":2}\n{\"a\":3}"}));
    EXPECT_EQ(ToolResults::listText("[1,2][3]", 1500), (ToolResults::Compact{false, "2 items:\n[1,2]\n[3]"}));
    // Script white space (here a no-break space and a byte-order mark) may separate documents.
    EXPECT_EQ(ToolResults::parseValues(QString::fromUtf8("[1]\u00a0\ufeff[2]"))->size(), 2u);
    // Brackets inside strings do not count.
    EXPECT_EQ(ToolResults::parseValues(R"({"a":"}{"} {"b":"\"]"})")->size(), 2u);
}

// One unreadable part makes the whole text plain, even when complete documents stand before it;
// nothing is dropped silently. The last text fails because JSON allows no leading zero in a
// number.
TEST(ToolResultsParse, AnythingElseIsPlainText) {
    const char* texts[] = {"{\"a\":1}\nword\n{\"a\":2}",
                           "{\"a\":1}\n{\"a\":",
                           "[1,2",
                           "{\"a\":1}]",
                           "hello [1]",
                           "",
                           "  ",
                           "{} x",
                           "{\"a\":01}"};
    for (const char* text : texts) {
        EXPECT_FALSE(ToolResults::parseValues(QString::fromUtf8(text))) << text;
        EXPECT_EQ(ToolResults::listText(QString::fromUtf8(text), 1500),
                  (ToolResults::Compact{false, QString::fromUtf8(text)}))
            << text;
    }
}

TEST(ToolResultsParse, DeepNestingAndHugeTextStayPlainWithoutCrashing) {
    // Valid JSON, but 100,000 levels deep. Parsing or cleaning it with one call per level could
    // exhaust the stack, so it must be turned away before that and cut like plain text.
    const QString deep = QString(100000, u'[') + QString(100000, u']');
    const auto [cut, out] = ToolResults::listText(deep, 1500);
    EXPECT_TRUE(cut);
    EXPECT_EQ(out, deep.left(1340) + incomplete(1340, 200000));
}

// The repeated "k0" keeps its first place but takes the later value, so there are 5,000 entries,
// not 5,001, and k4999 is still the last.
TEST(ToolResultsParse, WideObjectKeepsOrderAndLaterDuplicateValue) {
    QString text = "{";
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("\"k%1\":%1,").arg(i);
    text += "\"k0\":\"again\"}";
    const auto values = ToolResults::parseValues(text);
    ASSERT_TRUE(values);
    const Json& object = values->front();
    ASSERT_EQ(object.size(), 5000u);
    EXPECT_EQ(object.begin().key(), "k0");
    EXPECT_EQ(object.front(), "again");
    auto last = object.end();
    --last;
    EXPECT_EQ(last.key(), "k4999");
}

// A later entry for the same id wins: p1 is first "Ann Lee", joined from two fields, then "Ann
// L.". A missing or null id falls back to _id, numbers become text, and entries without an id or a
// name are skipped.
TEST(ToolResultsIdNames, MapsIdsToDisplayNames) {
    const QHash<QString, QString> names = ToolResults::idNames(
        R"( [{"id":"p1","firstName":"Ann","lastName":"Lee"},{"id":5,"name":"X"},{"_id":"m1","title":"T"},
            {"id":null,"_id":"m2","displayName":"D"},{"id":"x"},{"name":"no id"},{"id":"p2","lastName":"Solo"},
            {"id":"p1","name":"Ann L."},7] )");
    const QHash<QString, QString> expected{
        {"p1", "Ann L."}, {"5", "X"}, {"m1", "T"}, {"m2", "D"}, {"p2", "Solo"}};
    EXPECT_EQ(names, expected);
}

TEST(ToolResultsIdNames, ListsInsideAnObjectAndNonJson) {
    const QHash<QString, QString> expected{{"a", "A"}, {"z", "Z"}};
    // All lists in the object are searched, not only the longest as in listText. An object without
    // lists is taken as a single record.
    EXPECT_EQ(
        ToolResults::idNames(R"({"customers":[{"id":"a","name":"A"}],"n":2,"more":[{"id":"z","name":"Z"}]})"),
        expected);
    EXPECT_EQ(ToolResults::idNames(R"({"id":"solo","name":"S"})"), (QHash<QString, QString>{{"solo", "S"}}));
    EXPECT_TRUE(ToolResults::idNames("not json").isEmpty());
}

TEST(ToolResultsCut, ShortTextUntouched) {
    EXPECT_EQ(ToolResults::cut("abc", 400), (ToolResults::Compact{false, "abc"}));
    // One character over the limit already costs the full 160 reserved for the marker, so 240 of
    // 401 remain.
    EXPECT_EQ(ToolResults::cut(QString(401, u'a'), 400),
              (ToolResults::Compact{true, QString(240, u'a') + incomplete(240, 401)}));
}

TEST(ToolResultsListText, HugeResultsStayWithinTheBudget) {
    QString list = "[";
    for (int i = 0; i < 20000; ++i)
        list += QStringLiteral("%1{\"id\":\"o%2\",\"text\":\"%3\"}")
                    .arg(i ? "," : "")
                    .arg(i)
                    .arg(QString(40, u'z'));
    list += "]";
    ASSERT_GT(list.size(), 1'000'000);
    // The count line and the closing note must fit inside the budget too, even at 400, where
    // little room is left for items.
    for (int budget : {400, 1500, 100000}) {
        const auto [cut, out] = ToolResults::listText(list, budget);
        EXPECT_TRUE(cut);
        EXPECT_LE(out.size(), budget) << budget;
        EXPECT_TRUE(out.startsWith("20000 items:\n")) << budget;
        EXPECT_TRUE(out.endsWith("more exist.]")) << budget;
    }
    // Budgets below what callers use still give a count line and a note, never a crash.
    EXPECT_TRUE(
        ToolResults::listText(list, 0).second.startsWith("20000 items:\n[Note: the first 0 of 20000"));
    // The 160 held back exceed the budget, so the kept length stops at 0 instead of going
    // negative, and only the marker remains.
    EXPECT_EQ(ToolResults::listText("plain", 0),
              (ToolResults::Compact{true, "\n[INCOMPLETE: output cut at 0 of 5 "
                                          "characters. Tell the user it is incomplete.]"}));
    const QString huge(3'000'000, u'q');
    const auto [cut, out] = ToolResults::listText("{\"a\":\"" + huge + "\"}", 1500);
    EXPECT_TRUE(cut);
    // The object is 8 characters longer than its value: six before it and two after.
    EXPECT_EQ(out.size(), 1340 + incomplete(1340, 3'000'008).size());
}

TEST(ToolResultsClean, WideObjectsReplaceNamesInPlace) {
    QString text = "{";
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("\"f%1\":%1,").arg(i);
    text += R"("customerName":"old","customerId":"c1","tail":1,"staffId":"s1","staffName":"kept"})";
    const Json cleaned = ToolResults::clean(*platform::parseJson(text),
                                            {{"customer", {{"c1", "Ann"}}}, {"staff", {{"s1", "Sam"}}}});
    // 40 filler keys and the five after them. Both name keys already exist, so nothing is added.
    ASSERT_EQ(cleaned.size(), 45u);
    auto it = cleaned.begin();
    for (int i = 0; i < 40; ++i)
        ++it;
    // Collects the entries after the fillers as "key=value", so one comparison covers their order
    // and their values: "old" is replaced where it stands, and "kept" is not overwritten by the
    // table's "Sam".
    QStringList tail;
    for (; it != cleaned.end(); ++it)
        tail << QString::fromStdString(it.key() + "=" + platform::dumpJson(it.value()));
    EXPECT_EQ(tail, (QStringList{"customerName=\"Ann\"", "customerId=\"c1\"", "tail=1", "staffId=\"s1\"",
                                 "staffName=\"kept\""}));
}
