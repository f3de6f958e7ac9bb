/*
 * Drives the owner's website tools by name through call() against a fixture server and compares
 * their answers, refusals and descriptors word for word. Each test puts a layout in place with
 * useSite, may replace server hooks with lambdas that record or fail, and then checks up to four
 * things: the answer text, the layouts handed to the save hook, the layout now served and the
 * audit lines. Refusals arrive as AppDataError and questions as ordinary answers, so the tests
 * treat the two differently. Because the texts are compared exactly, rewording an answer in the
 * tools means changing it here too.
 */
#include "harlune_apps/deliveries/delivery_services.h"
#include "harlune_apps/geocode/geocoder.h"
#include "harlune_apps/owner_tools/tests/owner_layouts.h"
#include "harlune_apps/owner_tools/tests/owner_tools_fixture.h"
#include "harlune_apps/owner_tools/website_tools.h"
#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/look/site_look.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/testing/http_peer.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace harlune::testing::website_tools_test {
namespace {

// The site name as the answers print it, with the typographic apostrophe; a straight one would
// fail the comparisons built from it.
const QString kSite = QStringLiteral("Rosa’s Kitchen");

QString askFor(const char* action) {
    return QStringLiteral("NOT DONE YET: this needs the owner’s yes. Ask them: \"Shall I ") +
           QString::fromUtf8(action) +
           QStringLiteral(
               "?\" Only when they say yes, call this tool again with the same details and confirm: true.");
}

// The site settings as "key=value" lines in stored order.
QStringList settingsOf(const AppSpec& spec) {
    // The settings are a sequence of pairs, so comparing two of these lists checks their order as
    // well as their values.
    QStringList lines;
    for (const auto& [key, value] : spec.site)
        lines.append(QString::fromStdString(key + "=" + value));
    return lines;
}

// Gives each test a site whose settings it chooses and records what the tools try to save. The
// save hook captures this, so it sees the current failSaving and appends to saved for as long as
// the test object lives.
class WebsiteToolsTest : public OwnerToolsTest {
protected:
    // The base set-up comes first because useSite works on the fixture's server and layout. Tests
    // that need other settings call useSite again.
    void SetUp() override {
        OwnerToolsTest::SetUp();
        useSite(Json::object(), true);
    }

    // The restaurant (or the bare site) with these settings, and a store that keeps every saved layout.
    void useSite(const Json& site, bool restaurant = true) {
        Json layout = restaurant ? restaurantLayout() : ownerLayout();
        // Replaces the whole site object, so no setting of the fixture's own layout can slip into
        // an expected answer.
        layout["site"] = site;
        useLayout(layout);
        // Tests that loop over cases call this once per case, so clearing here makes saved.size()
        // count that case's saves alone. The audit table and failSaving are not reset here.
        saved.clear();
        server->hooks.saveSiteSpec = [this](AppSpec spec) -> QCoro::Task<void> {
            // Throws before the layout is recorded, so a failed save leaves saved as it was. The
            // co_return further down makes the lambda a coroutine, so the exception travels in the
            // task to whoever awaits it.
            if (failSaving)
                throw std::runtime_error("disk full");
            saved.push_back(std::move(spec));
            co_return;
        };
    }
    // Reads the layout served at the moment of the call; a test that wants the look before a
    // change has to take this text before calling the tool.
    QString lookText() { return QString::fromStdString(data->spec().siteLook().describe()); }

    std::vector<AppSpec> saved;
    bool failSaving = false;
};

// On the bare layout the lines about delivery, order types, card payments and table orders are
// missing altogether, while the contact lines stay and read "(not set)".
TEST_F(WebsiteToolsTest, SettingsOfABareSite) {
    useSite(Json::object(), false);
    EXPECT_EQ(call("website_settings"),
              QStringLiteral("Website ") + kSite +
                  QStringLiteral(
                      ": live.\nphone: (not set)\nemail: (not set)\naddress: (not set)\ntagline: (not set)\n"
                      "on the map: (not set)\ncurrency: £\nstyle: ") +
                  QString::fromStdString(data->spec().style()) + QStringLiteral(" (") + lookText() +
                  QStringLiteral("; website_look changes it)\nUpdate: none ready (up to date)."));
}

// The fullest form of the listing: each optional block is present, unset values show their
// defaults, and settings such as footer that have no value are left out.
TEST_F(WebsiteToolsTest, SettingsOfARestaurantOfflineWithAnUpdateWaiting) {
    // The values go in through the layout and not through website_change, which would refuse
    // pay_online "yes". The coordinate 53.8 comes back as 53.800000, the form in which the layout
    // holds it.
    useSite(Json{{"phone", "0113 496 0000"},
                 {"lat", "53.8"},
                 {"lng", "-1.55"},
                 {"delivery_fee", "2.50"},
                 {"collection_time", "15 minutes"},
                 {"pay_online", "yes"},
                 {"currency", "EUR"},
                 {"instagram", "@rosa"},
                 {"cuisine", "Italian"}});
    server->paused = true;
    // With a public base the first line gains " at" and the address; the bare site above has none
    // and ends right after "live".
    server->publicBase = [] { return std::optional<QString>(QStringLiteral("https://rosa.example")); };
    server->hooks.updateNotes = []() -> QCoro::Task<QStringList> {
        co_return QStringList{QStringLiteral("a new footer"), QStringLiteral("faster pages")};
    };
    EXPECT_EQ(
        call("website_settings"),
        QStringLiteral("Website ") + kSite +
            QStringLiteral(
                ": OFFLINE (paused: customers can't order or book) at https://rosa.example.\n"
                "phone: 0113 496 0000\nemail: (not set)\naddress: (not set)\ntagline: (not set)\n"
                "on the map: 53.800000, -1.550000\ndelivery_fee: 2.50\nmin_order: (not set)\n"
                "delivery_radius_km: (not set: 8 km)\ndelivery_time: (not set)\ndrivers_take: no\n"
                "share_driver_location: yes\norder_types (the orders it takes): all its order form "
                "offers\ncollection_time: 15 minutes\npay_online (card payments for orders): yes\n"
                "table_qr (order from the table by QR code): no\ncurrency: EUR\nstyle: ") +
            QString::fromStdString(data->spec().style()) + QStringLiteral(" (") + lookText() +
            QStringLiteral("; website_look changes it)\ncuisine: Italian\ninstagram: ") +
            QString::fromStdString(*data->spec().siteValue("instagram")) +
            QStringLiteral("\nAn update is ready: a new footer; faster pages (website_update does it)."));
    // A failing notes hook reads as no update.
    server->hooks.updateNotes = []() -> QCoro::Task<QStringList> {
        throw std::runtime_error("not running");
        // Not reached, but it keeps the lambda a coroutine, so the exception is rethrown at the
        // tool's co_await as it would be from a real hook.
        co_return QStringList();
    };
    EXPECT_TRUE(call("website_settings").endsWith(QStringLiteral("\nUpdate: none ready (up to date).")));
}

// Runs website_change over a table of single calls, each on a layout of its own, and checks that a
// change is saved and audited exactly once and that a refusal, a question or a no-op leaves no
// trace.
TEST_F(WebsiteToolsTest, ChangeAnswersRefusalsAndQuestions) {
    // An empty `after` means the stored settings are not compared, not that they are expected to
    // be empty. Rows that change something but leave `after` empty are still checked against the
    // saved layout.
    struct Case {
        Json site;
        Json args;
        QString answer;    // the answer, or the refusal
        QStringList after; // the stored settings when a change is made
    };
    // Longer than the 80 characters a name may have, so the expected answer holds 80 of the 100
    // letters.
    const QString name100(100, u'N');
    // Change lines follow the tool's own key order and not the order of the arguments:
    // booking_minutes is given before min_order but listed after it. "£ 2.50" becomes 2.50, 90.6
    // minutes becomes 91, and the number 0 is a value, not an empty text. The name of 79 letters
    // and two emoji keeps 80 characters, which is 81 UTF-16 units. A null counts as an empty text
    // and so clears the email.
    const std::vector<Case> cases = {
        {Json::object(), Json{{"confirm", true}}, "Nothing to change: those are the settings already.", {}},
        {Json{{"phone", "0113 496 0000"}},
         Json{{"phone", " 0113 496 0000 "}},
         "Nothing to change: those are the settings already.",
         {}},
        {Json::object(), Json{{"name", ""}}, "The website needs a name.", {}},
        {Json::object(),
         Json{{"name", name100.toStdString()}},
         "Done. Changed on the website (customers see it now): name: " + QString(80, u'N') + ".",
         {}},
        {Json::object(),
         Json{{"delivery_fee", "£ 2.50"}, {"booking_minutes", "90.6"}, {"min_order", 0}},
         "Done. Changed on the website (customers see it now): delivery_fee: 2.50; min_order: 0; "
         "booking_minutes: 91.",
         {"delivery_fee=2.50", "min_order=0", "booking_minutes=91"}},
        {Json::object(),
         Json{{"name", (QString(79, u'N') + QStringLiteral("🍕🍕")).toStdString()}},
         "Done. Changed on the website (customers see it now): name: " + QString(79, u'N') + "🍕.",
         {}},
        {Json::object(),
         Json{{"booking_minutes", "99999999999999999999.5"}},
         "Done. Changed on the website (customers see it now): booking_minutes: 100000000000000000000.",
         {"booking_minutes=100000000000000000000"}},
        {Json::object(), Json{{"delivery_fee", "-1"}}, "delivery_fee is a number, e.g. 2.50.", {}},
        {Json::object(), Json{{"min_order", "ten"}}, "min_order is a number, e.g. 2.50.", {}},
        {Json::object(), Json{{"delivery_radius_km", "80"}}, "How far it delivers is 0.5 to 50 km.", {}},
        {Json::object(),
         Json{{"currency", "pounds sterling please"}},
         "The currency should be a symbol or code, like £ or GBP.",
         {}},
        {Json::object(),
         Json{{"hide_unavailable", "maybe"}},
         "That value can't be used for hide_unavailable.",
         {}},
        {Json::object(),
         Json{{"style", "glitter"}},
         "Unknown style: pick one of " +
             [] {
                 // Built from sitePresets() in the order it returns them, just as the refusal is,
                 // so a new preset needs no edit in this row.
                 QStringList ids;
                 for (const SiteStyle* style : sitePresets())
                     ids.append(QString::fromStdString(style->id));
                 return ids.join(QStringLiteral(", "));
             }() +
             ".",
         {}},
        {Json{{"phone", "0113 496 0000"}}, Json{{"phone", ""}}, askFor("clear the phone"), {}},
        {Json{{"phone", "0113 496 0000"}},
         Json{{"phone", ""}, {"confirm", true}},
         "Done. Changed on the website (customers see it now): phone: cleared.",
         {}},
        {Json{{"email", "a@rosa.test"}, {"address", "1 High St"}},
         Json{{"email", nullptr}, {"address", " "}, {"tagline", "Pasta"}},
         askFor("clear the email and clear the address"),
         {}},
        {Json::object(), Json{{"footer", ""}}, "Nothing to change: those are the settings already.", {}},
        {Json::object(),
         Json{{"pay_online", "yes"}},
         "Card payments aren’t set up for the business yet. The owner sets them up in the app (Card "
         "payments) first; "
         "then I can turn them on for orders.",
         {}},
        {Json{{"pay_online", "only"}},
         Json{{"pay_online", "no"}},
         askFor("stop card payments for orders"),
         {}},
        {Json{{"pay_online", "only"}},
         Json{{"pay_online", "no"}, {"confirm", true}},
         "Done. Changed on the website (customers see it now): pay_online: cleared.",
         {}},
        {Json::object(),
         Json{{"order_types", "Collection"}},
         askFor("stop taking delivery and dine-in orders"),
         {}},
        {Json{{"order_types", "Collection"}},
         Json{{"order_types", ""}, {"confirm", false}},
         "Done. Changed on the website (customers see it now): order_types: cleared.",
         {}},
        {Json::object(),
         Json{{"order_types", "by hot air balloon"}},
         "order_types is a comma list of Collection, Delivery, Dine-in.",
         {}},
        {Json::object(),
         Json{{"drivers_take", "yes"}, {"share_driver_location", "no"}, {"table_qr", "yes"}},
         "Done. Changed on the website (customers see it now): drivers_take: yes; share_driver_location: no; "
         "table_qr: yes.",
         {"drivers_take=yes", "share_driver_location=no", "table_qr=yes"}},
        {Json{{"table_qr", "yes"}},
         Json{{"table_qr", "no"}},
         askFor("stop ordering from the tables by QR code"),
         {}},
        {Json::object(), Json{{"lat", 53.8}}, "Give both lat and lng.", {}},
        {Json::object(), Json{{"lat", 200}, {"lng", 1}}, "That isn't a place on the map.", {}},
        {Json::object(),
         Json{{"find_on_map", true}, {"address", "1 High St, Leeds LS1 4AP"}},
         "Done. Changed on the website (customers see it now): address: 1 High St, Leeds LS1 4AP; (the "
         "address couldn't "
         "be found on the map: set the place on the manager page, Design & texts).",
         {"address=1 High St, Leeds LS1 4AP"}},
    };
    for (const Case& c : cases) {
        useSite(c.site);
        const QStringList before = settingsOf(data->spec());
        // Turns a refusal into its message so that one comparison covers answers and refusals.
        // Other exceptions are not caught and fail the test.
        const QString got = [&] {
            try {
                return call("website_change", c.args);
            } catch (const AppDataError& error) {
                return error.message();
            }
        }();
        EXPECT_EQ(got, c.answer) << c.args.dump();
        // The full stop matters little here, but the prefix does: questions begin with "NOT DONE
        // YET" and refusals with their own words, so neither counts as a change.
        const bool changed = got.startsWith(QStringLiteral("Done."));
        EXPECT_EQ(saved.size(), changed ? 1U : 0U) << c.args.dump();
        EXPECT_EQ(auditLines().size(), changed ? 1 : 0) << c.args.dump();
        if (!changed) {
            // Covers questions as well as refusals: the tool edits a copy, so the served settings
            // have to be untouched until the owner has said yes.
            EXPECT_EQ(settingsOf(data->spec()), before) << c.args.dump();
        }
        if (changed) {
            EXPECT_EQ(settingsOf(saved.back()), settingsOf(data->spec()));
            // Rebuilds the audit line from the answer by cutting the opening words and the closing
            // full stop, then adding the site name. For the answer ending "phone: cleared." the
            // middle part is "phone: cleared". The name is read after the change, so a renamed
            // site is logged under its new name.
            EXPECT_EQ(auditLines().back(),
                      QStringLiteral("The owner’s assistant | changed the website settings: ") +
                          got.mid(QStringLiteral("Done. Changed on the website (customers see it "
                                                 "now): ")
                                      .size())
                              .chopped(1) +
                          QStringLiteral(" in ") + QString::fromStdString(data->spec().name));
        }
        if (!c.after.isEmpty()) {
            EXPECT_EQ(settingsOf(data->spec()), c.after) << c.args.dump();
        }
        // useSite leaves the audit table alone, so without this the next row would count this
        // row's line too.
        db->execute(QStringLiteral("DELETE FROM audit"));
    }
}

// Runs the tool with a real Geocoder whose two web services are local HTTP peers, to show when a
// lookup happens, what it stores and when a miss is mentioned.
TEST_F(WebsiteToolsTest, AChangedAddressIsPutOnTheMapByTheGeocoder) {
    using platform::http::Request;
    using platform::http::Response;
    platform::testing::HttpPeer postcodes;
    platform::testing::HttpPeer nominatim;
    // Every postcode is at one point except those of the ZZ9 district; the address search finds nothing.
    postcodes.otherwise([](Request request) -> QCoro::Task<Response> {
        // Lets a row choose a failing lookup by its postcode: "Nowhere ZZ9 9ZZ" gets a 404 here
        // and an empty list from the address search, so the geocoder has no place to return.
        if (request.path().startsWith(u"/postcodes/ZZ9"))
            co_return Response::json(Json{{"status", 404}, {"error", "Postcode not found"}}, 404);
        // The tool writes coordinates with six decimals, so 53.7997 and -1.5492 are expected as
        // 53.799700 and -1.549200.
        co_return Response::json(
            Json{{"status", 200}, {"result", {{"latitude", 53.7997}, {"longitude", -1.5492}}}});
    });
    // An empty JSON array is how a Nominatim search says that it found nothing.
    nominatim.otherwise(platform::testing::HttpPeer::json(Json::array()));
    GeocoderSettings settings;
    settings.postcodeService = QUrl(postcodes.url());
    settings.nominatim = QUrl(nominatim.url());
    // Moves the fixture's clock forward instead of waiting, so pauses the geocoder makes between
    // requests cost no real time while its clock still sees them pass.
    Geocoder::Sleep sleep = [this](std::chrono::milliseconds duration) -> QCoro::Task<void> {
        clock.advance(duration);
        co_return;
    };
    auto geocoder = std::make_shared<Geocoder>(std::move(settings), &clock, std::move(sleep));
    // One geocoder serves all the rows; they differ in the stored settings and the arguments.
    const auto services = std::make_shared<DeliveryServices>(geocoder, DeliveryServices::TeamHook{}, &clock);

    const QString placed =
        QStringLiteral("Done. Changed on the website (customers see it now): address: 1 High St, "
                       "Leeds LS1 4AP; lat: 53.799700; lng: -1.549200.");
    const QString notFound =
        QStringLiteral("(the address couldn't be found on the map: set the place on the manager "
                       "page, Design & texts)");
    struct Case {
        Json site;
        Json args;
        QString answer;
    };
    // Sending the stored address again changes nothing and starts no lookup, while find_on_map
    // looks up the stored address. A miss is mentioned when find_on_map asked for the place and
    // passed over when a new address merely triggered the search. Coordinates in the call win over
    // the geocoder: lat 51.5 and lng 0 are stored as 51.500000 and 0.000000 beside the new
    // address.
    const std::vector<Case> cases = {
        {Json::object(), Json{{"address", "1 High St, Leeds LS1 4AP"}}, placed},
        {Json{{"address", "1 High St, Leeds LS1 4AP"}}, Json{{"address", "1 High St, Leeds LS1 4AP"}},
         "Nothing to change: those are the settings already."},
        {Json{{"address", "1 High St, Leeds LS1 4AP"}}, Json{{"find_on_map", true}},
         "Done. Changed on the website (customers see it now): lat: 53.799700; lng: -1.549200."},
        {Json{{"address", "Nowhere ZZ9 9ZZ"}}, Json{{"find_on_map", true}},
         "Done. Changed on the website (customers see it now): " + notFound + "."},
        {Json::object(), Json{{"address", "Nowhere ZZ9 9ZZ"}},
         "Done. Changed on the website (customers see it now): address: Nowhere ZZ9 9ZZ."},
        {Json::object(), Json{{"address", "1 High St, Leeds LS1 4AP"}, {"lat", 51.5}, {"lng", 0}},
         "Done. Changed on the website (customers see it now): address: 1 High St, Leeds LS1 4AP; lat: "
         "51.500000; "
         "lng: 0.000000."},
    };
    for (const Case& c : cases) {
        useSite(c.site);
        // This is where the tool gets its geocoder from; a server without delivery services looks
        // nothing up, as in the find_on_map row of the table test.
        server->deliveryServices = services;
        EXPECT_EQ(call("website_change", c.args), c.answer) << c.args.dump();
    }
}

// On the bare layout the payment, order type and table arguments are passed over without a
// refusal. order_types "x" would be refused on a site that delivers, so the success here shows
// that its value is not even examined.
TEST_F(WebsiteToolsTest, ChangeStoresNameAndSettingsAndIgnoresWhatTheSiteHasNoPlaceFor) {
    useSite(Json::object(), false);
    EXPECT_EQ(
        call("website_change", Json{{"name", "  Rosa Due  "},
                                    {"pay_online", "yes"},
                                    {"order_types", "x"},
                                    {"table_qr", "yes"},
                                    {"tagline", "Fresh pasta"}}),
        QStringLiteral(
            "Done. Changed on the website (customers see it now): name: Rosa Due; tagline: Fresh pasta."));
    EXPECT_EQ(data->spec().name, "Rosa Due");
    ASSERT_EQ(saved.size(), 1U);
    // What was handed to the save hook and what is now served have to be the same layout, name
    // included.
    EXPECT_EQ(saved.back(), data->spec());
    EXPECT_EQ(settingsOf(data->spec()), QStringList{QStringLiteral("tagline=Fresh pasta")});
    EXPECT_EQ(auditLines(),
              QStringList{QStringLiteral("The owner’s assistant | changed the website settings: name: Rosa "
                                         "Due; tagline: Fresh pasta in Rosa Due")});
}

// The save comes before the switch to the new layout and before the audit line, so a save that
// fails must leave both as they were.
TEST_F(WebsiteToolsTest, AFailedSaveLeavesTheLayoutBeforeServedAndWritesNoLine) {
    useSite(Json{{"phone", "0113 496 0000"}});
    // A copy, not a reference: a reference to the served layout would change along with it and the
    // comparison would prove nothing.
    const AppSpec before = data->spec();
    failSaving = true;
    EXPECT_THROW(call("website_change", Json{{"tagline", "Pasta"}}), std::runtime_error);
    EXPECT_EQ(data->spec(), before);
    // Having no save hook at all must fail in the same way as a hook that throws, and website_look
    // has to behave like website_change because both store through the same helper.
    server->hooks.saveSiteSpec = nullptr;
    EXPECT_THROW(call("website_look", Json{{"mode", "dark"}}), std::runtime_error);
    EXPECT_EQ(data->spec(), before);
    EXPECT_TRUE(auditLines().isEmpty());
}

// The consent check takes the JSON boolean true and nothing that resembles it, for each of the
// three tools that ask first.
TEST_F(WebsiteToolsTest, ConfirmIsOnlyTheValueTrue) {
    for (const char* tool : {"website_change", "website_publish", "website_update"}) {
        useSite(Json{{"phone", "0113 496 0000"}});
        bool running = true;
        // Besides recording the call this sets server->paused, because website_publish judges
        // whether the site is online by that flag. The locals it refers to last for one round of
        // the loop, so the hooks are set anew in each.
        server->hooks.setRunning = [this, &running](bool on) -> QCoro::Task<void> {
            running = on;
            server->paused = !on;
            co_return;
        };
        int updates = 0;
        server->hooks.updateNotes = []() -> QCoro::Task<QStringList> {
            co_return QStringList{QStringLiteral("new")};
        };
        server->hooks.updateWebsite = [&updates]() -> QCoro::Task<QStringList> {
            ++updates;
            co_return QStringList();
        };
        // The smallest arguments that make each tool ask: clearing a stored phone, going offline,
        // and an update that is ready.
        const Json base = QLatin1String(tool) == QLatin1String("website_change")    ? Json{{"phone", ""}}
                          : QLatin1String(tool) == QLatin1String("website_publish") ? Json{{"live", false}}
                                                                                    : Json::object();
        // Json("true") is a string and Json(1) a number; neither equals the boolean, so both still
        // get the question.
        for (const Json& confirm : {Json("true"), Json(1), Json(false), Json(nullptr)}) {
            Json args = base;
            args["confirm"] = confirm;
            EXPECT_TRUE(call(tool, args).contains(QStringLiteral("NOT DONE YET"))) << tool << args.dump();
        }
        EXPECT_TRUE(call(tool, base).contains(QStringLiteral("NOT DONE YET"))) << tool;
        // Covers the effects of all three tools at once: no layout saved, the site still running
        // and no update started after the five unconfirmed calls.
        EXPECT_TRUE(saved.empty() && running && updates == 0) << tool;
        EXPECT_TRUE(auditLines().isEmpty()) << tool;
        Json args = base;
        args["confirm"] = true;
        // Compares just "Done" since website_change goes on with a full stop and the other two
        // with a colon.
        EXPECT_TRUE(call(tool, args).startsWith(QStringLiteral("Done"))) << tool;
        EXPECT_EQ(auditLines().size(), 1) << tool;
        db->execute(QStringLiteral("DELETE FROM audit"));
    }
}

// Walks one site through online, offline and online again, including requests for the state it is
// already in.
TEST_F(WebsiteToolsTest, PublishAsksOnlyBeforeGoingOffline) {
    // No setRunning hook is set yet, and the refusal comes even with confirm: true, so the missing
    // hook is noticed before consent is considered.
    EXPECT_EQ(refusal("website_publish", Json{{"live", false}, {"confirm", true}}),
              QStringLiteral("Taking the website online or offline is done in the app here (Website)."));
    std::vector<bool> asked;
    server->hooks.setRunning = [this, &asked](bool on) -> QCoro::Task<void> {
        asked.push_back(on);
        server->paused = !on;
        co_return;
    };
    EXPECT_EQ(call("website_publish", Json{{"live", true}}),
              QStringLiteral("The website is already online."));
    // The string "true" is not the boolean true, so it is read as a request to go offline and gets
    // the question.
    EXPECT_EQ(
        call("website_publish", Json{{"live", "true"}}),
        askFor("take the website Rosa’s Kitchen offline (customers can't order or book until it's back)"));
    EXPECT_EQ(call("website_publish", Json{{"live", false}, {"confirm", true}}),
              QStringLiteral("Done: ") + kSite +
                  QStringLiteral(" is offline (paused). Say when to put it back online."));
    EXPECT_EQ(call("website_publish", Json{{"live", false}}),
              QStringLiteral("The website is already offline."));
    EXPECT_EQ(call("website_publish", Json{{"live", true}}),
              QStringLiteral("Done: ") + kSite + QStringLiteral(" is online again."));
    // Of the five calls made since the hook was set, the two that changed the state reached it;
    // the question and the two "already" answers did not.
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));
    EXPECT_EQ(
        auditLines(),
        (QStringList{QStringLiteral("The owner’s assistant | took the website offline in ") + kSite,
                     QStringLiteral("The owner’s assistant | put the website back online in ") + kSite}));
}

// Checks the order of the tool's steps: look for an update, ask, then update.
TEST_F(WebsiteToolsTest, UpdateChecksThenAsksThenUpdates) {
    QStringList notes;
    int updates = 0;
    // Holds the list by reference, so the test can make an update appear between two calls by
    // assigning to notes.
    server->hooks.updateNotes = [&notes]() -> QCoro::Task<QStringList> { co_return QStringList(notes); };
    server->hooks.updateWebsite = [&updates]() -> QCoro::Task<QStringList> {
        ++updates;
        co_return QStringList{QStringLiteral("new menu page"), QStringLiteral("new footer")};
    };
    // With nothing ready even confirm: true must not start an update; the count checked further
    // down is still 0.
    for (const Json& args : {Json::object(), Json{{"confirm", true}}})
        EXPECT_EQ(call("website_update", args),
                  QStringLiteral("The website is up to date: no update is ready."));
    notes = {QStringLiteral("new menu page"), QStringLiteral("new footer")};
    EXPECT_EQ(call("website_update"), QStringLiteral("An update is ready: new menu page; new footer. ") +
                                          askFor("update the website now"));
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(call("website_update", Json{{"confirm", true}}),
              QStringLiteral("Done: the website is updated (new menu page; new footer)."));
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(auditLines(),
              QStringList{QStringLiteral("The owner’s assistant | updated the website in ") + kSite});
    // website_settings treats a failing notes hook as "no update", but here the owner asked for
    // the update itself, so the hook's message has to come through as the refusal.
    server->hooks.updateNotes = []() -> QCoro::Task<QStringList> {
        throw AppDataError(QStringLiteral("The app isn’t running."));
        co_return QStringList();
    };
    EXPECT_EQ(refusal("website_update", Json{{"confirm", true}}), QStringLiteral("The app isn’t running."));
}

// Follows one site through listing, changing and repeating a look, and checks that just the middle
// step is saved and audited.
TEST_F(WebsiteToolsTest, LookListsPresetsChangesWithinAPresetAndKnowsWhenNothingChanges) {
    useSite(Json{{"style", "bistro"}});
    const QString listing = call("website_look");
    EXPECT_TRUE(listing.startsWith(QStringLiteral("The look now: ") + lookText() +
                                   QStringLiteral(".\nPresets, best for this business first:\n")))
        << listing.toStdString();
    EXPECT_TRUE(listing.endsWith(QStringLiteral(").")));
    EXPECT_TRUE(
        listing.contains(QStringLiteral("\nWithin a preset: accent (#rrggbb), mode (light/dark), corners "
                                        "(sharp/soft/round), density (compact/cosy/airy), fonts (")));
    EXPECT_TRUE(saved.empty());

    // Taken before the change because the answer has to quote the old look, and because setting
    // the mode alone must keep the preset.
    const std::string styleBefore = data->spec().style();
    const QString lookBefore = lookText();
    const QString answer = call("website_look", Json{{"mode", "dark"}});
    ASSERT_EQ(saved.size(), 1U) << answer.toStdString();
    EXPECT_EQ(data->spec().style(), styleBefore);
    EXPECT_TRUE(data->spec().siteLook().palette.dark);
    const QString lookAfter = lookText();
    // The beginning and the end of the answer are checked separately, since the design check may
    // add notes between the preset's description and the closing sentence.
    EXPECT_TRUE(answer.startsWith(QStringLiteral("Done. The website's new look (customers see it now): ") +
                                  lookAfter + QStringLiteral(". ") +
                                  QString::fromStdString(data->spec().siteLook().style->about)))
        << answer.toStdString();
    EXPECT_TRUE(answer.endsWith(
        QStringLiteral(" Tell the owner in one short sentence why it suits them; the look before "
                       "was ") +
        lookBefore + u'.'));
    EXPECT_EQ(auditLines(),
              QStringList{QStringLiteral("The owner’s assistant | changed the website's look: ") + lookAfter +
                          QStringLiteral(" in ") + kSite});
    // The same request again finds the dark look in force, so the counts of saved layouts and
    // audit lines stay at one.
    EXPECT_EQ(call("website_look", Json{{"mode", "dark"}}),
              QStringLiteral("That is the look already: ") + lookAfter + u'.');
    EXPECT_EQ(saved.size(), 1U);
    EXPECT_EQ(auditLines().size(), 1);
}

// Covers the three ways a look is refused before anything is stored: a wish that matches no
// preset, an accent that is no colour and an unknown preset.
TEST_F(WebsiteToolsTest, LookRefusesWhatTheDesignSystemHasNot) {
    const QString unpicked = refusal("website_look", Json{{"wish", "zzzz qqqq"}});
    EXPECT_TRUE(unpicked.startsWith(QStringLiteral("Say which look: a preset (")));
    EXPECT_TRUE(unpicked.endsWith(
        QStringLiteral("…) or a mood such as modern, elegant, warm, bold, fresh, minimal or dark.")));
    // Checks that a refusal came, not its wording, which the look checker supplies.
    EXPECT_NE(refusal("website_look", Json{{"accent", "rainbow"}}), QStringLiteral("(no refusal)"));
    EXPECT_NE(refusal("website_look", Json{{"preset", "glitter"}}), QStringLiteral("(no refusal)"));
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(auditLines().isEmpty());
}

// Pins the descriptors a client sees: which properties exist, their order and, for a few, the
// exact JSON.
TEST_F(WebsiteToolsTest, DescriptorsFollowWhatTheSiteHas) {
    const Json full = descriptor("website_change")["inputSchema"]["properties"];
    QStringList keys;
    for (const auto& [key, value] : full.items())
        keys.append(QString::fromStdString(key));
    // The keys are joined in the order they were inserted, so moving a property in the tool's code
    // fails this comparison.
    EXPECT_EQ(
        keys.join(u','),
        QStringLiteral(
            "name,tagline,about,phone,email,address,footer,currency,delivery_fee,min_order,"
            "delivery_radius_km,delivery_time,delivery_area,collection_time,booking_minutes,auto_accept,"
            "hide_unavailable,cuisine,instagram,facebook,tiktok,x,youtube,linkedin,pay_online,"
            "order_types,drivers_take,share_driver_location,table_qr,style,lat,lng,find_on_map,confirm"));
    // clang-format off
    EXPECT_EQ(full["order_types"].dump(),
              R"js({"type":"string","description":"Which orders the website takes, of what its order form offers: a comma list of Collection, Delivery, Dine-in (empty: all of them)"})js");
    // dump() writes the members in insertion order, so type, enum and description have to be set
    // in that order.
    EXPECT_EQ(full["pay_online"].dump(),
              R"js({"type":"string","enum":["no","yes","only"],"description":"Card payments for orders: no (pay on collection), yes (card or on collection), only (card only)"})js");
    EXPECT_EQ(descriptor("website_publish").dump(),
              R"js({"name":"website_publish","description":"Takes the website Rosa’s Kitchen offline (paused: customers can't order or book; asks the owner first) or puts it back online.","inputSchema":{"type":"object","properties":{"live":{"type":"boolean","description":"true: online; false: offline"},"confirm":{"type":"boolean","description":"true only after the owner said yes to doing it"}},"required":["live"]},"annotations":{"readOnlyHint":false}})js");
    // clang-format on
    useSite(Json::object(), false);
    const Json bare = descriptor("website_change")["inputSchema"]["properties"];
    for (const char* key : {"pay_online", "order_types", "drivers_take", "share_driver_location", "table_qr"})
        EXPECT_FALSE(bare.contains(key)) << key;
    // The restaurant's list has 34 properties; without the five that depend on its features 29
    // remain.
    EXPECT_EQ(bare.size(), 29U);
}

} // namespace
} // namespace harlune::testing::website_tools_test
