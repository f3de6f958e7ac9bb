/*
 * Runs the manager's fillDetails and currentDetails against a restaurant app that SetUp stores in
 * a test database, then compares the returned change lines, the saved layout and the table
 * records. SetUp must insert the app row before it seeds records, because seeding looks up the
 * app's data by id. Tests that fill in details start from same(), which repeats what the site
 * shows, so a line that comes back stems from what the test altered. Model answers are queued in
 * `replies` before the call. The tests at the end call the example and photo helpers directly and
 * need no app.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/manager/app_state_error.h"
#include "harlune_apps/manager/site_details.h"
#include "harlune_apps/manager/tests/manager_fixture.h"
#include "harlune_model/apps/site_choices.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/business/current_details.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace harlune::testing {
namespace {

using platform::testing::runTask;

// Hands out a reference into the list from appTemplates(), so the loop has to bind by reference
// too: a copied element would be gone on return.
const AppTemplate& restaurantTemplate() {
    for (const AppTemplate& each : appTemplates())
        if (each.id == "restaurant")
            return each;
    throw std::runtime_error("no restaurant template");
}

// Reads the name from the template instead of repeating it here, so the seeded record still counts
// as an example after the template is reworded. A missing table, index or name throws.
std::string exampleName(const char* table, size_t index) {
    return restaurantTemplate().example.at(table).at(index).at("name").get<std::string>();
}

std::string planSite(const char* key) {
    return restaurantTemplate().plan.at("site").at(key).get<std::string>();
}

// The id doubles as the label. The type is plain text unless a caller names another, as the price,
// quote and hours fields do.
Json textField(const char* id, const char* type = "text") {
    return Json{{"id", id}, {"label", id}, {"type", type}};
}

// Different colours give different image bytes, so pictures made here can be told apart. The
// buffer writes into `bytes`, which is therefore encoded only after the save has filled it.
QString pngBase64(Qt::GlobalColor colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// The expected lines hold curly quotes and apostrophes. Decoding them as Latin-1 would turn each
// one into several characters and no line would match.
QStringList texts(std::initializer_list<const char*> lines) {
    QStringList list;
    for (const char* line : lines)
        list.append(QString::fromUtf8(line));
    return list;
}

// A restaurant app made from the template: its example texts, two example dishes and one of the owner's, an
// example review and one of the owner's, an example dining table that reservations link to, and the hours.
class SiteDetailsTest : public ManagerFixture {
protected:
    void SetUp() override {
        // The base fixture goes first: the insert and the seeds below use its database, clock and
        // manager.
        ManagerFixture::SetUp();
        // The order of the tables matters, since the test of a layout saved meanwhile reaches
        // reviews as tables.at(1). There is no email and no map position here, so a test that
        // gives them sees a change. The about, tagline and footer are word for word the template's
        // and count as examples; the phone and the Instagram page are the owner's.
        Json spec = Json{
            {"name", "Rose Bistro"},
            {"summary", "Our restaurant"},
            {"site",
             {{"style", "bistro"},
              {"about", planSite("about")},
              {"tagline", planSite("tagline")},
              {"footer", planSite("footer")},
              {"phone", "020 1111 2222"},
              {"instagram", "https://www.instagram.com/rosebistro"}}},
            {"tables",
             Json::array({Json{{"id", "menu_items"},
                               {"title", "Menu"},
                               {"kind", "list"},
                               {"access", Json::array({"see"})},
                               {"fields", Json::array({textField("name"), textField("category"),
                                                       textField("price", "money")})}},
                          Json{{"id", "reviews"},
                               {"title", "Reviews"},
                               {"kind", "list"},
                               {"access", Json::array({"see"})},
                               {"fields", Json::array({textField("name"), textField("quote", "longtext")})}},
                          Json{{"id", "dining_tables"},
                               {"title", "Tables"},
                               {"kind", "list"},
                               {"access", Json::array()},
                               {"fields", Json::array({textField("number")})}},
                          Json{{"id", "reservations"},
                               {"title", "Reservations"},
                               {"kind", "list"},
                               {"access", Json::array({"add"})},
                               {"fields", Json::array({textField("name"), Json{{"id", "table"},
                                                                               {"label", "Table"},
                                                                               {"type", "link"},
                                                                               {"link", "dining_tables"}}})}},
                          Json{{"id", "opening_hours"},
                               {"title", "Opening hours"},
                               {"kind", "list"},
                               {"access", Json::array({"see"})},
                               {"fields", Json::array({textField("days"), textField("opens", "time"),
                                                       textField("closes", "time")})}}})},
            {"pages",
             Json::array({Json{
                 {"id", "home"}, {"title", "Home"}, {"blocks", Json::array({Json{{"type", "hero"}}})}}})}};
        // The layout passes through AppSpec and back before it is stored, so the row holds the
        // JSON that AppSpec itself writes. The returned id is what the helpers below look the app
        // up by.
        id = db->insert(
            QStringLiteral("apps"),
            DbRow{{QStringLiteral("name"), QStringLiteral("Rose Bistro")},
                  {QStringLiteral("request"), QString::fromStdString(restaurantTemplate().summary)},
                  {QStringLiteral("spec"), QString::fromStdString(AppSpec::fromJson(spec).toJson().dump())},
                  {QStringLiteral("port"), firstPort},
                  {QStringLiteral("pin"), QStringLiteral("012345")},
                  {QStringLiteral("status"), QStringLiteral("stopped")},
                  {QStringLiteral("created_at"), clock.nowMs()},
                  {QStringLiteral("updated_at"), clock.nowMs()}});
        // The dishes split two to one between examples and the owner's. Tests rely on that: 3 at
        // the start, 1 once the examples are off, and 5 after two more are read in.
        seed("menu_items", Json{{"name", exampleName("menu_items", 0)}, {"price", 950}});
        // An example with its name typed differently still is one.
        seed("menu_items",
             Json{{"name",
                   "  " + QString::fromStdString(exampleName("menu_items", 1)).toUpper().toStdString()}});
        seed("menu_items", Json{{"name", "Rose special"}, {"price", 1200}});
        seed("reviews", Json{{"name", exampleName("reviews", 0)}, {"quote", "Lovely"}});
        seed("reviews", Json{{"name", "Ann"}, {"quote", "Our own review"}});
        seed("dining_tables", Json{{"number", "1"}});
        // "Old days" is the mark by which a test can tell that the first hours record was left
        // alone.
        seed("opening_hours", Json{{"days", "Old days"}, {"opens", "10:00"}, {"closes", "16:00"}});
    }

    // Adds as the manager, because these tables let visitors see records at most and dining_tables
    // grants them nothing. Dedupe is off so that a seed is not taken for a repeat. The function
    // has to stay void for ASSERT_TRUE to compile, and a failed assertion leaves only this call:
    // SetUp goes on with the next seed.
    void seed(const char* table, Json record) {
        std::shared_ptr<AppData> data = manager->dataOf(id);
        ASSERT_TRUE(data);
        AddOptions options;
        options.manager = true;
        options.dedupe = false;
        runTask(data->add(QString::fromUtf8(table), std::move(record), std::move(options)));
    }

    // Needs an app whose layout can be read, as dataOf gives an empty pointer otherwise. The local
    // pointer keeps the data alive until the task has finished.
    std::vector<Json> records(const char* table) {
        std::shared_ptr<AppData> data = manager->dataOf(id);
        return runTask(data->rawRows(QString::fromUtf8(table)));
    }

    // Lists one key's value for each record, in the order of the rows. Dining tables have no name,
    // so they are read by "number".
    std::vector<std::string> names(const char* table, const char* key = "name") {
        std::vector<std::string> found;
        for (const Json& record : records(table))
            found.push_back(textOf(at(record, key)));
        return found;
    }

    // Returns a copy of the layout as it is stored now. Changing the copy does nothing until it is
    // saved.
    AppSpec stored() { return manager->app(id)->spec(); }
    std::string site(const char* key) {
        const AppSpec spec = stored();
        const std::string* value = spec.siteValue(key);
        return value ? *value : std::string("<none>");
    }

    // An exception thrown inside the task comes out of this call, which the tests of refused hours
    // and of a failing model depend on.
    QStringList fill(BusinessDetails details) {
        return runTask(manager->fillDetails(id, std::move(details)));
    }

    // Details that repeat what the site shows.
    static BusinessDetails same() {
        // The spaces around the phone number are deliberate: the number must still match the
        // stored one. The about text is left unset although the site has one, and that does not
        // take the text off, whereas a cleared phone number does.
        BusinessDetails details;
        details.name = QStringLiteral("Rose Bistro");
        details.phone = QStringLiteral(" 020 1111 2222 ");
        details.socials = {
            {QStringLiteral("instagram"), QStringLiteral("https://www.instagram.com/rosebistro")}};
        return details;
    }

    // Zero until SetUp has inserted the app's row.
    qint64 id = 0;
};

TEST_F(SiteDetailsTest, DetailsTheSiteAlreadyShowsChangeNothing) {
    EXPECT_EQ(fill(same()), texts({"Nothing to change: the website already shows these details."}));
    // The two example dishes are still among the three: examples go only when replaceExamples is
    // set.
    EXPECT_EQ(names("menu_items").size(), 3u);
}

TEST_F(SiteDetailsTest, ContactsPlaceAndSocialsEachSayWhatChanged) {
    BusinessDetails details = same();
    details.name = QStringLiteral("Rose & Co");
    details.phone.clear();
    details.email = QStringLiteral("hi@rose.example");
    details.lat = 51.5;
    details.lng = -0.12;
    // One entry for each outcome. A text that is no Instagram name is reported and the stored page
    // stays, an unknown service is dropped without a line, and "@rosebistro" grows into the full
    // Facebook address.
    details.socials = {{QStringLiteral("instagram"), QStringLiteral("not a page!!")},
                       {QStringLiteral("myspace"), QStringLiteral("rosebistro")},
                       {QStringLiteral("facebook"), QStringLiteral("@rosebistro")}};
    EXPECT_EQ(fill(details), texts({"Name: Rose & Co.", "Took the phone number off.",
                                    "Your email address: hi@rose.example.", "Your place on the map is set.",
                                    "Instagram: \u201cnot a page!!\u201d isn\u2019t a Instagram page or "
                                    "name, so it wasn\u2019t added.",
                                    "Facebook: https://www.facebook.com/rosebistro."}));
    EXPECT_EQ(stored().name, "Rose & Co");
    EXPECT_EQ(site("phone"), "<none>");
    EXPECT_EQ(site("email"), "hi@rose.example");
    EXPECT_EQ(site("instagram"), "https://www.instagram.com/rosebistro");
    EXPECT_EQ(site("myspace"), "<none>");
    // Positions are kept as text with six decimals, so 51.5 becomes "51.500000" and -0.12 becomes
    // "-0.120000".
    EXPECT_EQ(site("lat"), "51.500000");
    EXPECT_EQ(site("lng"), "-0.120000");
    ASSERT_FALSE(logLines.empty());
    // The log line carries the new name, not the one the app had when the call began.
    EXPECT_EQ(logLines.back(), QStringLiteral("Updated Rose & Co with the business\u2019s own details"));

    // The same place again is no change; taking a profile away is.
    BusinessDetails again = details;
    again.email = QStringLiteral("hi@rose.example");
    // An empty address takes a service off. Instagram is not in this list at all and gets no line,
    // so leaving a service out is not the same as clearing it. The phone number is already off and
    // is not reported a second time.
    again.socials = {{QStringLiteral("facebook"), QString()}};
    EXPECT_EQ(fill(again), texts({"Took Facebook off."}));
    EXPECT_EQ(site("facebook"), "<none>");
}

// Writing the about text waits for the AI. A layout saved meanwhile keeps its changes; only what the details
// change goes over it, and where both changed one thing the details win.
TEST_F(SiteDetailsTest, ALayoutSavedWhileTheDetailsAreWorkedOutKeepsItsChanges) {
    replies.push_back(QStringLiteral(R"({"tagline":"Fresh daily","about":"We cook."})"));
    // Runs while the model is being asked, so this write falls between the reading of the layout
    // and its saving. It goes straight to the database and not through saveSpec.
    onAsk = [this] {
        AppSpec changed = stored();
        putSiteValue(changed.site, "style", "modern");
        putSiteValue(changed.site, "footer", "Our own footer");
        putSiteValue(changed.site, "email", "old@rose.example");
        changed.tables.at(1).title = "Guest book";
        PageSpec story;
        story.id = "story";
        story.title = "Story";
        changed.pages.push_back(story);
        db->update(QStringLiteral("apps"), id,
                   DbRow{{QStringLiteral("spec"), QString::fromStdString(changed.toJson().dump())}});
    };
    BusinessDetails details = same();
    details.about = QStringLiteral("We cook good food.");
    details.email = QStringLiteral("hi@rose.example");
    fill(details);
    // Style and footer come from the layout saved meanwhile, the email from the details, and the
    // about text and tagline from the model's reply, not from the words the owner typed. The phone
    // number was touched by neither side.
    const struct {
        const char* key;
        std::string value;
    } cases[] = {
        {"style", "modern"},   {"footer", "Our own footer"}, {"email", "hi@rose.example"},
        {"about", "We cook."}, {"tagline", "Fresh daily"},   {"phone", "020 1111 2222"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(site(c.key), c.value) << c.key;
    const AppSpec now = stored();
    EXPECT_EQ(now.tables.at(1).title, "Guest book");
    // The home page from SetUp and the story page added meanwhile.
    ASSERT_EQ(now.pages.size(), 2u);
    EXPECT_EQ(now.pages.back().id, "story");
}

TEST_F(SiteDetailsTest, HoursReplaceTheOpeningHoursRecord) {
    struct Case {
        const char* hours;
        std::string days, opens, closes;
    };
    // A closing "pm" reaches back to the opening time only where that fits: "6 to 11pm" opens at
    // 18:00, but "9 to 5pm" opens at 09:00, as 21:00 would lie after 17:00. "12pm" is noon, and
    // closing at 11:00 after opening at 12:00 is accepted. Text without times goes whole into
    // days, and "7-9", which names no day, is kept as days as well as being read as 07:00 and
    // 09:00.
    const std::vector<Case> cases{
        {"Mon to Fri, 6 to 11pm", "Mon to Fri", "18:00", "23:00"},
        {"Every day 9am-5pm", "Every day", "09:00", "17:00"},
        {"Weekdays 9 to 5pm", "Weekdays", "09:00", "17:00"},
        {"Sat: 10.30 \u2013 4.15pm", "Sat", "10:30", "16:15"},
        {"Sun 12pm to 11am", "Sun", "12:00", "11:00"},
        {"\u0634\u0646\u0628\u0647 9 \u062a\u0627 17", "\u0634\u0646\u0628\u0647", "09:00", "17:00"},
        {"Weekends only", "Weekends only", "", ""},
        {"7-9", "7-9", "07:00", "09:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours);
        BusinessDetails details = same();
        details.hours = QString::fromUtf8(c.hours);
        // Hours are not compared with what is there: each time they are written again.
        EXPECT_EQ(fill(details),
                  QStringList{QStringLiteral("Opening hours: ") + details.hours + QLatin1Char('.')});
        // The cases share one app, so each round also has to replace the record of the round
        // before. One row must be left every time.
        const std::vector<Json> hours = records("opening_hours");
        ASSERT_EQ(hours.size(), 1u);
        EXPECT_EQ(textOf(at(hours[0], "days")), c.days);
        EXPECT_EQ(textOf(at(hours[0], "opens")), c.opens);
        EXPECT_EQ(textOf(at(hours[0], "closes")), c.closes);
    }
}

TEST_F(SiteDetailsTest, HoursReplaceTheOneRecordOfASingleHoursTable) {
    // Business templates keep their hours as one record, which a new one overwrites in place.
    AppSpec spec = stored();
    // The record seeded as an ordinary list row is still there when the table becomes single, so
    // the first save below already has something to replace.
    for (TableSpec& table : spec.tables) {
        if (table.id == "opening_hours")
            table.single = true;
    }
    runTask(manager->saveSpec(id, spec));
    const struct {
        const char* typed;
        const char* days;
    } cases[] = {{"Mon to Fri, 6 to 11pm", "Mon to Fri"}, {"Every day 9am-5pm", "Every day"}};
    // Written twice: the second save finds the first one's record and must keep it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        BusinessDetails details = same();
        details.hours = QString::fromUtf8(c.typed);
        fill(details);
        const std::vector<Json> hours = records("opening_hours");
        // Adding to a single table overwrites its record in place. A replacement that then deleted
        // the former record by its id would delete the new hours with it and leave no row.
        ASSERT_EQ(hours.size(), 1u);
        EXPECT_EQ(textOf(at(hours[0], "days")), c.days);
    }
}

TEST_F(SiteDetailsTest, RefusedHoursKeepTheOldOnes) {
    BusinessDetails details = same();
    // The name changes along with the hours, which shows that a refusal of the hours also keeps
    // the layout from being saved.
    details.name = QStringLiteral("Not saved");
    // Neither 25 nor 26 is an hour of the day.
    details.hours = QStringLiteral("Mon 25 to 26");
    EXPECT_ANY_THROW(fill(details));
    const std::vector<Json> hours = records("opening_hours");
    ASSERT_EQ(hours.size(), 1u);
    EXPECT_EQ(textOf(at(hours[0], "days")), "Old days");
    EXPECT_EQ(stored().name, "Rose Bistro");
}

TEST_F(SiteDetailsTest, HoursWithoutAnHoursTableAreIgnored) {
    AppSpec spec = stored();
    std::erase_if(spec.tables, [](const TableSpec& table) { return table.id == "opening_hours"; });
    runTask(manager->saveSpec(id, spec));
    BusinessDetails details = same();
    // These hours would be accepted if the table existed. Without it they are passed over with no
    // error and no line, and nothing else differs from the site.
    details.hours = QStringLiteral("Mon 9 to 5");
    EXPECT_EQ(fill(details), texts({"Nothing to change: the website already shows these details."}));
}

TEST_F(SiteDetailsTest, ReplacingExamplesTakesOffTemplateTextsAndRecordsButNotLinkedOnes) {
    const CurrentDetails before = runTask(manager->currentDetails(id));
    // Each record entry is a count and the table's title in lower case, with no singular form,
    // hence "1 reviews". The count of 2 includes the dish typed in capitals with spaces before it.
    // The dining table is not listed.
    EXPECT_EQ(before.examples,
              texts({"2 menu", "1 reviews", "the \u201cabout\u201d text", "the slogan", "the footer text"}));

    BusinessDetails details = same();
    details.replaceExamples = true;
    // Texts are reported before records here, the reverse of the order in the list of examples
    // above.
    EXPECT_EQ(fill(details), texts({"Took the example \u201cabout\u201d text off.",
                                    "Took the example slogan off.", "Took the example footer off.",
                                    "Took off 2 example menu.", "Took off 1 example reviews."}));
    EXPECT_EQ(names("menu_items"), std::vector<std::string>{"Rose special"});
    EXPECT_EQ(names("reviews"), std::vector<std::string>{"Ann"});
    // Reservations link to the dining tables: their examples stay.
    EXPECT_EQ(names("dining_tables", "number"), std::vector<std::string>{"1"});
    EXPECT_EQ(site("about"), "<none>");
    EXPECT_EQ(site("tagline"), "<none>");
    EXPECT_EQ(site("footer"), "<none>");
    // Nothing is listed any more although the example dining table is still stored, so an owner is
    // not offered something that a replacement would leave in place.
    EXPECT_TRUE(runTask(manager->currentDetails(id)).examples.isEmpty());
}

// The restaurant template's pages as the new Rose Bistro shows them, the owner's own words over two texts.
TEST_F(SiteDetailsTest, TemplatePageTextsAreListedUntilTakenOffAndTheOwnersOwnStay) {
    // Works on a copy, as the template itself must stay as it is. Putting the app's name in place
    // of the template's gives the texts a new app would have, and they must still be recognised as
    // the template's.
    Json pages = restaurantTemplate().plan.at("pages");
    renameTexts(pages, textOf(restaurantTemplate().plan.at("name")), "Rose Bistro");
    AppSpec spec = stored();
    spec.pages.clear();
    for (const Json& page : pages)
        spec.pages.push_back(*PageSpec::fromJson(page));
    // Finds the first block of a type on a page and gives a pointer into the layout that was
    // passed, or null if there is none. The pointer holds only as long as that layout's pages and
    // blocks are not moved or erased. The return type is spelled out because the two returns
    // differ in type.
    const auto blockOf = [](AppSpec& layout, const char* page, const char* type) -> Json* {
        for (PageSpec& each : layout.pages)
            for (Block& block : each.blocks)
                if (each.id == page && block.type() == type)
                    return &block.map;
        return nullptr;
    };
    // The menu heading block is replaced whole, while on the vouchers page only the points change.
    // That page's heading text is still the template's, so Gift vouchers stays in the list and
    // Menu drops out.
    const std::string ownMenuLine = "Saffron rice and slow stews, cooked the Persian way.";
    const std::string ownVoucherPoints = "Any amount: From \u00a310.";
    *blockOf(spec, "menu", "hero") = Json{{"type", "hero"}, {"title", "Our menu"}, {"text", ownMenuLine}};
    (*blockOf(spec, "vouchers", "features"))["text"] = ownVoucherPoints;
    runTask(manager->saveSpec(id, spec));

    // The menu page holds no text of the template's any more: its heading only names the page.
    const QStringList listed = runTask(manager->currentDetails(id)).examples;
    // One entry names the pages together. The check is for containment because example records and
    // site texts are in the same list.
    EXPECT_TRUE(listed.contains(QStringLiteral(
        "the texts of the Home, Order, Book a table, Private dining, Gift vouchers and Contact pages")))
        << listed.join(QLatin1Char('|')).toStdString();

    // Renamed at the same time: texts naming the old name still are the template's.
    BusinessDetails details = same();
    details.name = QStringLiteral("Saffron House");
    details.replaceExamples = true;
    const QStringList said = fill(details);
    EXPECT_TRUE(said.contains(QStringLiteral(
        "Took the example texts off the Home, Order, Book a table, Private dining, Gift vouchers and Contact "
        "pages.")))
        << said.join(QLatin1Char('|')).toStdString();

    AppSpec after = stored();
    struct Case {
        const char* page;
        const char* type;
        const char* key;
        // No value means that the key itself must be gone from the block; a key left with an empty
        // text would fail.
        std::optional<std::string> left;
    };
    // Titles and buttons stay, and template texts go. The home title is made of the business name
    // and so follows the rename from Rose Bistro to Saffron House. The menu line and the voucher
    // points are the owner's and must come through unchanged.
    const std::vector<Case> cases = {
        {"home", "hero", "title", "Saffron House"},      {"home", "hero", "text", std::nullopt},
        {"home", "hero", "button", "Order now"},         {"home", "contact", "title", "Find us"},
        {"home", "contact", "text", std::nullopt},       {"menu", "hero", "title", "Our menu"},
        {"menu", "hero", "text", ownMenuLine},           {"order", "hero", "title", "Order online"},
        {"order", "hero", "text", std::nullopt},         {"private_dining", "hero", "text", std::nullopt},
        {"vouchers", "hero", "text", std::nullopt},      {"vouchers", "features", "text", ownVoucherPoints},
        {"contact", "hero", "title", "Come and see us"}, {"contact", "hero", "text", std::nullopt},
    };
    for (const Case& c : cases) {
        const Json* block = blockOf(after, c.page, c.type);
        // Has to be an ASSERT, since the pointer is used right below.
        ASSERT_NE(block, nullptr) << c.page << " " << c.type;
        const std::optional<std::string> left =
            block->contains(c.key) ? std::optional<std::string>(textOf(block->at(c.key))) : std::nullopt;
        EXPECT_EQ(left, c.left) << c.page << " " << c.type << " " << c.key;
    }
    // The template's points go whole: a heading over nothing would be left.
    EXPECT_EQ(blockOf(after, "home", "features"), nullptr);
    EXPECT_EQ(blockOf(after, "private_dining", "features"), nullptr);
    for (const QString& example : runTask(manager->currentDetails(id)).examples)
        EXPECT_FALSE(example.startsWith(QStringLiteral("the texts of"))) << example.toStdString();
}

TEST_F(SiteDetailsTest, CurrentDetailsReadWhatTheSiteShows) {
    AppSpec spec = stored();
    // The site values are a list of pairs, and emplace_back does not look for an existing key.
    // That works here because SetUp sets neither of these two.
    spec.site.emplace_back("lat", "51.5");
    spec.site.emplace_back("facebook", "https://www.facebook.com/rose");
    runTask(manager->saveSpec(id, spec));
    const CurrentDetails current = runTask(manager->currentDetails(id));
    EXPECT_EQ(current.name, QStringLiteral("Rose Bistro"));
    EXPECT_EQ(current.phone, QStringLiteral("020 1111 2222"));
    EXPECT_EQ(current.email, QString());
    // Days, opening and closing time are joined into one line, with an en dash between the times.
    EXPECT_EQ(current.hours, QStringLiteral("Old days 10:00\u201316:00"));
    EXPECT_EQ(current.about, QString::fromStdString(planSite("about")));
    EXPECT_EQ(current.listTitle, QStringLiteral("Menu"));
    // The count takes in all three dishes, the two examples included.
    EXPECT_EQ(current.listCount, 3);
    // Latitude is read even though no longitude is stored; the two do not depend on each other.
    EXPECT_EQ(current.lat, 51.5);
    EXPECT_EQ(current.lng, std::nullopt);
    // In the order of the social services, not the order the site holds them in.
    const QList<QPair<QString, QString>> socials{
        {QStringLiteral("instagram"), QStringLiteral("https://www.instagram.com/rosebistro")},
        {QStringLiteral("facebook"), QStringLiteral("https://www.facebook.com/rose")}};
    EXPECT_EQ(current.socials, socials);
}

TEST_F(SiteDetailsTest, UnknownAppIsRefused) {
    // SetUp stores a single app, so an id 100 higher belongs to none.
    EXPECT_THROW(runTask(manager->fillDetails(id + 100, same())), AppStateError);
    EXPECT_THROW(runTask(manager->currentDetails(id + 100)), AppStateError);
}

TEST_F(SiteDetailsTest, ModelFailureLeavesChangedRecordsButSavesNoLayout) {
    BusinessDetails details = same();
    details.name = QStringLiteral("Not saved");
    details.hours = QStringLiteral("Mon 9 to 5");
    details.listText = QStringLiteral("Soup 4.50");
    EXPECT_ANY_THROW(fill(details)); // no scripted reply: the model fails
    // The hours record was written before the model was asked, and the failure does not take it
    // back. The layout is saved only after the model's part, so the new name is lost.
    EXPECT_EQ(textOf(at(records("opening_hours").at(0), "days")), "Mon");
    EXPECT_EQ(stored().name, "Rose Bistro");
}

TEST_F(SiteDetailsTest, ListTextIsReadIntoTheListTable) {
    replies.push_back(QStringLiteral(R"({"rows":[{"name":"Soup","price":4.5},{"name":"Bread","price":2}]})"));
    BusinessDetails details = same();
    details.listText = QStringLiteral("Soup 4.50\nBread 2.00");
    EXPECT_EQ(fill(details), texts({"Added 2 items from what you gave."}));
    // The three seeded dishes and the two from the reply: reading a list adds to the table and
    // replaces nothing.
    EXPECT_EQ(names("menu_items").size(), 5u);
}

TEST_F(SiteDetailsTest, ListPhotosWithoutAVisionModelSaySo) {
    // The picture itself is a valid PNG, so the missing vision model is the only reason for it not
    // being read.
    vision = std::nullopt;
    BusinessDetails details = same();
    details.listPhotos = {pngBase64(Qt::white)};
    EXPECT_EQ(fill(details),
              texts({"Your AI can\u2019t read photos here, so the photos of your menu weren\u2019t "
                     "read: type it or say it instead.",
                     "No items could be read from what you gave for your menu."}));
    // The photos are not passed to the text model instead: no prompt is sent at all.
    EXPECT_TRUE(prompts.empty());
}

TEST_F(SiteDetailsTest, PhotosGoToCoverLogoAndGalleryInRankOrder) {
    BusinessDetails details = same();
    // The food photo comes first in the list, yet the cover is taken from an outside photo,
    // because the rank of the kind decides and not the order given. The logo goes to a place of
    // its own. Six entries go in and five are counted; the last has no picture data.
    details.photos = {{QStringLiteral("food"), pngBase64(Qt::red)},
                      {QStringLiteral("outside"), pngBase64(Qt::green)},
                      {QStringLiteral("logo"), pngBase64(Qt::blue)},
                      {QStringLiteral("outside"), pngBase64(Qt::yellow)},
                      {QStringLiteral("team"), QStringLiteral("***not base64***")},
                      {QStringLiteral("other"), QString()}};
    EXPECT_EQ(fill(details), texts({"Put 5 photos on the website (the cover from your outside photo)."}));
    // The site holds the address of a stored file, not the picture's data.
    EXPECT_TRUE(QString::fromStdString(site("hero")).startsWith(QStringLiteral("/files/")));
    EXPECT_TRUE(QString::fromStdString(site("logo")).startsWith(QStringLiteral("/files/")));
    EXPECT_NE(site("hero"), site("logo"));
}

TEST(SiteDetailExamples, ExampleKeyTakesTheFirstTextOfTheNamingKeys) {
    struct Case {
        const char* name;
        Json record;
        std::optional<QString> key;
    };
    // The key is the field's id and its text, trimmed and in lower case: "  Big Pizza " under name
    // gives "name=big pizza". Name is tried before title whatever the order in the record, and a
    // blank text passes the turn to the next naming key. Keeping the id in the key stops a name
    // and a number with the same text from matching.
    const std::vector<Case> cases{
        {"name first", Json{{"title", "T"}, {"name", "  Big Pizza "}}, QStringLiteral("name=big pizza")},
        {"an empty name falls through", Json{{"name", " "}, {"quote", "Great!"}},
         QStringLiteral("quote=great!")},
        {"numbers as text", Json{{"number", "7"}}, QStringLiteral("number=7")},
        {"a number that is no text is no key", Json{{"number", 7}}, std::nullopt},
        {"no naming key", Json{{"price", "4"}}, std::nullopt},
        {"not an object", Json::array({"name"}), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exampleKey(c.record), c.key);
    }
}

TEST(SiteDetailExamples, ExampleRowsAndTextsComeFromTheTemplate) {
    AppTemplate from;
    from.plan = Json{{"name", "Bella"},
                     {"site", {{"about", "Bella bakes bread. Visit Bella!"}, {"tagline", " Fresh daily "}}}};
    from.example = Json{{"menu", Json::array({Json{{"name", "Rye loaf"}}})}};
    // Case and outer spaces do not count, but the table does: the same loaf under "other" is no
    // example. Without a template nothing is one.
    EXPECT_TRUE(isExampleRow(&from, QStringLiteral("menu"), Json{{"name", "rye LOAF "}}));
    EXPECT_FALSE(isExampleRow(&from, QStringLiteral("menu"), Json{{"name", "Spelt loaf"}}));
    EXPECT_FALSE(isExampleRow(&from, QStringLiteral("other"), Json{{"name", "Rye loaf"}}));
    EXPECT_FALSE(isExampleRow(nullptr, QStringLiteral("menu"), Json{{"name", "Rye loaf"}}));

    const QString rose = QStringLiteral("Rose");
    // Both places where the plan says Bella are read as Rose before the texts are compared. The
    // unrenamed text below is recognised as well.
    EXPECT_TRUE(
        isExampleText(&from, QStringLiteral("about"), QStringLiteral("Rose bakes bread. Visit Rose!"), rose));
    EXPECT_TRUE(isExampleText(&from, QStringLiteral("about"),
                              QStringLiteral(" Bella bakes bread. Visit Bella!"), rose));
    EXPECT_FALSE(isExampleText(&from, QStringLiteral("about"), QStringLiteral("Rose bakes cakes."), rose));
    EXPECT_TRUE(isExampleText(&from, QStringLiteral("tagline"), QStringLiteral("Fresh daily"), rose));
    // The words match the template's tagline, but each key is compared only with its own text and
    // this plan has no footer.
    EXPECT_FALSE(isExampleText(&from, QStringLiteral("footer"), QStringLiteral("Fresh daily"), rose));
    EXPECT_FALSE(isExampleText(nullptr, QStringLiteral("tagline"), QStringLiteral("Fresh daily"), rose));
    from.plan["name"] = "";
    EXPECT_FALSE(
        isExampleText(&from, QStringLiteral("about"), QStringLiteral("Rose bakes bread. Visit Rose!"), rose));
}

TEST(SiteDetailExamples, PhotoRankOrdersKindsWithUnknownOnesFirst) {
    // Listed in rank order, so the position is the expected rank: outside is 0, food 4 and other
    // 7.
    const QStringList kinds{QStringLiteral("outside"), QStringLiteral("inside"), QStringLiteral("logo"),
                            QStringLiteral("tables"),  QStringLiteral("food"),   QStringLiteral("products"),
                            QStringLiteral("team"),    QStringLiteral("other")};
    for (qsizetype i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(photoRank(kinds[i]), int(i)) << kinds[i].toStdString();
    // An unknown kind shares rank 0 with outside, so it is sorted to the front and not behind
    // "other".
    EXPECT_EQ(photoRank(QStringLiteral("drone")), photoRank(QStringLiteral("outside")));
}

} // namespace
} // namespace harlune::testing
