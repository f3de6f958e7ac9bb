// Every design's own style sheet read by css-tree: it parses cleanly, declares exactly its two fonts from
// the site's own font folder, and scopes every rule under its body class, so two designs never interfere.

#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"
#include "harlune_model/apps/tests/look_peers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace harlune {
namespace {

// The file a family's one face lies in: lower case, spaces as hyphens.
std::string fontFileOf(std::string family) {
    for (char& c : family)
        c = c == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
    return family;
}

// css-tree writes a declaration value without the space between its parts.
// The first family of a "--head:" or "--body:" value in the sheet's body-class rule, unquoted.
std::string firstFamily(std::string_view css, std::string_view property) {
    const size_t at = css.find(property);
    if (at == std::string_view::npos)
        return {};
    const size_t open = css.find('"', at);
    const size_t close = css.find('"', open + 1);
    return std::string(css.substr(open + 1, close - open - 1));
}

TEST(DesignSheets, ParseCleanlyDeclareTwoFontsAndStayScoped) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Json sheets = Json::array();
    for (const RestaurantDesign* design : restaurantDesigns())
        sheets.push_back({{"name", std::to_string(design->id())},
                          {"prefix", ".rd-" + std::to_string(design->id())},
                          {"css", std::string(design->css())}});
    const std::string file = (folder.path() + QStringLiteral("/sheets.json")).toStdString();
    std::ofstream(file) << sheets.dump();
    const std::optional<Json> report = look_peers::runLookPeer(
        {QStringLiteral("check_sheets.mjs"), QString::fromStdString(file)}, std::chrono::seconds(60));
    ASSERT_TRUE(report && report->is_array());
    ASSERT_EQ(report->size(), restaurantDesigns().size());
    for (size_t i = 0; i < report->size(); ++i) {
        const Json& found = (*report)[i];
        const RestaurantDesign& design = *restaurantDesigns()[i];
        SCOPED_TRACE(design.id());
        EXPECT_EQ(found["errors"], Json::array());
        EXPECT_EQ(found["unscoped"], Json::array());
        const std::string head = firstFamily(design.css(), "--head:");
        const std::string body = firstFamily(design.css(), "--body:");
        const Json expected = Json::array(
            {{{"family", head},
              {"src", "url(/fonts/restaurant/" + fontFileOf(head) + ".woff2)format(\"woff2\")"}},
             {{"family", body},
              {"src", "url(/fonts/restaurant/" + fontFileOf(body) + ".woff2)format(\"woff2\")"}}});
        EXPECT_EQ(found["fonts"], expected);
    }
}

// A sheet that breaks the rules is caught: the check itself reads what it claims to.
TEST(DesignSheets, TheCheckSeesAnUnscopedRuleAFontTooManyAndBrokenSyntax) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Json sheets = Json::array(
        {{{"name", "bad"},
          {"prefix", ".rd-299"},
          {"css", "@font-face{font-family:\"A\";src:url(/a.woff2)}.rd-2990 p{color:red}.rd-299 a{color:}"
                  "body{margin:0}.rd-299>b{x y}.rd-299 i{color:red"}}});
    const std::string file = (folder.path() + QStringLiteral("/sheets.json")).toStdString();
    std::ofstream(file) << sheets.dump();
    const std::optional<Json> report = look_peers::runLookPeer(
        {QStringLiteral("check_sheets.mjs"), QString::fromStdString(file)}, std::chrono::seconds(60));
    ASSERT_TRUE(report && report->size() == 1);
    EXPECT_EQ((*report)[0]["unscoped"], Json::array({".rd-2990 p", "body"}));
    EXPECT_EQ((*report)[0]["fonts"].size(), 1u);
    EXPECT_EQ((*report)[0]["errors"].size(), 2u) << (*report)[0]["errors"].dump();
}

} // namespace
} // namespace harlune
