/*
 * Checks how market links are parsed into values and written back as text, for place arrivals,
 * place links, table links and sso links. Two tables of cases drive the parameterized tests: a
 * link goes through the parser, the result is compared with the expected value, and the text
 * written from it must parse to an equal value again. Smaller tests pin the exact wording of the
 * text, the order and encoding of parameters, and equality and hashing. The tests share constants
 * and case builders but no changing state, so their order does not matter.
 */
#include "brenvik_app/src/market/place_arrival.h"
#include "brenvik_app/src/market/place_link.h"
#include "brenvik_app/src/market/sso_link.h"
#include "brenvik_app/src/market/table_link.h"

#include <QSet>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace brenvik {
namespace {

// Exactly 22 characters, letters and an underscore. The cases cut it to 21, replace its last
// character with an encoded plus sign or add a 23rd, and such a signature must count as missing.
// Changing the length here would break those cases.
const QString kPlaceLinkSig = QStringLiteral("AbCdEfGhIjKlMnOpQrStU_");

struct PlaceLinkArrivalCase {
    // Becomes part of the generated test's name, so GoogleTest needs it to be unique in the table
    // and made of letters, digits and underscores.
    std::string name{};
    QString link{};
    // Empty when the whole link must be refused. A link with a merely unusable parameter still has
    // an arrival here, without that parameter.
    std::optional<PlaceArrival> expected{};
    // The arrival's text; unused when the link reads as no arrival.
    QString text{};
};

// GoogleTest finds this by the argument's namespace and uses it in failure messages, which would
// otherwise show the case as raw bytes.
void PrintTo(const PlaceLinkArrivalCase& c, std::ostream* out) {
    *out << c.name;
}

// Leaves the other fields at their defaults, which is what a link without parameters must read as.
// The cases then set the fields that their link adds.
PlaceArrival placeLinkArrival(QString place, QString source) {
    PlaceArrival arrival;
    arrival.place = std::move(place);
    arrival.source = std::move(source);
    return arrival;
}

// Builds the expected arrivals first, then lists rows of name, link, arrival and text. The text is
// the arrival's own spelling and not the input: the short "/r/" form comes back as "/open/place/",
// the site in lower case, and ignored parameters are gone.
std::vector<PlaceLinkArrivalCase> placeLinkArrivalCases() {
    // The longest site name that is accepted. The rows below use it as it is and with one more
    // character, which must be refused.
    const QString site253 = QString(253, QLatin1Char('a'));
    // The longest table name that is accepted; a 41st character refuses the link.
    const QString forty = QString(40, QLatin1Char('t'));
    PlaceArrival signedPlace = placeLinkArrival("my-cafe", "place");
    signedPlace.sig = kPlaceLinkSig;
    PlaceArrival everything = placeLinkArrival("my-cafe", "place");
    everything.channel = QStringLiteral("google");
    everything.collection = true;
    everything.chat = true;
    // The website channel sets two fields, the channel and the source. The other channel in the
    // case above leaves the source at "place".
    PlaceArrival website = placeLinkArrival("my-cafe", "website");
    website.channel = QStringLiteral("website");
    PlaceArrival keyed = placeLinkArrival("my-cafe", "table");
    keyed.table = TableLink{"my-cafe", "T12", QStringLiteral("K-1")};
    // Expected both for a link without "k" and for one with an empty "k=". An empty key reads as
    // no key, so the text leaves the parameter out.
    PlaceArrival unkeyed = placeLinkArrival("my-cafe", "table");
    unkeyed.table = TableLink{"my-cafe", "T12", std::nullopt};
    // A menu link keeps the signature but takes no collection, channel or chat from its query.
    PlaceArrival signedMenu = placeLinkArrival("my-cafe", "menu");
    signedMenu.sig = kPlaceLinkSig;
    PlaceArrival fortyTable = placeLinkArrival("my-cafe", "table");
    fortyTable.table = TableLink{"my-cafe", forty, std::nullopt};
    // A table link keeps the signature; its key and the signature come back in that order, encoded.
    PlaceArrival signedKeyed = placeLinkArrival("my-cafe", "table");
    signedKeyed.sig = kPlaceLinkSig;
    // The key as it reads once decoded. Its "&" would end the value after "a" if the text carried
    // it unencoded.
    signedKeyed.table = TableLink{"my-cafe", "T12", QStringLiteral("a&b c=")};
    // The row's link gives chat, channel, signature and collection in this order, and the text
    // must come back as s, mode, ch, chat. Links that differ just in the order of their parameters
    // therefore share one text.
    PlaceArrival allParameters = placeLinkArrival("my-cafe", "website");
    allParameters.sig = kPlaceLinkSig;
    allParameters.collection = true;
    allParameters.channel = QStringLiteral("website");
    allParameters.chat = true;
    PlaceArrival collection = placeLinkArrival("my-cafe", "place");
    collection.collection = true;
    // An unusable signature, channel or chat value is dropped and the link still reads, while a
    // bad site, a bad table name or an extra segment refuses the whole link. Path segments are
    // judged once decoded: "%20" at the ends is trimmed, "%2E%2E" counts as dots, and "%2F" is a
    // character inside one segment, which is refused rather than split. In "//open/place/my-cafe"
    // QUrl takes "open" for the host, so the path is just "/place/my-cafe".
    return {
        {"SignedPlaceIsLowerCased", "/open/place/My-Cafe?s=" + kPlaceLinkSig, signedPlace,
         "/open/place/my-cafe?s=" + kPlaceLinkSig},
        {"ShortSignatureCountsAsNone", "/open/place/My-Cafe?s=" + kPlaceLinkSig.left(21),
         placeLinkArrival("my-cafe", "place"), "/open/place/my-cafe"},
        {"SignatureWithForeignCharacterCountsAsNone",
         "/open/place/my-cafe?s=" + kPlaceLinkSig.left(21) + "%2B", placeLinkArrival("my-cafe", "place"),
         "/open/place/my-cafe"},
        {"ShortFormWithCollectionChannelAndChat", "/r/my-cafe?mode=collection&ch=google&chat=1", everything,
         "/open/place/my-cafe?mode=collection&ch=google&chat=1"},
        {"CollectionAlone", "/r/my-cafe?mode=collection", collection, "/open/place/my-cafe?mode=collection"},
        {"WebsiteChannelIsTheWebsiteSource", "/r/my-cafe?ch=website", website,
         "/open/place/my-cafe?ch=website"},
        {"TextPutsTheParametersInTheirOrder",
         "/r/my-cafe?chat=1&ch=website&s=" + kPlaceLinkSig + "&mode=collection", allParameters,
         "/open/place/my-cafe?s=" + kPlaceLinkSig + "&mode=collection&ch=website&chat=1"},
        {"UnknownChannelIsNone", "/r/my-cafe?ch=facebook&chat=2", placeLinkArrival("my-cafe", "place"),
         "/open/place/my-cafe"},
        {"AnyHostServesPlaceLinks", "https://food.elsewhere.test/open/place/my-cafe",
         placeLinkArrival("my-cafe", "place"), "/open/place/my-cafe"},
        {"BlanksAroundTheSiteAreTrimmed", "/open/place/%20My-Cafe%20", placeLinkArrival("my-cafe", "place"),
         "/open/place/my-cafe"},
        {"TableWithKey", "/open/table/my-cafe/T12?k=K-1", keyed, "/open/table/my-cafe/T12?k=K-1"},
        {"TableWithoutKey", "/open/table/my-cafe/T12", unkeyed, "/open/table/my-cafe/T12"},
        {"TableWithEmptyKey", "/open/table/my-cafe/T12?k=", unkeyed, "/open/table/my-cafe/T12"},
        {"TableKeyAndSignatureEncodedInOrder",
         "/open/table/my-cafe/T12?s=" + kPlaceLinkSig + "&k=a%26b%20c%3D", signedKeyed,
         "/open/table/my-cafe/T12?k=a%26b%20c%3D&s=" + kPlaceLinkSig},
        {"TableNameIsTrimmedNotLowerCased", "/open/table/my-cafe/%20T12%20", unkeyed,
         "/open/table/my-cafe/T12"},
        {"TableNameOfFortyCharacters", "/open/table/my-cafe/" + forty, fortyTable,
         "/open/table/my-cafe/" + forty},
        {"TableNameOfFortyOneCharacters", "/open/table/my-cafe/" + forty + "t", std::nullopt},
        {"TableMustStartWithLetterOrDigit", "/open/table/my-cafe/-12", std::nullopt},
        {"EncodedSlashInTableIsNoSeparator", "/open/table/my-cafe/T%2F12", std::nullopt},
        {"TableLinkWithExtraSegment", "/open/table/my-cafe/T12/more", std::nullopt},
        {"MenuLink", "/open/menu/my-cafe", placeLinkArrival("my-cafe", "menu"), "/open/menu/my-cafe"},
        {"SignedMenuIgnoresPlaceOnlyParametersAndKey",
         "/open/menu/my-cafe?s=" + kPlaceLinkSig + "&chat=1&mode=collection&k=ignored", signedMenu,
         "/open/menu/my-cafe?s=" + kPlaceLinkSig},
        {"SiteOf253Characters", "/r/" + site253, placeLinkArrival(site253, "place"),
         "/open/place/" + site253},
        {"SiteOf254Characters", "/r/" + site253 + "a", std::nullopt},
        {"SiteOf100KilobytesIsRefused", "/open/place/" + QString(100 * 1024, QLatin1Char('a')), std::nullopt},
        {"SiteWithUnderscore", "/open/place/my_cafe", std::nullopt},
        // The site name is later put into URL paths, where dots would climb out of them.
        {"SiteOfDotsEncoded", "/open/place/%2E%2E", std::nullopt},
        {"SiteOfDots", "/r/..", std::nullopt},
        {"SiteOfOneDot", "/open/menu/.", std::nullopt},
        {"TableSiteOfDots", "/open/table/../T12", std::nullopt},
        {"EncodedSlashInSite", "/open/place/my%2Fcafe", std::nullopt},
        {"BackslashesAreNoSeparators", "/open\\place\\my-cafe", std::nullopt},
        {"SchemeRelativeHostIsNoSegment", "//open/place/my-cafe", std::nullopt},
        {"PlaceLinkWithExtraSegment", "/open/place/my-cafe/menu", std::nullopt},
        {"ShortFormWithExtraSegment", "/r/my-cafe/more", std::nullopt},
        {"PlaceWithoutSite", "/open/place", std::nullopt},
        {"EmptyLink", "", std::nullopt},
        {"OtherPath", "/open/order/o1", std::nullopt},
    };
}

class PlaceLinkArrivalRead : public ::testing::TestWithParam<PlaceLinkArrivalCase> {};

TEST_P(PlaceLinkArrivalRead, ReadsTheArrivalAndItsTextReadsBackTheSame) {
    const PlaceLinkArrivalCase& c = GetParam();
    const std::optional<PlaceArrival> read = PlaceArrival::fromLink(QUrl(c.link));
    // Ends the test on a mismatch, because the checks below dereference both values. For a link
    // that must be refused this is the whole test.
    ASSERT_EQ(read.has_value(), c.expected.has_value());
    if (!read)
        return;
    // Field by field: arrivals compare by their text alone.
    EXPECT_EQ(read->place, c.expected->place);
    EXPECT_EQ(read->sig, c.expected->sig);
    EXPECT_EQ(read->table, c.expected->table);
    EXPECT_EQ(read->collection, c.expected->collection);
    EXPECT_EQ(read->source, c.expected->source);
    EXPECT_EQ(read->channel, c.expected->channel);
    EXPECT_EQ(read->chat, c.expected->chat);
    EXPECT_EQ(read->link(), c.text);
    // Reading the written text must give an arrival with that same text, so a second pass through
    // parser and writer changes nothing.
    EXPECT_EQ(PlaceArrival::fromLink(QUrl(read->link())), read) << read->link().toStdString();
}

// The lambda names each test after its row, so a failure points straight at the case. ValuesIn
// copies the rows, which lets the vector be a temporary.
INSTANTIATE_TEST_SUITE_P(Links, PlaceLinkArrivalRead, ::testing::ValuesIn(placeLinkArrivalCases()),
                         [](const auto& named) { return named.param.name; });

TEST(PlaceLinkArrivalText, AWebsiteSourceWithoutChannelStillSaysWebsite) {
    // The session keeps arrivals of the website source; their text must read back as that source.
    PlaceArrival arrival;
    arrival.place = QStringLiteral("my-cafe");
    arrival.source = QStringLiteral("website");
    // The channel is unset, so the writer has to take "ch=website" from the source. A plain
    // "/open/place/my-cafe" would read back with the source "place".
    EXPECT_EQ(arrival.link(), "/open/place/my-cafe?ch=website");
    EXPECT_EQ(PlaceArrival::fromLink(QUrl(arrival.link()))->source, "website");
}

TEST(PlaceLinkArrivalEquality, ArrivalsAreEqualAndHashedByTheirLink) {
    // A place link and a "/r/" link of the same place, signature and flags are one arrival.
    const auto a = PlaceArrival::fromLink(QUrl("/r/cafe?s=" + kPlaceLinkSig + "&chat=1"));
    // Differs from the link above in path form, letter case and parameter order, yet both are
    // written as "/open/place/cafe" with the signature first and then the chat flag.
    const auto b = PlaceArrival::fromLink(QUrl("/open/place/CAFE?chat=1&s=" + kPlaceLinkSig));
    const auto other = PlaceArrival::fromLink(QUrl("/r/cafe?s=" + kPlaceLinkSig));
    ASSERT_TRUE(a && b && other);
    EXPECT_EQ(*a, *b);
    EXPECT_NE(*a, *other);
    // Works only if the hash agrees with the comparison: the first two arrivals must meet in one
    // entry, so three values leave two.
    const QSet<PlaceArrival> set{*a, *b, *other};
    EXPECT_EQ(set.size(), 2);
}

TEST(PlaceLinkText, JoinsTheParametersWithTheRightSeparators) {
    const QString s = kPlaceLinkSig;
    // A link's values stand in the order site, channel, signature, collection flag, whereas the
    // text puts the signature first, then the mode, then the channel. Mind the difference when
    // adding a row.
    const struct {
        PlaceLink link;
        QString text;
    } cases[] = {
        {{"my-cafe", std::nullopt, std::nullopt, false}, "/open/place/my-cafe"},
        {{"my-cafe", std::nullopt, s, false}, "/open/place/my-cafe?s=" + s},
        {{"my-cafe", std::nullopt, std::nullopt, true}, "/open/place/my-cafe?mode=collection"},
        {{"my-cafe", QStringLiteral("google"), std::nullopt, false}, "/open/place/my-cafe?ch=google"},
        {{"my-cafe", QStringLiteral("google"), s, false}, "/open/place/my-cafe?s=" + s + "&ch=google"},
        {{"my-cafe", QStringLiteral("website"), std::nullopt, true},
         "/open/place/my-cafe?mode=collection&ch=website"},
        {{"my-cafe", QStringLiteral("google"), s, true},
         "/open/place/my-cafe?s=" + s + "&mode=collection&ch=google"},
    };
    // Writer and parser are checked from the same row, so a change to one of them alone shows up.
    // Whichever parameter comes first takes the "?" and the later ones "&": the channel follows
    // "?" when it stands alone and "&" after a signature or a mode.
    for (const auto& c : cases) {
        EXPECT_EQ(c.link.text(), c.text);
        EXPECT_EQ(PlaceLink::parse(QUrl(c.text)), c.link) << c.text.toStdString();
    }
}

TEST(PlaceLinkTableText, KeepsTheKeyFromAddingParameters) {
    // An empty table name turns the link into a menu link; there is no table path with a blank
    // segment.
    EXPECT_EQ((TableLink{"my-cafe", "", std::nullopt}).text(), "/open/menu/my-cafe");
    EXPECT_EQ((TableLink{"my-cafe", "T12", std::nullopt}).text(), "/open/table/my-cafe/T12");
    EXPECT_EQ((TableLink{"my-cafe", "T12", QStringLiteral("K1")}).text(), "/open/table/my-cafe/T12?k=K1");
    // Written as it is, this key would end at "&", switch the chat parameter on and lose "x" to
    // the fragment after "#". Encoded as "%26", "%3D" and "%23", it stays one value and parses
    // back unchanged.
    const TableLink tricky{"my-cafe", "T12", QStringLiteral("a&chat=1#x")};
    EXPECT_EQ(tricky.text(), "/open/table/my-cafe/T12?k=a%26chat%3D1%23x");
    EXPECT_EQ(TableLink::parse(QUrl(tricky.text())), tricky);
    // A menu link has no key, whatever its query says.
    EXPECT_EQ(TableLink::parse(QUrl("/open/menu/my-cafe?k=K1")), (TableLink{"my-cafe", "", std::nullopt}));
}

TEST(PlaceLinkSig, IsTheSignatureOfAnyLinkWhenItHasTheForm) {
    // The path plays no part; the "s" parameter and its form decide.
    EXPECT_EQ(placeSig(QUrl("/anything?s=" + kPlaceLinkSig)), kPlaceLinkSig);
    // With 23 characters the signature is refused and not cut down to the first 22.
    EXPECT_EQ(placeSig(QUrl("/anything?s=" + kPlaceLinkSig + "x")), std::nullopt);
    EXPECT_EQ(placeSig(QUrl("/anything")), std::nullopt);
}

struct PlaceLinkSsoCase {
    std::string name{};
    QString link{};
    // Empty when the link is refused, which a bad or missing site or an extra segment causes. A
    // bad return path does not.
    std::optional<SsoLink> expected{};
};

void PrintTo(const PlaceLinkSsoCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<PlaceLinkSsoCase> placeLinkSsoCases() {
    // Fixes the site to "my-site", so the row that links to "My-Site" also checks the
    // lower-casing. The defaults stand for a link without staff and via.
    const auto sso = [](QString returnPath, bool staff = false, std::optional<QString> via = std::nullopt) {
        return std::optional<SsoLink>(
            SsoLink{staff, QStringLiteral("my-site"), std::move(returnPath), std::move(via)});
    };
    // One slash and 299 letters make 300 characters, the longest return path that is kept. The row
    // after it adds a letter and must fall back to "/".
    const QString long300 = "/" + QString(299, QLatin1Char('p'));
    // A return path is kept when it starts with a single slash and leads to no other host;
    // otherwise "/" takes its place and the rest of the link still reads. The check has to look at
    // the decoded value, since "%2F%2F" hides a double slash. Backslashes and control characters
    // count too: browsers read a backslash as a slash and skip a tab, so a slash, a tab and
    // another slash would name another host.
    return {
        {"Everything", "/open/sso/My-Site?r=%2Fmenu%3Fx%3D1&staff=1&via=google",
         sso("/menu?x=1", true, "google")},
        {"MissingReturnPath", "/open/sso/my-site", sso("/")},
        {"RelativeReturnPath", "/open/sso/my-site?r=menu", sso("/")},
        {"OtherHostReturnPath", "/open/sso/my-site?r=//elsewhere", sso("/")},
        {"EncodedOtherHostReturnPath", "/open/sso/my-site?r=%2F%2Felsewhere.test", sso("/")},
        {"BackslashOtherHostReturnPath", "/open/sso/my-site?r=/%5Celsewhere.test", sso("/")},
        {"BackslashesOnly", "/open/sso/my-site?r=%5C%5Celsewhere.test", sso("/")},
        {"TabHiddenOtherHost", "/open/sso/my-site?r=/%09/elsewhere.test", sso("/")},
        {"LineBreakInReturnPath", "/open/sso/my-site?r=/menu%0A", sso("/")},
        {"AbsoluteAddressReturnPath", "/open/sso/my-site?r=https://elsewhere.test/", sso("/")},
        {"ScriptReturnPath", "/open/sso/my-site?r=javascript:alert(1)", sso("/")},
        {"DotsStayOnTheSite", "/open/sso/my-site?r=/a/../b", sso("/a/../b")},
        {"ReturnPathOf300", "/open/sso/my-site?r=" + long300, sso(long300)},
        {"ReturnPathOf301", "/open/sso/my-site?r=" + long300 + "p", sso("/")},
        {"UnknownVia", "/open/sso/my-site?r=/x&via=facebook&staff=0", sso("/x")},
        {"EmailVia", "/open/sso/my-site?via=email", sso("/", false, "email")},
        {"BadSite", "/open/sso/my_site", std::nullopt},
        {"NoSite", "/open/sso", std::nullopt},
        {"ExtraSegment", "/open/sso/my-site/more", std::nullopt},
    };
}

class PlaceLinkSsoRead : public ::testing::TestWithParam<PlaceLinkSsoCase> {};

TEST_P(PlaceLinkSsoRead, ReadsTheLinkAndItsTextReadsBackTheSame) {
    const PlaceLinkSsoCase& c = GetParam();
    const std::optional<SsoLink> read = SsoLink::parse(QUrl(c.link));
    EXPECT_EQ(read, c.expected);
    // A return path that was replaced is written as "/", so the text reads back equal even where
    // it differs from the row's link.
    if (read) {
        EXPECT_EQ(SsoLink::parse(QUrl(read->text())), read) << read->text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Links, PlaceLinkSsoRead, ::testing::ValuesIn(placeLinkSsoCases()),
                         [](const auto& named) { return named.param.name; });

TEST(PlaceLinkSsoText, PutsTheReturnPathFirstThenStaffAndVia) {
    // The default return path is still written, as "%2F", while staff being false and a missing
    // via add nothing.
    EXPECT_EQ((SsoLink{false, "my-site", "/", std::nullopt}).text(), "/open/sso/my-site?r=%2F");
    EXPECT_EQ((SsoLink{true, "my-site", "/menu?x=1", QStringLiteral("apple")}).text(),
              "/open/sso/my-site?r=%2Fmenu%3Fx%3D1&staff=1&via=apple");
}

} // namespace
} // namespace brenvik
