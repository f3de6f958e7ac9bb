/*
 * Checks the three plain files a site serves to crawlers, robots.txt, sitemap.xml and llms.txt,
 * against stored fixtures, literal texts and outside readers. A test first loads a sample site,
 * then may replace its pages, settings or dish rows in the shared spec and database, and after
 * that asks seo() for the text. The sitemap goes both through xmllint and through a small reader
 * here that turns it into comparable entries. The robots rules are also put to a Node script,
 * which answers a list of agent and address pairs by position.
 */
#include "harlune_apps/site_services/seo/seo.h"
#include "harlune_apps/site_services/tests/seo_sample_sites.h"
#include "platform/json/json.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace harlune::testing::seo_files_test {
namespace {

using namespace seo_sample_sites;
using platform::testing::runTask;

// Fixture for tests that choose their own pages. Load a sample site first and call usePages after
// it, as the tests here do, because usePages rewrites the page list in spec. llms() asks for a new
// Seo on each call, so settings and rows must be in place before it.
class SeoFilesTest : public SeoSiteTest {
protected:
    // The site with these public pages (and a manager page after them), ids as given.
    void usePages(const std::vector<std::pair<std::string, std::string>>& pages) {
        // The pages of the sample site go, so the expected texts depend on the given pairs alone.
        spec.pages.clear();
        for (const auto& [id, title] : pages) {
            PageSpec page;
            page.id = id;
            page.title = title;
            spec.pages.push_back(page);
        }
        // The manager page is there in every list, even for usePages({}). A text that let it
        // through would therefore fail: the empty sitemap test expects no url although spec holds
        // one page.
        PageSpec manage;
        manage.id = "manage";
        manage.title = "Manage";
        manage.manager = true;
        spec.pages.push_back(manage);
    }
    QString llms(const char* base = kBase) { return runTask(seo(base).llmsTxt()); }
};

// --- robots.txt ---

TEST_F(SeoFilesTest, RobotsTextIsTheSameForEverySiteButItsSitemapLine) {
    useSite(kBarber);
    const QString luigis = seo().robotsTxt();
    EXPECT_EQ(luigis.toStdString(), seoFixtureText("robots.txt").toStdString());

    usePizzeria();
    const QString local = seo("http://127.0.0.1:8123").robotsTxt();
    // The text ends in a newline, so split() leaves an empty last element and the sitemap line is
    // the last but one: "a\nb\n" gives "a", "b", "" and size 3 - 2 points at "b". Joining puts the
    // final newline back.
    QStringList expected = luigis.split(u'\n');
    ASSERT_GE(expected.size(), 2);
    expected[expected.size() - 2] = QStringLiteral("Sitemap: http://127.0.0.1:8123/sitemap.xml");
    EXPECT_EQ(local.toStdString(), expected.join(u'\n').toStdString());
}

// What a standard robots.txt reader makes of it: the named AI crawlers keep only their own rules, so the
// API and table paths closed to "*" stay open to them, while the manager page is closed to the crawlers
// that train on what they read.
TEST_F(SeoFilesTest, CrawlersReadTheRulesMeantForThem) {
    if (!seoPeersInstalled())
        return;
    useSite(kBarber);
    const QString base = QStringLiteral("https://luigis.example");
    struct Case {
        const char* agent;
        const char* path;
        bool allowed;
    };
    // SomeBot has no rules of its own and stands for "*". The pairs for GPTBot and ClaudeBot show
    // both sides at once: /api/x open, /manage closed.
    std::vector<Case> cases{
        {"SomeBot", "/api/x", false},
        {"SomeBot", "/t/5", false},
        {"SomeBot", "/manage", false},
        {"SomeBot", "/manage/orders", false},
        {"SomeBot", "/p/menu", true},
        {"GPTBot", "/api/x", true},
        {"GPTBot", "/t/5", true},
        {"GPTBot", "/manage", false},
        {"ClaudeBot", "/manage", false},
        {"ClaudeBot", "/api/x", true},
        {"OAI-SearchBot", "/manage", true},
        {"ChatGPT-User", "/manage", true},
        {"Claude-SearchBot", "/manage", true},
        {"PerplexityBot", "/manage", true},
        {"Google-Extended", "/manage", true},
    };
    // The root must be open to all eight agents, which brings the 15 pairs above to 23 checks.
    for (const char* agent : {"SomeBot", "GPTBot", "OAI-SearchBot", "ChatGPT-User", "ClaudeBot",
                              "Claude-SearchBot", "PerplexityBot", "Google-Extended"})
        cases.push_back({agent, "/", true});

    Json checks = Json::array();
    for (const Case& test : cases)
        checks.push_back({test.agent, platform::toStdString(base) + test.path});
    const Json input{{"robotsUrl", platform::toStdString(base + QStringLiteral("/robots.txt"))},
                     {"text", platform::toStdString(seo().robotsTxt())},
                     {"checks", checks}};
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("input.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(input.dump().c_str());
    // QFile buffers its writes. Closing it here puts the whole text on disk before the other
    // process opens it.
    file.close();

    const std::optional<platform::CapturedRun> run = runSeoPeer(
        QStandardPaths::findExecutable(QStringLiteral("node")),
        {QStringLiteral("check_robots.mjs"), file.fileName()}, seoPeers(), std::chrono::seconds(30));
    ASSERT_TRUE(run);
    ASSERT_TRUE(run->exit.succeeded()) << run->standardError.toStdString();
    const std::optional<Json> answer = platform::parseJson(run->standardOutput);
    ASSERT_TRUE(answer) << run->standardOutput.toStdString();
    // Answers carry no names and are matched to cases by index, so the sizes must agree before the
    // loop reads them.
    ASSERT_EQ((*answer)["allowed"].size(), cases.size()) << answer->dump();
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ((*answer)["allowed"][i], cases[i].allowed) << cases[i].agent << " " << cases[i].path;
    EXPECT_EQ((*answer)["sitemaps"], Json::array({"https://luigis.example/sitemap.xml"}));
}

// --- sitemap.xml ---

struct SitemapEntry {
    // One url element as text. Values stay strings so that "1.0" and "1" count as different.
    std::string loc;
    std::string priority;
    std::string changefreq;
    bool operator==(const SitemapEntry&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints entries as words when a comparison
// fails, in place of raw bytes. It has to stay in the namespace of SitemapEntry for that.
void PrintTo(const SitemapEntry& entry, std::ostream* out) {
    *out << entry.loc << " " << entry.priority << " " << entry.changefreq;
}

// The urlset's namespace and its entries as an XML reader sees them.
std::pair<QString, std::vector<SitemapEntry>> readSitemap(const QString& xml) {
    QXmlStreamReader reader(xml);
    QString space;
    std::vector<SitemapEntry> entries;
    // atEnd() also turns true on a parse error, so broken XML ends the loop with the entries read
    // so far and is reported by the hasError() check after it.
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        // This is a view into the reader and holds only until the next token is read.
        // readElementText() moves the reader on, so name must not be used after it. A loc,
        // priority or changefreq before the first url is skipped, since there is no entry for
        // back() to return.
        const QStringView name = reader.name();
        if (name == QLatin1String("urlset"))
            space = reader.namespaceUri().toString();
        else if (name == QLatin1String("url"))
            entries.emplace_back();
        else if (!entries.empty() && name == QLatin1String("loc"))
            entries.back().loc = reader.readElementText().toStdString();
        else if (!entries.empty() && name == QLatin1String("priority"))
            entries.back().priority = reader.readElementText().toStdString();
        else if (!entries.empty() && name == QLatin1String("changefreq"))
            entries.back().changefreq = reader.readElementText().toStdString();
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return {space, entries};
}

// xmllint's answer for the file: "--noout" alone checks it is well-formed.
std::optional<std::string> xmllint(const QString& file, const QStringList& more) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // A missing tool fails the test instead of passing it unnoticed.
    if (program.isEmpty()) {
        ADD_FAILURE() << "xmllint is missing (Debian package libxml2-utils)";
        return std::nullopt;
    }
    const std::optional<platform::CapturedRun> run =
        runSeoPeer(program, more + QStringList{file}, QString(), std::chrono::seconds(20));
    if (!run)
        return std::nullopt;
    // The nullopt returned here matters to callers too: they compare with a string, and nullopt
    // equals none, not even "". An empty string means that xmllint succeeded and printed nothing,
    // which is what "--noout" gives for a well-formed file.
    if (!run->exit.succeeded()) {
        ADD_FAILURE() << "xmllint " << more.join(u' ').toStdString() << ": "
                      << run->standardError.toStdString();
        return std::nullopt;
    }
    // xmllint ends its answer with a newline; trimming lets callers compare with a bare "3".
    return run->standardOutput.trimmed().toStdString();
}

TEST_F(SeoFilesTest, SitemapListsThePublicPagesInOrder) {
    useSite(kBarber);
    // The id with a space is there to show how it is escaped in the address.
    usePages({{"home", "Home"}, {"our menu", "Our menu"}, {"contact", "Find us"}});
    Seo site = seo();
    const QString xml = site.sitemapXml();

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("sitemap.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml.toUtf8());
    file.close();
    EXPECT_EQ(xmllint(file.fileName(), {QStringLiteral("--noout")}), "");
    EXPECT_EQ(xmllint(file.fileName(), {QStringLiteral("--xpath"), QStringLiteral("namespace-uri(/*)")}),
              "http://www.sitemaps.org/schemas/sitemap/0.9");
    // local-name() is used because the elements sit in a default namespace, where a plain XPath
    // name such as /urlset would match nothing.
    EXPECT_EQ(xmllint(file.fileName(),
                      {QStringLiteral("--xpath"),
                       QStringLiteral(
                           "count(/*[local-name()='urlset']/*[local-name()='url']/*[local-name()='loc'])")}),
              "3");

    const auto [space, entries] = readSitemap(xml);
    EXPECT_EQ(space, QStringLiteral("http://www.sitemaps.org/schemas/sitemap/0.9"));
    std::vector<SitemapEntry> expected;
    // expected.empty() is read before the new entry goes in, so the first page gets "1.0" and the
    // later ones "0.8": for these three pages 1.0, 0.8, 0.8.
    for (const PageSpec* page : site.pages())
        expected.push_back({site.pageUrl(*page).toStdString(), expected.empty() ? "1.0" : "0.8", "weekly"});
    EXPECT_EQ(entries, expected);
    ASSERT_EQ(entries.size(), 3u);
    // The expected list is built with pageUrl() itself and would follow it into a mistake, so one
    // escaped address is also written out in full.
    EXPECT_EQ(entries[1].loc, "https://luigis.example/p/our%20menu");
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</priority></url>\n</urlset>\n"))) << xml.toStdString();
}

TEST_F(SeoFilesTest, SitemapWithoutPublicPagesIsAnEmptyUrlset) {
    useSite(kBarber);
    usePages({});
    const QString xml = seo().sitemapXml();
    // Compared character for character, the blank line between the two tags included.
    EXPECT_EQ(xml.toStdString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
                                 "\n"
                                 "</urlset>\n");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("sitemap.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml.toUtf8());
    file.close();
    EXPECT_EQ(xmllint(file.fileName(), {QStringLiteral("--noout")}), "");
    // Counts the children of the root element, whatever their names.
    EXPECT_EQ(xmllint(file.fileName(), {QStringLiteral("--xpath"), QStringLiteral("count(/*/*)")}), "0");
}

// --- llms.txt ---

TEST_F(SeoFilesTest, LlmsTextOfAFullSite) {
    usePizzeria();
    EXPECT_EQ(llms().toStdString(), seoFixtureText("pizzeria_llms.txt").toStdString());
}

TEST_F(SeoFilesTest, LlmsTextOfSmallerSites) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> settings;
        std::vector<std::pair<std::string, std::string>> pages;
        std::vector<Json> dishes;
        const char* expected;
    };
    // The cases show which parts vanish when empty. Without dishes there is no Menu heading, while
    // the Pages heading stays even with no page under it. A dish with neither price nor category
    // is its bare name; 4.5 becomes "£4.50" when no currency is set, and 11.255 becomes "11.26".
    // Tags and ampersands pass through unescaped.
    const std::vector<Case> cases{
        {"no contact details, no dishes",
         {},
         {{"home", "Home"}},
         {},
         "# Luigi's Pizzeria\n\n## Contact\n\n- Website: https://luigis.example/\n\n## Pages\n\n"
         "- [Home](https://luigis.example/)\n"},
        {"no public pages",
         {{"phone", "0117 496 0000"}},
         {},
         {Json{{"name", "Chips"}}},
         "# Luigi's Pizzeria\n\n## Contact\n\n- Phone: 0117 496 0000\n- Website: https://luigis.example/\n\n"
         "## Pages\n\n\n## Menu\n\n- Chips\n"},
        {"a tag in the tagline and a price without a currency",
         {{"tagline", "Hot <b>pizza</b> & more"}},
         {{"home", "Home"}, {"menu", "Menu & prices"}},
         {Json{{"name", "Garlic bread"}, {"category", "Sides"}, {"price", 4.5}},
          Json{{"name", "Olives"}, {"price", 3}}},
         "# Luigi's Pizzeria\n\n> Hot <b>pizza</b> & more\n\n## Contact\n\n- Website: "
         "https://luigis.example/\n\n"
         "## Pages\n\n- [Home](https://luigis.example/)\n- [Menu & prices](https://luigis.example/p/menu)\n\n"
         "## Menu\n\n- Garlic bread (Sides): £4.50\n- Olives: £3.00\n"},
        {"the currency as the owner wrote it",
         {{"currency", "€"}, {"about", "Since 1998."}},
         {{"home", "Home"}},
         {Json{{"name", "Calzone"}, {"category", "Pizza"}, {"price", 11.255}}},
         "# Luigi's Pizzeria\n\nSince 1998.\n\n## Contact\n\n- Website: https://luigis.example/\n\n## "
         "Pages\n\n"
         "- [Home](https://luigis.example/)\n\n## Menu\n\n- Calzone (Pizza): €11.26\n"},
    };
    for (const Case& test : cases) {
        // Dishes are rows in the database and outlive a case, so they are deleted first; otherwise
        // Chips would turn up in the next menu.
        db->execute(QStringLiteral("DELETE FROM app_rows"));
        useSite(kPizzeria);
        // Drops the settings that came with the sample site, so that only those listed in the case
        // appear. The heading still shows the name after this.
        spec.site.clear();
        for (const auto& [key, value] : test.settings)
            setSite(key, value);
        usePages(test.pages);
        for (const Json& row : test.dishes)
            dish(row);
        EXPECT_EQ(llms().toStdString(), test.expected) << test.name;
    }
}

} // namespace
} // namespace harlune::testing::seo_files_test
