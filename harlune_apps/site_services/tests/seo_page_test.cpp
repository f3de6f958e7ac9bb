/*
 * Checks what a small restaurant site offers search engines and link previews: an HTML snapshot, a
 * title, a head block of tags and JSON-LD structured data. The fixture stores a fixed set of rows
 * for one layout; tests alter the layout's JSON or the rows, build a Seo over them and compare its
 * output with exact strings. A Seo keeps the rows it has read, so rows have to be changed before
 * the Seo in question first reads them. The last test writes whole pages to disk and compares what
 * a browser finds there with the same kind of expectation.
 */
#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/site_services/seo/seo.h"
#include "harlune_apps/site_services/tests/seo_sample_sites.h"
#include "platform/json/json.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/run_task.h"
#include "platform/text/html_escape.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace harlune::testing::seo_page_test {
namespace {

using seo_sample_sites::runSeoPeer;
using seo_sample_sites::seoPeers;

// Has no trailing slash: the expected addresses continue it with "/", "/p/" and a page id, or an
// uploaded file's path such as "/files/x.jpg".
const QString kBase = QStringLiteral("https://harbour.example");

// A fish restaurant: a menu that orders link to, a single-record hours table, a home page, a menu page, an
// order page, a page with two banners and a manager page.
const char* const kHarbour = R"({"name": "Harbour Kitchen", "summary": "A fish restaurant by the harbour.",
  "site": {"tagline": "Fresh fish daily", "about": "Family-run since 1982.", "address": "12 Quay Street, Whitby",
    "phone": "01947 600 123", "email": "hello@harbour.example", "hero": "/files/x.jpg",
    "delivery_area": "Whitby & Sandsend", "delivery_time": "45 minutes", "collection_time": "20 minutes"},
  "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "category", "label": "Category", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"},
     {"id": "description", "label": "Description", "type": "text"},
     {"id": "available", "label": "Available", "type": "yesno"},
     {"id": "in_stock", "label": "In stock", "type": "yesno"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Done"], "manager_only": true}]},
  {"id": "hours", "title": "Opening hours", "kind": "single", "access": "see", "fields": [
     {"id": "days", "label": "Days", "type": "text"},
     {"id": "opens", "label": "Opens", "type": "time"},
     {"id": "closes", "label": "Closes", "type": "time"}]}],
  "pages": [
  {"id": "home", "title": "Home", "blocks": [{"type": "hero", "title": "Welcome aboard", "text": "Fish on the quay"},
     {"type": "text", "text": "Sit in or take away."}]},
  {"id": "menu", "title": "Our menu", "blocks": [{"type": "hero", "title": "The menu", "text": "Caught this morning"},
     {"type": "list", "table": "menu"}]},
  {"id": "order", "title": "Order", "blocks": [{"type": "form", "table": "orders"}]},
  {"id": "visit", "title": "Visit us", "blocks": [{"type": "hero", "title": "Find us"},
     {"type": "hero", "title": "Parking", "text": "Free parking behind the station"},
     {"type": "text", "text": "Opposite the lifeboat station."}]},
  {"id": "admin", "title": "Manage", "manager": true, "blocks": [{"type": "list", "table": "menu"}]}]})";

// Links follow the order of the layout's pages. Home is the base address with a slash, the others
// are "/p/" plus the id, and the manager page "admin" is absent. A space follows each link, the
// last one included, and the exact comparisons depend on it.
const char* const kHarbourNav =
    R"(<nav><a href="https://harbour.example/">Home</a> <a href="https://harbour.example/p/menu">Our menu</a> )"
    R"(<a href="https://harbour.example/p/order">Order</a> <a href="https://harbour.example/p/visit">Visit us</a> </nav>)";
// The phone number is shown as typed while its tel: target loses the spaces, so "01947 600 123"
// links to 01947600123. Opening hours come from the stored hours row, the other lines from the
// site settings.
const char* const kHarbourContacts =
    R"(<ul><li>Address: 12 Quay Street, Whitby</li><li>Phone: <a href="tel:01947600123">01947 600 123</a></li>)"
    R"(<li>Email: hello@harbour.example</li><li>Opening hours: Tue-Sun 12:00–22:00</li>)"
    R"(<li>Delivery area: Whitby &amp; Sandsend</li><li>Delivery time: 45 minutes</li><li>Collection: 20 minutes</li></ul>)";
// Groups stand in the order in which their category first occurs among the rows, so Fish pie,
// stored last, still joins Mains at the top. Mushy peas has no category and falls under the
// table's title, "Menu". Lobster (not available) and Scampi (not in stock) are missing, and
// Lemonade has no price because its stored price is the word "ask".
const char* const kHarbourMenu =
    R"(<h2>Menu</h2><h3>Mains</h3><ul><li><strong>Cod and chips</strong> — £9.50: )"
    R"(Line-caught cod</li><li><strong>Fish pie</strong> — £12.00</li></ul>)"
    R"(<h3>Starters</h3><ul><li><strong>Crab cakes</strong> — £6.00</li></ul>)"
    R"(<h3>Menu</h3><ul><li><strong>Mushy peas</strong> — £2.50</li></ul>)"
    R"(<h3>Drinks</h3><ul><li><strong>Lemonade</strong></li></ul>)";

// The part of a head block before the structured data, and that data's text.
struct HeadParts {
    std::string tags;
    std::string jsonLd;
};

// Splits a head block at the opening tag of its structured data, which has to be the last thing in
// the block. On a mismatch it records a failure and returns the whole text as tags with empty
// jsonLd, so the caller carries on and its comparisons fail too.
HeadParts partsOf(const QString& head) {
    const std::string text = head.toStdString();
    const std::string open = R"(<script type="application/ld+json">)";
    const std::size_t at = text.find(open);
    const std::string close = "</script>";
    // The length test comes before the slicing: without room for both script tags the unsigned
    // subtraction for the JSON's length would wrap round. The comparison then requires the text to
    // end in the closing tag, so anything written after the structured data is reported.
    if (at == std::string::npos || text.size() < at + open.size() + close.size() ||
        text.compare(text.size() - close.size(), close.size(), close) != 0) {
        ADD_FAILURE() << "no structured data at the end of " << text;
        return {text, {}};
    }
    return {text.substr(0, at), text.substr(at + open.size(), text.size() - at - open.size() - close.size())};
}

// The unescaped content of the head's meta element with this attribute ("name=\"description\""), or
// "(none)".
std::string metaContent(const QString& head, const char* attribute) {
    const std::string text = head.toStdString();
    const std::string start = std::string("<meta ") + attribute + " content=\"";
    const std::size_t at = text.find(start);
    if (at == std::string::npos)
        return "(none)";
    // Quotes inside the value are written as entities, so the first plain quote after the start is
    // the end of the attribute.
    const std::size_t end = text.find('"', at + start.size());
    std::string content = text.substr(at + start.size(), end - at - start.size());
    // The ampersand entity has to come last. Text that was literally "&lt;" is escaped to
    // "&amp;lt;"; decoding the ampersand first would make it "&lt;" and a later round would
    // wrongly turn that into "<". Searching on from found + 1 likewise keeps a character just
    // produced from being read as the start of another entity.
    for (const auto& [entity, character] :
         {std::pair<std::string, std::string>{"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
        for (std::size_t found = content.find(entity); found != std::string::npos;
             found = content.find(entity, found + 1))
            content.replace(found, entity.size(), character);
    return content;
}

// Counts matches that may overlap, as QString::count does, and returns an unsigned type to compare
// with literals such as 200u.
std::size_t occurrences(const QString& text, const QString& part) {
    return std::size_t(text.count(part));
}

// A row store that counts the reads of each table, over the database's own.
class CountingRowStore : public RowStore {
public:
    // Keeps only a reference, so the inner store has to outlive this one.
    explicit CountingRowStore(RowStore& inner)
        : _inner(inner) {}

    // Calls of query and count by table name, with "(all)" for calls that name no table.
    // highestNumber and the writing methods are passed on without being counted.
    QMap<QString, int> reads;

    QCoro::Task<qint64> add(qint64 appId, QString table, QString data, qint64 createdAt,
                            qint64 updatedAt) override {
        return _inner.add(appId, std::move(table), std::move(data), createdAt, updatedAt);
    }
    QCoro::Task<QList<DbRow>> query(qint64 appId, RowQuery query) override {
        // The key is taken before query is moved into the inner call. This method is no coroutine
        // itself, so the count rises when it is called, not when the returned task is awaited.
        reads[query.table.value_or(QStringLiteral("(all)"))] += 1;
        return _inner.query(appId, std::move(query));
    }
    QCoro::Task<qint64> count(qint64 appId, std::optional<QString> table, RowFilter filter) override {
        // Table names share one map with query, so a count followed by a query of the same table
        // shows as 2.
        reads[table.value_or(QStringLiteral("(all)"))] += 1;
        return _inner.count(appId, std::move(table), std::move(filter));
    }
    QCoro::Task<qint64> update(qint64 appId, qint64 id, QString data, RowUpdate options) override {
        return _inner.update(appId, id, std::move(data), std::move(options));
    }
    QCoro::Task<void> setField(qint64 appId, QString table, qint64 id, QString key, Json value,
                               qint64 updatedAt) override {
        return _inner.setField(appId, std::move(table), id, std::move(key), std::move(value), updatedAt);
    }
    QCoro::Task<qint64> remove(qint64 appId, std::optional<QString> table,
                               std::optional<qint64> id) override {
        return _inner.remove(appId, std::move(table), id);
    }
    QCoro::Task<std::optional<qint64>> highestNumber(qint64 appId, std::optional<QString> table,
                                                     RowFilter filter, QString key) override {
        return _inner.highestNumber(appId, std::move(table), std::move(filter), std::move(key));
    }
    QCoro::Task<void> runTransaction(TransactionAction action) override {
        return _inner.runTransaction(std::move(action));
    }

private:
    RowStore& _inner;
};

// Gives each test the harbour site with seven dishes and one hours row. Helpers build a Seo as a
// request would and run its tasks to completion, so test bodies read as plain synchronous code.
class SeoPageTest : public AppDataTest {
protected:
    void SetUp() override {
        // The base class goes first, because dataOf, store and db, which the rest of the set-up
        // and the tests rely on, come from it.
        AppDataTest::SetUp();
        data = std::make_unique<AppData>(dataOf(kHarbour));
        // The order of these rows matters: groups, description texts and the expected menu follow
        // it. Cod and chips is the one dish with a description to show; the empty one of Crab
        // cakes must add no colon to its line.
        dish({{"name", "Cod and chips"},
              {"category", "Mains"},
              {"price", 9.5},
              {"description", "Line-caught cod"}});
        dish({{"name", "Crab cakes"}, {"category", "Starters"}, {"price", 6}, {"description", ""}});
        // Lobster and Scampi are each hidden by a different field, available and in_stock. The
        // other dishes set neither, which shows that a missing value counts as on offer.
        dish({{"name", "Lobster"}, {"category", "Mains"}, {"price", 30}, {"available", false}});
        dish({{"name", "Scampi"}, {"category", "Mains"}, {"price", 8.25}, {"in_stock", false}});
        // No category at all, for the group named after the table.
        dish({{"name", "Mushy peas"}, {"price", 2.5}});
        // A price that is not a number, so the dish is listed without one.
        dish({{"name", "Lemonade"}, {"category", "Drinks"}, {"price", "ask"}});
        dish({{"name", "Fish pie"}, {"category", "Mains"}, {"price", 12}});
        store(QStringLiteral("hours"), {{"days", "Tue-Sun"}, {"opens", "12:00"}, {"closes", "22:00"}});
    }

    void dish(const Json& row) { store(QStringLiteral("menu"), row); }

    // The Seo of a request to the harbour site, its layout changed by `change` (given the layout's JSON).
    template <typename Change>
    std::unique_ptr<Seo> seoWith(Change change) {
        // Parsed anew for each call, so a change made for one Seo never reaches the next. The
        // change works on raw JSON before AppSpec::fromJson, so it passes through the same reading
        // of the layout as an unchanged site.
        Json layout = Json::parse(kHarbour);
        change(layout);
        return std::make_unique<Seo>(AppSpec::fromJson(layout), *data, kBase);
    }
    std::unique_ptr<Seo> seo() {
        return seoWith([](Json&) {});
    }
    // The same with some site settings set (a null value removes the setting).
    std::unique_ptr<Seo> seoWithSite(const Json& site) {
        // Capturing site by reference is fine here because seoWith calls the change before it
        // returns.
        return seoWith([&site](Json& layout) {
            for (const auto& [key, value] : site.items()) {
                // Null erases the key instead of storing a null, so a case with {"tagline",
                // nullptr} tests a layout in which the setting does not occur.
                if (value.is_null())
                    layout["site"].erase(key);
                else
                    layout["site"][key] = value;
            }
        });
    }

    // The page has to come from this Seo's own spec, and the pointer is good only while that Seo
    // lives. An unknown id is recorded as a failure but null is still returned, which the callers
    // below would pass on as a request without a page.
    static const PageSpec* pageOf(const Seo& seo, const char* id) {
        const PageSpec* page = seo.spec().page(id);
        EXPECT_NE(page, nullptr) << id;
        return page;
    }
    // A null pageId asks for the snapshot of a request that names no page.
    static QString snapshotOf(Seo& seo, const char* pageId) {
        return run(seo.snapshot(pageId ? pageOf(seo, pageId) : nullptr));
    }
    static SeoHead headOf(Seo& seo, const char* pageId) {
        return run(seo.head(pageId ? pageOf(seo, pageId) : nullptr));
    }

    // Built from the unchanged kHarbour. seoWith hands it to every Seo next to a separately parsed
    // layout, so altered settings show in the Seo's spec and not here.
    std::unique_ptr<AppData> data;
};

TEST_F(SeoPageTest, HomeSnapshotListsTheBusinessThePagesAndTheMenu) {
    const std::unique_ptr<Seo> site = seo();
    // The home page's text block is shown but its banner, "Welcome aboard", is not. The menu
    // appears although the home page has no block for that table.
    const std::string expected =
        std::string(R"(<div class="seo"><h1>Harbour Kitchen</h1><p><strong>Fresh fish daily</strong></p>)"
                    R"(<p>Family-run since 1982.</p><p>Sit in or take away.</p>)") +
        kHarbourContacts + kHarbourNav + kHarbourMenu + "</div>";
    EXPECT_EQ(snapshotOf(*site, "home").toStdString(), expected);
    // A request without a page gets the same, without any page's blocks.
    const std::string withoutPage =
        std::string(R"(<div class="seo"><h1>Harbour Kitchen</h1><p><strong>Fresh fish daily</strong></p>)"
                    R"(<p>Family-run since 1982.</p>)") +
        kHarbourContacts + kHarbourNav + kHarbourMenu + "</div>";
    EXPECT_EQ(snapshotOf(*site, nullptr).toStdString(), withoutPage);
}

TEST_F(SeoPageTest, OtherPagesShowTheirBannersAndTheMenuOnlyWhereTheyShowItsTable) {
    const std::unique_ptr<Seo> site = seo();
    const std::string intro =
        R"(<div class="seo"><h1>Harbour Kitchen</h1><p><strong>Fresh fish daily</strong></p><p>Family-run since 1982.</p>)";
    // This page has a list block of the menu table, which brings the menu in, and unlike on the
    // home page its banner becomes a heading and a paragraph.
    EXPECT_EQ(snapshotOf(*site, "menu").toStdString(),
              intro + std::string("<h2>The menu</h2><p>Caught this morning</p>") + kHarbourContacts +
                  kHarbourNav + kHarbourMenu + "</div>");
    // Both banners are shown in block order. "Find us" has no text, so its heading is followed
    // directly by the next heading, with no empty paragraph between.
    EXPECT_EQ(snapshotOf(*site, "visit").toStdString(),
              intro +
                  std::string("<h2>Find us</h2><h2>Parking</h2><p>Free parking behind the station</p>"
                              "<p>Opposite the lifeboat station.</p>") +
                  kHarbourContacts + kHarbourNav + "</div>");
    // The order form shows the orders table, not the menu.
    EXPECT_TRUE(snapshotOf(*site, "order").endsWith(QStringLiteral("</nav></div>")));
}

TEST_F(SeoPageTest, HomeHeadGolden) {
    const std::unique_ptr<Seo> site = seo();
    const SeoHead head = headOf(*site, "home");
    EXPECT_EQ(head.title.toStdString(), "Harbour Kitchen – Fresh fish daily | Whitby");
    // The structured data is split off because its expected value is not written out here: it is
    // compared with what jsonLd() of the same Seo returns.
    const HeadParts parts = partsOf(head.head);
    EXPECT_EQ(
        parts.tags,
        R"(<link rel="canonical" href="https://harbour.example/">)"
        R"(<meta name="description" content="Family-run since 1982.">)"
        R"(<meta property="og:type" content="restaurant"><meta property="og:site_name" content="Harbour Kitchen">)"
        R"(<meta property="og:title" content="Harbour Kitchen – Fresh fish daily | Whitby">)"
        R"(<meta property="og:description" content="Family-run since 1982.">)"
        R"(<meta property="og:url" content="https://harbour.example/">)"
        R"(<meta property="og:image" content="https://harbour.example/files/x.jpg">)"
        R"(<meta name="twitter:card" content="summary_large_image">)"
        R"(<meta name="robots" content="index,follow,max-image-preview:large">)");
    // A less-than sign inside the script element could end it early, so none may appear, whatever
    // the JSON holds.
    EXPECT_EQ(parts.jsonLd.find('<'), std::string::npos) << parts.jsonLd;
    EXPECT_EQ(Json::parse(parts.jsonLd), run(site->jsonLd()));
    // Without a page the head is the home page's.
    EXPECT_EQ(headOf(*site, nullptr).head, head.head);
}

TEST_F(SeoPageTest, MenuPageHeadDescribesTheDishesShown) {
    const std::unique_ptr<Seo> site = seo();
    const SeoHead head = headOf(*site, "menu");
    EXPECT_EQ(head.title.toStdString(), "Our menu · Harbour Kitchen");
    // The dishes on offer replace the banner's text, "Caught this morning". They come in stored
    // order without Lobster and Scampi, then "and more", which is written even though no further
    // dish exists, then the address.
    const std::string description = "Menu of Harbour Kitchen: Cod and chips, Crab cakes, Mushy peas, "
                                    "Lemonade, Fish pie and more. 12 Quay "
                                    "Street, Whitby.";
    EXPECT_EQ(
        partsOf(head.head).tags,
        R"(<link rel="canonical" href="https://harbour.example/p/menu">)"
        R"(<meta name="description" content=")" +
            description +
            R"(">)"
            R"(<meta property="og:type" content="restaurant"><meta property="og:site_name" content="Harbour Kitchen">)"
            R"(<meta property="og:title" content="Our menu · Harbour Kitchen">)"
            R"(<meta property="og:description" content=")" +
            description +
            R"(">)"
            R"(<meta property="og:url" content="https://harbour.example/p/menu">)"
            R"(<meta property="og:image" content="https://harbour.example/files/x.jpg">)"
            R"(<meta name="twitter:card" content="summary_large_image">)"
            R"(<meta name="robots" content="index,follow,max-image-preview:large">)");
}

TEST_F(SeoPageTest, SiteWithoutPagesOrDishes) {
    const char* const empty = R"({"name": "Corner Shop", "tables": [
      {"id": "menu_items", "title": "Items", "access": "see", "fields": [{"id": "name", "label": "Name", "type": "text"}]}],
      "pages": [{"id": "admin", "title": "Manage", "manager": true, "blocks": [{"type": "list", "table": "menu_items"}]}]})";
    // A site of its own next to the harbour one. Its table has no rows and its only page is for
    // managers.
    AppData shop = dataOf(empty, 2);
    Seo site(shop.spec(), shop, kBase);
    // pages() leaves out manager pages, so a site with nothing but those has none to link to.
    ASSERT_TRUE(site.pages().empty());
    // The contact list and the navigation stay as empty elements, while the tagline, the about
    // text and the menu heading vanish altogether.
    EXPECT_EQ(run(site.snapshot(nullptr)).toStdString(),
              R"(<div class="seo"><h1>Corner Shop</h1><ul></ul><nav></nav></div>)");
    const SeoHead head = run(site.head(nullptr));
    EXPECT_EQ(head.title.toStdString(), "Corner Shop");
    // With no about text, tagline or summary the description tags are still written, with empty
    // content. The picture tag is left out instead, and the card drops to the small "summary"
    // form.
    EXPECT_EQ(
        partsOf(head.head).tags,
        R"(<link rel="canonical" href="https://harbour.example/"><meta name="description" content="">)"
        R"(<meta property="og:type" content="restaurant"><meta property="og:site_name" content="Corner Shop">)"
        R"(<meta property="og:title" content="Corner Shop"><meta property="og:description" content="">)"
        R"(<meta property="og:url" content="https://harbour.example/"><meta name="twitter:card" content="summary">)"
        R"(<meta name="robots" content="index,follow,max-image-preview:large">)");
}

TEST_F(SeoPageTest, Titles) {
    struct Case {
        const char* name;
        Json site;
        const char* page;
        const char* title;
    };
    // The town is the last comma-separated part of the address that is not blank, trimmed: "Flat
    // 2, 12 Quay Street,  Whitby , " ends in a blank part, so "Whitby" is taken. An address
    // without commas is used whole. Only the home title carries tagline and town; other pages join
    // their own title and the site's name with a dot.
    const Case cases[] = {
        {"home with tagline and town", Json::object(), "home", "Harbour Kitchen – Fresh fish daily | Whitby"},
        {"no tagline", {{"tagline", nullptr}}, "home", "Harbour Kitchen | Whitby"},
        {"no address", {{"address", nullptr}}, "home", "Harbour Kitchen – Fresh fish daily"},
        {"town is the last part",
         {{"address", "Flat 2, 12 Quay Street,  Whitby , "}},
         nullptr,
         "Harbour Kitchen – Fresh fish daily | Whitby"},
        {"address without commas",
         {{"address", "Whitby"}},
         "home",
         "Harbour Kitchen – Fresh fish daily | Whitby"},
        {"another page", Json::object(), "visit", "Visit us · Harbour Kitchen"},
        {"another page ignores the town", {{"tagline", nullptr}}, "order", "Order · Harbour Kitchen"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Seo> site = seoWithSite(c.site);
        const SeoHead head = headOf(*site, c.page);
        EXPECT_EQ(head.title.toStdString(), c.title) << c.name;
        // The preview title has to match the page title after unescaping, so both are checked
        // against the same string.
        EXPECT_EQ(metaContent(head.head, "property=\"og:title\""), c.title) << c.name;
    }
}

TEST_F(SeoPageTest, Descriptions) {
    struct Case {
        const char* name;
        Json site;
        const char* page;
        const char* description;
    };
    // The home page tries about text, tagline, summary in that order. Other pages try their first
    // banner that has a text, then the tagline, then the summary: "visit" skips "Find us", which
    // has none, and takes the text of "Parking". A page showing the menu names its dishes, and
    // loses only the closing address when that is not set.
    const Case cases[] = {
        {"home: the about text", Json::object(), "home", "Family-run since 1982."},
        {"home without about: the tagline", {{"about", nullptr}}, "home", "Fresh fish daily"},
        {"home without either: the summary",
         {{"about", nullptr}, {"tagline", nullptr}},
         nullptr,
         "A fish restaurant by the harbour."},
        {"page: its first banner with a text", Json::object(), "visit", "Free parking behind the station"},
        {"page without a banner text: the tagline, not the about text", Json::object(), "order",
         "Fresh fish daily"},
        {"page without either: the summary",
         {{"tagline", nullptr}},
         "order",
         "A fish restaurant by the harbour."},
        {"menu page without an address",
         {{"address", nullptr}},
         "menu",
         "Menu of Harbour Kitchen: Cod and chips, Crab cakes, Mushy peas, Lemonade, Fish pie and more."},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Seo> site = seoWithSite(c.site);
        const SeoHead head = headOf(*site, c.page);
        EXPECT_EQ(metaContent(head.head, "name=\"description\""), c.description) << c.name;
        EXPECT_EQ(metaContent(head.head, "property=\"og:description\""), c.description) << c.name;
    }
}

TEST_F(SeoPageTest, MenuDescriptionNamesTheFirstSixDishesWithNames) {
    // Removes only the menu rows, so the opening hours stay. This runs before the Seo is built,
    // which would otherwise hold on to the old dishes.
    db->execute(QStringLiteral("DELETE FROM app_rows WHERE tbl = 'menu'"));
    for (const char* name : {"Cod", "Haddock", "", "Plaice", "Hake", "Skate", "Whiting", "Sole"})
        dish({{"name", name}, {"price", 5}});
    // The address is removed so that the description ends right after the dishes.
    std::unique_ptr<Seo> site = seoWithSite({{"address", nullptr}});
    // Six rows are taken first and the nameless one is dropped afterwards: Cod, Haddock, "",
    // Plaice, Hake and Skate leave five names. Whiting, the seventh row, does not move up to fill
    // the gap.
    EXPECT_EQ(metaContent(headOf(*site, "menu").head, "name=\"description\""),
              "Menu of Harbour Kitchen: Cod, Haddock, Plaice, Hake, Skate and more.");

    // Dishes without names describe nothing: the banner's text stays.
    db->execute(QStringLiteral("DELETE FROM app_rows WHERE tbl = 'menu'"));
    dish({{"category", "Mains"}, {"price", 5}});
    // A fresh Seo is needed, since the earlier one has already read the deleted dishes.
    site = seo();
    EXPECT_EQ(metaContent(headOf(*site, "menu").head, "name=\"description\""), "Caught this morning");
}

TEST_F(SeoPageTest, LongDescriptionsAreCutInUtf16Units) {
    const QString a = QStringLiteral("a");
    // Given as UTF-8 bytes. In a QString it is a surrogate pair, so its size there is 2, which the
    // lengths in the cases below count on.
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    struct Case {
        const char* name;
        QString about;
        QString description;
    };
    // Up to 160 units pass unchanged; longer texts keep 157 and gain an ellipsis. 150 letters, 10
    // spaces and 10 letters make 170 units; the cut leaves 150 letters and 7 spaces, and the
    // spaces are trimmed. With 156 letters before the pair, the cut at 157 would keep half of it,
    // so the whole pair goes and 156 letters remain.
    const Case cases[] = {
        {"160 units stay whole", a.repeated(160), a.repeated(160)},
        {"161 units are cut to 157 and an ellipsis", a.repeated(161), a.repeated(157) + u'…'},
        {"white space before the cut goes", a.repeated(150) + QStringLiteral("          ") + a.repeated(10),
         a.repeated(150) + u'…'},
        {"a pair counts as two: 160 units stay whole", a.repeated(158) + face, a.repeated(158) + face},
        {"a pair counts as two: 161 units are cut", a.repeated(159) + face, a.repeated(157) + u'…'},
        {"a pair across the cut is not split", a.repeated(156) + face + a.repeated(10),
         a.repeated(156) + u'…'},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Seo> site = seoWithSite({{"about", c.about.toStdString()}});
        EXPECT_EQ(metaContent(headOf(*site, "home").head, "name=\"description\""),
                  c.description.toStdString())
            << c.name;
    }
}

TEST_F(SeoPageTest, PicturesForLinkPreviews) {
    struct Case {
        const char* name;
        Json hero;
        const char* image;
        const char* card;
    };
    // A path on the site gets the base address in front, a full address is left alone. The
    // "unsplash:" prefix is matched without regard to case and gives no picture. The card type
    // follows from that: large with a picture, plain "summary" without.
    const Case cases[] = {
        {"uploaded file made absolute", "/files/x.jpg", "https://harbour.example/files/x.jpg",
         "summary_large_image"},
        {"stock photo: no picture", "unsplash:abc123", "(none)", "summary"},
        {"stock photo in capitals: no picture", "UNSPLASH:abc123", "(none)", "summary"},
        {"address as it is", "https://cdn.example/fish.png", "https://cdn.example/fish.png",
         "summary_large_image"},
        {"no hero", nullptr, "(none)", "summary"},
    };
    for (const Case& c : cases) {
        // In the "no hero" case the value is null, so seoWithSite removes the setting.
        std::unique_ptr<Seo> site = seoWithSite({{"hero", c.hero}});
        const QString head = headOf(*site, "visit").head;
        EXPECT_EQ(metaContent(head, "property=\"og:image\""), c.image) << c.name;
        EXPECT_EQ(metaContent(head, "name=\"twitter:card\""), c.card) << c.name;
    }
}

TEST_F(SeoPageTest, PricesShowTwoDecimalsAfterTheSiteCurrency) {
    db->execute(QStringLiteral("DELETE FROM app_rows WHERE tbl = 'menu'"));
    struct Case {
        const char* name;
        Json price;
        const char* shown; // what follows the dish's name in its line
    };
    // The double nearest to 1.005 lies slightly below it, so rounding its exact value would give
    // 1.00, yet 1.01 is expected: halves go up as written in decimal. 0.1 + 0.2 is slightly above
    // 0.3 and must not show it. Zero is a real price and is shown; a word, a boolean and null
    // leave the line with the name alone.
    const Case cases[] = {
        {"half", 9.5, " — £9.50"},
        {"whole", 12, " — £12.00"},
        {"half a penny up", 1.005, " — £1.01"},
        {"sum of tenths", 0.1 + 0.2, " — £0.30"},
        {"nothing", 0, " — £0.00"},
        {"a word is not a price", "ask", ""},
        {"yes is not a price", true, ""},
        {"null", nullptr, ""},
    };
    for (const Case& c : cases)
        dish({{"name", c.name}, {"price", c.price}});
    std::unique_ptr<Seo> site = seo();
    const QString snapshot = snapshotOf(*site, "home");
    // Each expected line runs up to its closing tag, so a case that expects no price fails if
    // anything at all follows the name.
    for (const Case& c : cases)
        EXPECT_TRUE(snapshot.contains(
            QString::fromUtf8(std::string("<li><strong>") + c.name + "</strong>" + c.shown + "</li>")))
            << c.name << " in " << snapshot.toStdString();

    // The currency sign is a site setting, with the pound sign used when it is not set. The rows
    // are the same as before; only the layout differs.
    site = seoWithSite({{"currency", "€"}});
    EXPECT_TRUE(
        snapshotOf(*site, "home").contains(QString::fromUtf8("<li><strong>half</strong> — €9.50</li>")));
}

TEST_F(SeoPageTest, DishesAreGroupedByTheirCategoryAsText) {
    db->execute(QStringLiteral("DELETE FROM app_rows WHERE tbl = 'menu'"));
    // Bisque comes last but belongs to the first group, so rows are collected per category and not
    // merely cut where the category changes. Bread has no category and Butter a null one; both
    // land under the table's title. The number 6 becomes the heading "6".
    dish({{"name", "Chowder"}, {"category", "Soups"}});
    dish({{"name", "Bread"}});
    dish({{"name", "Oysters"}, {"category", 6}});
    dish({{"name", "Butter"}, {"category", nullptr}});
    dish({{"name", "Bisque"}, {"category", "Soups"}});
    std::unique_ptr<Seo> site = seo();
    const QString snapshot = snapshotOf(*site, "home");
    EXPECT_TRUE(snapshot.endsWith(QStringLiteral(
        "<h2>Menu</h2><h3>Soups</h3><ul><li><strong>Chowder</strong></li><li><strong>Bisque</strong></li>"
        "</ul><h3>Menu</h3><ul><li><strong>Bread</strong></li><li><strong>Butter</strong></li></ul>"
        "<h3>6</h3><ul><li><strong>Oysters</strong></li></ul></div>")))
        << snapshot.toStdString();
}

TEST_F(SeoPageTest, MenuListsTheFirstTwoHundredDishes) {
    db->execute(QStringLiteral("DELETE FROM app_rows WHERE tbl = 'menu'"));
    // Odd and even numbers alternate between two categories, so the limit of 200 can be seen to
    // apply to all dishes together: both groups stay, and Dish 201 is the first to be missing.
    for (int i = 1; i <= 205; ++i)
        dish({{"name", "Dish " + std::to_string(i)}, {"category", i % 2 ? "Odd" : "Even"}});
    std::unique_ptr<Seo> site = seo();
    const QString snapshot = snapshotOf(*site, nullptr);
    EXPECT_EQ(occurrences(snapshot, QStringLiteral("<li><strong>Dish ")), 200u);
    EXPECT_TRUE(snapshot.contains(QStringLiteral("<li><strong>Dish 200</strong></li>")));
    EXPECT_FALSE(snapshot.contains(QStringLiteral("Dish 201")));
    EXPECT_EQ(occurrences(snapshot, QStringLiteral("<h3>")), 2u);
    // The "<" after "Dish 3" is part of the match, so that Dish 31 or any other longer number
    // cannot satisfy it.
    EXPECT_TRUE(snapshot.contains(
        QStringLiteral("<h3>Odd</h3><ul><li><strong>Dish 1</strong></li><li><strong>Dish 3<")));
}

TEST_F(SeoPageTest, PageIdsAreEncodedInAddresses) {
    // Layouts make ids of letters, digits and "_"; an id from elsewhere may hold anything.
    AppSpec spec = AppSpec::fromJson(Json::parse(kHarbour));
    // Changed on the finished spec, after fromJson has read the layout. Index 1 is the menu page.
    spec.pages[1].id = "our menu";
    Seo spaced(spec, *data, kBase);
    const PageSpec* page = spaced.spec().page("our menu");
    ASSERT_NE(page, nullptr);
    // The space becomes %20 here, and the canonical link, og:url and the navigation have to show
    // the same address, while page() is still asked with the plain id.
    EXPECT_EQ(spaced.pageUrl(*page).toStdString(), "https://harbour.example/p/our%20menu");
    const QString head = run(spaced.head(page)).head;
    EXPECT_TRUE(head.startsWith(
        QStringLiteral(R"(<link rel="canonical" href="https://harbour.example/p/our%20menu">)")));
    EXPECT_EQ(metaContent(head, "property=\"og:url\""), "https://harbour.example/p/our%20menu");
    EXPECT_TRUE(
        run(spaced.snapshot(nullptr))
            .contains(QStringLiteral(R"(<a href="https://harbour.example/p/our%20menu">Our menu</a> )")));
}

TEST_F(SeoPageTest, SiteTextIsEscaped) {
    const std::string about = R"(Our <b>best</b> & "freshest" fish)";
    // The category "<Mains>" is a group apart from "Mains". With no price, the description's colon
    // follows the name directly. The apostrophe in "Tom's" is expected to stay as it is.
    dish({{"name", "Fish & \"chips\" <large>"},
          {"category", "<Mains>"},
          {"description", "Tom's <i>special</i>"}});
    std::unique_ptr<Seo> site = seoWith([&about](Json& layout) {
        layout["site"]["about"] = about;
        layout["site"]["phone"] = "0800 \"1\"";
        // Index 3 is the "visit" page.
        layout["pages"][3]["title"] = "Visit \"us\" & <park>";
    });
    const QString snapshot = snapshotOf(*site, "home");
    EXPECT_TRUE(snapshot.contains(
        QStringLiteral("<p>Our &lt;b&gt;best&lt;/b&gt; &amp; &quot;freshest&quot; fish</p>")));
    EXPECT_TRUE(snapshot.contains(QStringLiteral(
        "<h3>&lt;Mains&gt;</h3><ul><li><strong>Fish &amp; &quot;chips&quot; &lt;large&gt;</strong>: "
        "Tom's &lt;i&gt;special&lt;/i&gt;</li></ul>")));
    // Only the space is dropped for the tel: target. The quotes remain in it and are written as
    // entities, because a plain one would end the href attribute.
    EXPECT_TRUE(
        snapshot.contains(QStringLiteral(R"(<a href="tel:0800&quot;1&quot;">0800 &quot;1&quot;</a>)")));
    EXPECT_TRUE(snapshot.contains(QStringLiteral(
        R"(<a href="https://harbour.example/p/visit">Visit &quot;us&quot; &amp; &lt;park&gt;</a> )")));

    const SeoHead head = headOf(*site, "home");
    EXPECT_TRUE(head.head.contains(QStringLiteral(
        R"(<meta name="description" content="Our &lt;b&gt;best&lt;/b&gt; &amp; &quot;freshest&quot; fish">)")));
    // The structured data carries the about text; its "<" never reaches the script element.
    const HeadParts parts = partsOf(head.head);
    EXPECT_EQ(parts.jsonLd.find('<'), std::string::npos) << parts.jsonLd;
    EXPECT_NE(parts.jsonLd.find(R"(Our \u003cb>best\u003c/b> & \"freshest\" fish)"), std::string::npos)
        << parts.jsonLd;
    EXPECT_EQ(Json::parse(parts.jsonLd), run(site->jsonLd()));

    const SeoHead visit = headOf(*site, "visit");
    // The title member holds plain text, unlike the head block, which is ready-made HTML. Whoever
    // writes it into a page has to escape it, as writePage does.
    EXPECT_EQ(visit.title.toStdString(), "Visit \"us\" & <park> · Harbour Kitchen");
    EXPECT_TRUE(visit.head.contains(QStringLiteral(
        R"(<meta property="og:title" content="Visit &quot;us&quot; &amp; &lt;park&gt; · Harbour Kitchen">)")));
}

TEST_F(SeoPageTest, OneRequestReadsTheMenuOnce) {
    // Declared before the data and the Seo that use it, so it is destroyed after them.
    CountingRowStore counting(SqliteRowStore::of(*db));
    AppData countedData = dataOver(counting, kHarbour);
    Seo request(countedData.spec(), countedData, kBase);
    const PageSpec* menuPage = request.spec().page("menu");
    // Head, structured data and snapshot all need the dishes, which makes this sequence able to
    // show a second read.
    run(request.head(menuPage));
    run(request.jsonLd());
    const QString snapshot = run(request.snapshot(menuPage));
    // What was read once serves every later part of the request whole.
    EXPECT_TRUE(snapshot.contains(QString::fromUtf8("<li><strong>Cod and chips</strong> — £9.50")));
    EXPECT_TRUE(snapshot.contains(QString::fromUtf8("<li>Opening hours: Tue-Sun 12:00–22:00</li>")));
    EXPECT_EQ(run(request.snapshot(menuPage)), snapshot);
    // QMap::value gives 0 for a table that was never read, so a test expecting 1 also notices if
    // the store was bypassed.
    EXPECT_EQ(counting.reads.value(QStringLiteral("menu")), 1);
    EXPECT_EQ(counting.reads.value(QStringLiteral("hours")), 1);

    // The next request reads afresh and sees a dish added meanwhile.
    dish({{"name", "Kippers"}, {"category", "Mains"}});
    // Built over the same AppData as the first request. Seeing Kippers, and a second read of the
    // menu, shows that the rows are remembered by the Seo and not by the data below it.
    Seo next(countedData.spec(), countedData, kBase);
    EXPECT_TRUE(run(next.snapshot(nullptr)).contains(QStringLiteral("Kippers")));
    EXPECT_EQ(counting.reads.value(QStringLiteral("menu")), 2);
}

// What headless Chromium reads from pages made of the head and the snapshot.
class SeoHeadInChromium : public SeoPageTest {
protected:
    // One page to write and what the browser is expected to read from it. The Seo is held by
    // pointer, so it stays where it is when the vector of pages grows, and page, which points into
    // its spec, remains good.
    struct Page {
        std::string file;
        std::unique_ptr<Seo> seo;
        std::string description; // unescaped
        std::string image;       // empty: none
        std::string about;
        // Has to be set after the Seo is in place, from that Seo's spec; the comparisons at the
        // end dereference it.
        const PageSpec* page = nullptr;
    };

    // A minimal page as the shell writes it: the escaped title and the head block in its head, the snapshot
    // inside the app element.
    static void writePage(const QString& folder, Page& page) {
        // Both parts come from the same Seo, as in one request.
        const SeoHead head = run(page.seo->head(page.page));
        const QString snapshot = run(page.seo->snapshot(page.page));
        const QString html =
            QStringLiteral("<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>") +
            platform::htmlEscape(head.title) + QStringLiteral("</title>") + head.head +
            QStringLiteral("</head><body><div id=\"app\">") + snapshot +
            QStringLiteral("</div></body></html>");
        QFile file(folder + u'/' + QString::fromStdString(page.file));
        // A failed assertion leaves only this function, not the test; the missing file then shows
        // up when its name is looked up in the results. The file is closed as it goes out of
        // scope, so its content is on disk before the browser check starts.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html.toUtf8());
    }

    // Runs the Node script over the folder and returns the JSON it prints, expected to be an
    // object keyed by file name. Returns nullopt when the packages are not installed, the run
    // gives no result, the script fails or its output does not parse; the test stops on that.
    static std::optional<Json> runCheck(const QString& folder) {
        if (!QFileInfo::exists(seoPeers() + QStringLiteral("/node_modules/playwright-core"))) {
            ADD_FAILURE() << "the npm peers in " << seoPeers().toStdString()
                          << " are not installed; run scripts/deps.sh";
            return std::nullopt;
        }
        const std::optional<platform::CapturedRun> result =
            runSeoPeer(QStandardPaths::findExecutable(QStringLiteral("node")),
                       {QStringLiteral("check_head.mjs"), folder}, seoPeers(), std::chrono::seconds(120));
        if (!result)
            return std::nullopt;
        // The script's error output goes into the failure message, as there is no other trace of
        // what went wrong in it.
        if (!result->exit.succeeded()) {
            ADD_FAILURE() << "check_head.mjs failed: " << result->standardError.toStdString();
            return std::nullopt;
        }
        std::optional<Json> parsed = platform::parseJson(result->standardOutput);
        // Only the first 400 characters are quoted, to keep the message readable when the output
        // is long.
        if (!parsed)
            ADD_FAILURE() << "check_head.mjs printed " << result->standardOutput.left(400).toStdString();
        return parsed;
    }
};

TEST_F(SeoHeadInChromium, CrawlersReadOneCanonicalTheTagsAndTheStructuredData) {
    // Would close the structured data's script element and open another if it were written
    // unescaped. At 34 characters it is well below the length at which descriptions are cut, so it
    // reaches the tags whole.
    const std::string breakout = "</script><script>alert(1)</script>";
    std::vector<Page> pages;
    pages.push_back(Page{.file = "home.html",
                         .seo = seo(),
                         .description = "Family-run since 1982.",
                         .image = "https://harbour.example/files/x.jpg",
                         .about = "Family-run since 1982."});
    pages.back().page = pages.back().seo->spec().page("home");

    AppSpec spaced = AppSpec::fromJson(Json::parse(kHarbour));
    // A page id with a space, to see the encoded address arrive unchanged in the browser's
    // canonical link and navigation.
    spaced.pages[1].id = "our menu";
    pages.push_back(Page{.file = "menu.html",
                         .seo = std::make_unique<Seo>(spaced, *data, kBase),
                         .description =
                             "Menu of Harbour Kitchen: Cod and chips, Crab cakes, Mushy peas, Lemonade, "
                             "Fish pie and more. 12 Quay Street, Whitby.",
                         .image = "https://harbour.example/files/x.jpg",
                         .about = "Family-run since 1982."});
    pages.back().page = pages.back().seo->spec().page("our menu");

    // The same text is expected in the description tags, the structured data and the visible about
    // paragraph, three places with escaping of their own. The stock photo also makes this the one
    // page without a picture.
    pages.push_back(Page{.file = "breakout.html",
                         .seo = seoWithSite({{"about", breakout}, {"hero", "unsplash:abc"}}),
                         .description = breakout,
                         .image = "",
                         .about = breakout});
    pages.back().page = pages.back().seo->spec().page("home");

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (Page& page : pages)
        writePage(folder.path(), page);
    const std::optional<Json> seen = runCheck(folder.path());
    ASSERT_TRUE(seen);

    for (const Page& page : pages) {
        SCOPED_TRACE(page.file);
        // Fatal, since the lookups below need the entry to exist.
        ASSERT_TRUE(seen->contains(page.file)) << seen->dump();
        const Json& read = (*seen)[page.file];
        const SeoHead head = run(page.seo->head(page.page));
        const std::string url = page.seo->pageUrl(*page.page).toStdString();
        EXPECT_EQ(read["title"], head.title.toStdString());
        // Comparing with a one-element array also rules out a second canonical link, which a plain
        // search for the address would miss. The descriptions are checked the same way.
        EXPECT_EQ(read["canonical"], Json::array({url}));
        EXPECT_EQ(read["descriptions"], Json::array({page.description}));
        // Compared as a list, so the order of the tags counts: the picture, if any, stands between
        // og:url and twitter:card.
        Json meta = Json::array({{{"key", "og:type"}, {"content", "restaurant"}},
                                 {{"key", "og:site_name"}, {"content", "Harbour Kitchen"}},
                                 {{"key", "og:title"}, {"content", head.title.toStdString()}},
                                 {{"key", "og:description"}, {"content", page.description}},
                                 {{"key", "og:url"}, {"content", url}}});
        if (!page.image.empty())
            meta.push_back({{"key", "og:image"}, {"content", page.image}});
        meta.push_back(
            {{"key", "twitter:card"}, {"content", page.image.empty() ? "summary" : "summary_large_image"}});
        EXPECT_EQ(read["meta"], meta);
        EXPECT_EQ(read["jsonLd"], Json::array({{{"parsed", run(page.seo->jsonLd())}}}));
        // Exactly one script element, in the head. Had the breakout text taken effect, a second
        // one without this type would be listed.
        EXPECT_EQ(read["scripts"], Json::array({{{"type", "application/ld+json"}, {"inHead", true}}}));
        // The breakout text calls alert, so a dialog seen by the browser would mean that it had
        // run.
        EXPECT_EQ(read["dialogs"], Json::array());
        // Paragraph 0 is the tagline, which all three sites have, so the about text is paragraph
        // 1.
        EXPECT_EQ(read["paragraphs"][1], page.about);
        // Link 0 is Home. Link 1 is the menu page, whose id has a space in the second file.
        EXPECT_EQ(read["navLinks"][1], page.seo->pageUrl(page.seo->spec().pages[1]).toStdString());
    }
}

} // namespace
} // namespace harlune::testing::seo_page_test
