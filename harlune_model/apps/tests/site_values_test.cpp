/*
 * Runs single setting values, order type words and social handles through AppSpec::cleanSiteValue,
 * orderTypeOf and socialLink, and compares the results with exact strings. An empty optional is
 * turned into one marker string, so accepted and refused inputs can share a table. The last test
 * instead builds links from networks, hosts and URL shapes, gathers the accepted ones and has a
 * single Node process parse them with its own URL class. That test needs a `node` program that can
 * be started by name, and it fails without one.
 */
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/site_choices.h"
#include "harlune_model/apps/social_link.h"
#include "platform/process/end_with_application.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace harlune;

namespace {
// Stands for an empty optional in the expected columns. No row may use this text as a real value,
// since its acceptance would look the same as a refusal.
const char* const refused = "<refused>";

std::string cleaned(const char* key, const std::string& value) {
    return AppSpec::cleanSiteValue(key, value).value_or(refused);
}
} // namespace

// Lists are cleaned entry by entry: unknown entries are dropped, and the value is refused only
// when nothing is left. So "accounts,look2,other" becomes "accounts,look2", while "other" alone is
// refused. The result need not follow the order typed ("team, customers" gives "customers,team"),
// and repeats vanish ("hours, menu, Bad-Id, menu" gives "hours,menu"). For auto_accept, dine-in
// counts as an unknown entry although order_types takes it.
TEST(SiteValues, RuleOfEveryKindOfKey) {
    struct Case {
        const char* key;
        const char* value;
        const char* result;
    };
    // The radius rows fix the order of steps: 2.55 is rounded to 2.6, but 50.04 is refused
    // although it would round to 50.0, so the range is checked before rounding. A tiny negative
    // latitude must come out as "0.000000", without a minus sign. In the long printers row the
    // first entry with id "bar" wins, the one without an id is dropped, the "ip" key disappears
    // and "58 mm" becomes the number 58.
    const Case cases[] = {
        {"currency", "\u00a3", "\u00a3"},
        {"currency", "GBP", "GBP"},
        {"currency", "pounds", refused},
        {"currency", "<b>", refused},
        {"currency", "\u00a3 1", refused},
        {"language", "en", "en"},
        {"language", "EN", refused},
        {"language", "eng", refused},
        {"table_qr", "yes", "yes"},
        {"table_qr", "Yes", refused},
        {"hide_unavailable", "Yes", refused},
        {"drivers_take", "Yes", refused},
        {"print_orders", "no", "no"},
        {"share_driver_location", "yes", refused},
        {"delivery_assignment", "auto", "auto"},
        {"market", "no", "no"},
        {"app_banner", "off", refused},
        {"order_types", "delivery, Pick up / dine in", "Collection,Delivery,Dine-in"},
        {"order_types", "takeaway", "Collection"},
        {"order_types", "post", refused},
        {"auto_accept", "dine in", refused},
        {"auto_accept", "collection; delivery; dine-in", "Collection,Delivery"},
        {"delivery_capacity", "20", "20"},
        {"delivery_capacity", "0", refused},
        {"delivery_capacity", "21", refused},
        {"delivery_capacity", "05", refused},
        {"delivery_capacity", "9", "9"},
        {"delivery_radius_km", "3 km", "3"},
        {"delivery_radius_km", "2.55km", "2.6"},
        {"delivery_radius_km", "10.0", "10"},
        {"delivery_radius_km", "0.4", refused},
        {"delivery_radius_km", "50.04", refused},
        {"delivery_radius_km", "five", refused},
        {"delivery_radius_km", "0x10", refused},
        {"delivery_radius_km", "Infinity", refused},
        {"lat", "51.5", "51.500000"},
        {"lat", "91", refused},
        {"lng", "-0.1276", "-0.127600"},
        {"lat", "-0.0000001", "0.000000"},
        {"lat", "NaN", refused},
        {"lng", "1e309", refused},
        {"lat", "0x1A", refused},
        {"lat", "1,5", refused},
        {"mcp", "team, customers", "customers,team"},
        {"mcp", "yes", refused},
        {"extras", "look2", "look2"},
        {"extras", "accounts,look2,other", "accounts,look2"},
        {"extras", "other", refused},
        {"setup", "hours, menu, Bad-Id, menu", "hours,menu"},
        {"setup", "Bad", refused},
        {"pay_online", "only", "only"},
        {"pay_online", "no", refused},
        {"hero", " /files/ab1.jpg ", "/files/ab1.jpg"},
        {"logo", "logo.png", refused},
        {"design", "mode=dark; corners=round, density=huge, x=y", "mode=dark;corners=round"},
        {"design", "mode=dim", refused},
        {"printers",
         R"([{"id":"bar","name":"Bar","link":"network","address":"10.0.0.2","paper":"58 mm","ip":"x"},)"
         R"({"id":"bar","name":"Other","link":"network","address":"10.0.0.3"},{"name":"no id"}])",
         R"([{"id":"bar","name":"Bar","link":"network","address":"10.0.0.2","paper":58}])"},
        {"printers", R"([{"id":"bar"}])", refused},
        {"printers", R"({"id":"bar","name":"Bar","link":"network","address":"10.0.0.2"})", refused},
        {"printers", "not json", refused},
        {"printers", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
         refused},
        {"about", "  ", refused},
        {"footer", " \u0633\u0644\u0627\u0645 ", "\u0633\u0644\u0627\u0645"},
    };
    // Rows have no names, so a failure prints the key and the raw value. EXPECT rather than ASSERT
    // lets the remaining rows run.
    for (const Case& c : cases)
        EXPECT_EQ(cleaned(c.key, c.value), c.result) << c.key << " " << c.value;
}

TEST(SiteValues, FreeTextCutAt1500WithoutSplittingAnEmoji) {
    EXPECT_EQ(cleaned("about", std::string(2000, 'a')), std::string(1500, 'a'));
    // The emoji takes two UTF-16 units, so after 1499 letters it would begin inside the limit of
    // 1500 and end past it. It has to go whole, leaving 1499 letters. Counted in code points it
    // would have fitted, so this row also fixes the unit of the limit.
    const std::string emoji = std::string(1499, 'a') + "\U0001F600";
    EXPECT_EQ(cleaned("about", emoji), std::string(1499, 'a'));
}

TEST(SiteValues, OrderTypeWords) {
    struct Case {
        const char* text;
        const char* type;
    };
    // Containing "deliver" is not enough: "Delivered by us" is a delivery, "we deliver" is
    // nothing.
    const Case cases[] = {{"Delivered by us", "Delivery"},
                          {"we deliver", refused},
                          {"Click and collect", "Collection"},
                          {"Table service", "Dine-in"},
                          {"eat in", "Dine-in"},
                          {"pickup", "Collection"},
                          {"at your table", "Dine-in"},
                          {"", refused}};
    for (const Case& c : cases)
        EXPECT_EQ(orderTypeOf(c.text).value_or(refused), c.type) << c.text;
}

TEST(SocialLink, HandlesAndPastedLinks) {
    struct Case {
        const char* network;
        const char* value;
        const char* link;
    };
    const Case cases[] = {
        {"instagram", "@mycafe_uk", "https://www.instagram.com/mycafe_uk"},
        {"tiktok", "mycafe", "https://www.tiktok.com/@mycafe"},
        {"linkedin", "my-cafe", "https://www.linkedin.com/company/my-cafe"},
        {"instagram", "instagram.com/mycafe/?hl=en", "https://instagram.com/mycafe"},
        {"facebook", "HTTPS://M.Facebook.com/MyCafe//#about", "https://m.facebook.com/MyCafe"},
        {"facebook", "fb.com/mycafe", "https://fb.com/mycafe"},
        {"x", "https://twitter.com/mycafe", "https://twitter.com/mycafe"},
        {"youtube", "youtu.be/abc", "https://youtu.be/abc"},
        {"instagram", "https://www.instagram.com:443/mycafe", "https://www.instagram.com/mycafe"},
        {"instagram", "https://www.instagram.com/", refused},
        {"instagram", "https://evil.com/mycafe", refused},
        {"instagram", "https://user@instagram.com/mycafe", refused},
        {"instagram", "https://instagram.com:8080/mycafe", refused},
        {"instagram", "my cafe", refused},
        {"instagram", "instagram.com.evil.com/x", refused},
        {"myspace", "mycafe", refused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(socialLink(c.network, c.value).value_or(refused), c.link) << c.network << " " << c.value;
}

// Every link that is accepted must mean, to a real browser's URL parser, an https address on the
// network's own host; hostile links must be refused outright.
TEST(SocialLink, BrowserParserAgreesOnEveryAcceptedLink) {
    const char* networks[] = {"instagram", "facebook", "tiktok", "x", "youtube", "linkedin"};
    // "evil.com" belongs to no network. The code below picks it out by this exact spelling in two
    // places.
    const char* hosts[] = {"instagram.com", "facebook.com", "fb.com",   "tiktok.com",   "x.com",
                           "twitter.com",   "youtube.com",  "youtu.be", "linkedin.com", "evil.com"};
    struct Shape {
        // A printf format with one %s for the host. A literal percent sign is doubled, so
        // "/%%2e%%2e/x" reaches socialLink as "/%2e%2e/x".
        const char* pattern;
        bool hostile; // must be refused whatever the host
    };
    // False does not mean that the link must be accepted. Either answer passes here, and an
    // accepted link is then judged by Node.
    const Shape shapes[] = {
        {"https://%s/shop", false},
        {"http://%s/shop", false},
        {"%s/shop", false},
        {"https://www.%s/a/b?c=d#e", false},
        {"https://%s:80/x", false},
        {"https://%s//evil.com", false},
        {"https://%s/%%2e%%2e/x", false},
        {"https://%s:/x", false},
        {"https://%s?x=/y", false},
        {"https://%s#/y", false},
        {"//%s/x", false},
        {"https://%s./x", false},
        {"https://%s@evil.com/x", true},
        {"https://evil.com@%s/x", true},
        {"https://%s:8443/x", true},
        {"https://%s\\@evil.com/x", true},
        {"https://%s\t.evil.com/x", true},
        {"https://%s%%2eevil.com/x", true},
        {"https://%s.evil.com/x", true},
        {"javascript://%s/%%0aalert(1)", true},
        {"ftp://%s/x", true},
        {"https:%s/x", true},
        {"https://%s:443:80/x", true},
        {"data:%s/x", true},
        {"https://%s%%40evil.com/x", true},
        {"https://%s\n/x", true},
    };
    QStringList accepted;
    QStringList allowed;
    for (const char* host : hosts)
        if (std::string_view(host) != "evil.com")
            allowed << QString::fromUtf8(host);
    for (const char* network : networks)
        for (const char* host : hosts)
            for (const Shape& shape : shapes) {
                // Patterns and hosts stay far below this size. A longer value would be cut by
                // snprintf without an error, and another link than the intended one would be
                // tested.
                char value[256];
                std::snprintf(value, sizeof value, shape.pattern, host);
                const std::optional<std::string> link = socialLink(network, value);
                if (link)
                    accepted << QString::fromStdString(*link);
                if (shape.hostile || std::string_view(host) == "evil.com") {
                    EXPECT_FALSE(link) << network << " " << value;
                }
            }
    // Refusing everything would satisfy the checks above and leave Node with nothing to judge, so
    // a minimum of accepted links is required.
    ASSERT_GT(accepted.size(), 20);
    // Strips one leading www, m, mobile or web label before looking the host up. URL reports an
    // empty port when it is the scheme's default, so any port left in `u.port` is a real
    // difference. A link that URL cannot parse throws and ends Node with a non-zero exit code.
    const QString script = QStringLiteral(
        "const [allowed, links] = JSON.parse(require('fs').readFileSync(0, 'utf8'));"
        "for (const link of links) { const u = new URL(link);"
        "  const host = u.hostname.replace(/^(www|m|mobile|web)\\./, '');"
        "  if (u.protocol !== 'https:' || u.username || u.password || u.port || !allowed.includes(host))"
        "    console.log('BAD ' + link + ' -> ' + u.href); }");
    QProcess node;
    platform::endWithApplication(node);
    node.start(QStringLiteral("node"), {QStringLiteral("-e"), script});
    ASSERT_TRUE(node.waitForStarted());
    // Element 0 holds the allowed hosts and element 1 the links, the order in which the script
    // unpacks them.
    Json input = Json::array({Json::array(), Json::array()});
    for (const QString& host : allowed) {
        input[0].push_back(host.toStdString());
    }
    for (const QString& link : accepted)
        input[1].push_back(link.toStdString());
    node.write(QByteArray::fromStdString(input.dump()));
    // The script reads standard input to its end, so without this Node would keep waiting until
    // the 30 second limit.
    node.closeWriteChannel();
    ASSERT_TRUE(node.waitForFinished(30000));
    EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
    // Silence is success: a bad link prints a line with the link and the address Node made of it.
    EXPECT_EQ(node.readAllStandardOutput().toStdString(), "");
}
