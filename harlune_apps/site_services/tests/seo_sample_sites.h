#pragma once

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/site_services/seo/seo.h"
#include "platform/json/json.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace harlune::testing::seo_sample_sites {

// A wood-fired pizzeria that takes orders and bookings online: a menu with categories, diets and an
// unavailable dish, a single-record hours table, a delivery fee without a delivery area and a map point.
inline const char* const kPizzeria = R"({"name": "Luigi's Pizzeria", "summary": "Pizzeria in Bristol",
  "site": {"tagline": "Wood-fired since 1998", "about": "Family pizzeria by the harbour.",
    "address": "12 Quay Street, Bristol", "phone": "0117 496 0000", "email": "ciao@luigis.example",
    "hero": "/files/oven.jpg", "logo": "https://cdn.example/logo.png", "lat": "51.4545", "lng": "-2.5879",
    "delivery_fee": "2.50"},
  "tables": [
  {"id": "menu_items", "title": "Menu", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "category", "label": "Category", "type": "choice", "options": ["Pizza", "Desserts"]},
     {"id": "description", "label": "Description", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"},
     {"id": "vegan", "label": "Vegan", "type": "yesno"},
     {"id": "vegetarian", "label": "Vegetarian", "type": "yesno"},
     {"id": "available", "label": "Available", "type": "yesno"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "items", "label": "Items", "type": "links", "link": "menu_items", "qty": true},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Ready", "Done"],
      "manager_only": true}]},
  {"id": "bookings", "title": "Bookings", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "date", "label": "Date", "type": "date"},
     {"id": "time", "label": "Time", "type": "time"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Confirmed"], "manager_only": true}]},
  {"id": "hours", "title": "Opening hours", "kind": "single", "fields": [
     {"id": "days", "label": "Days", "type": "text"},
     {"id": "opens", "label": "Opens", "type": "time"},
     {"id": "closes", "label": "Closes", "type": "time"}]}],
  "pages": [
  {"id": "home", "title": "Home", "blocks": [{"type": "hero", "title": "Luigi's", "text": "Pizza by the sea"}]},
  {"id": "menu", "title": "Our menu", "blocks": [{"type": "list", "table": "menu_items"}]},
  {"id": "order", "title": "Order online", "blocks": [{"type": "form", "table": "orders"}]},
  {"id": "book", "title": "Book a table", "blocks": [{"type": "form", "table": "bookings"}]},
  {"id": "manage", "title": "Manage", "manager": true, "blocks": [{"type": "list", "table": "orders"}]}]})";

// A barber's shop: no menu, no orders, bookings by appointment, a tagline but no about text, a stock photo
// as its picture and a latitude without a longitude.
inline const char* const kBarber = R"({"name": "Fade Street Barbers",
  "site": {"tagline": "Sharp cuts, no fuss", "address": "3 Mill Lane, Leeds", "phone": "0113 496 0101",
    "hero": "unsplash:photo-123", "lat": "53.8"},
  "tables": [
  {"id": "services", "title": "Services", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "minutes", "label": "Minutes", "type": "number"}]},
  {"id": "appointments", "title": "Appointments", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "date", "label": "Date", "type": "date"},
     {"id": "time", "label": "Time", "type": "time"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Confirmed"], "manager_only": true}]},
  {"id": "hours", "title": "Opening hours", "kind": "single", "fields": [
     {"id": "days", "label": "Days", "type": "text"},
     {"id": "opens", "label": "Opens", "type": "time"},
     {"id": "closes", "label": "Closes", "type": "time"}]}],
  "pages": [
  {"id": "home", "title": "Home", "blocks": [{"type": "hero", "title": "Fade Street"}]},
  {"id": "book", "title": "Book", "blocks": [{"type": "form", "table": "appointments"}]}]})";

inline const char* const kBase = "https://luigis.example";

// The path of a file of this folder's fixtures, tests/fixtures/seo_files/.
inline QString seoFixturePath(const char* name) {
    return QFileInfo(platform::testing::sourcePath(QStringLiteral(__FILE__))).absolutePath() +
           QStringLiteral("/fixtures/seo_files/") + QLatin1String(name);
}

inline QString seoFixtureText(const char* name) {
    QFile file(seoFixturePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// The npm peers of these tests: typescript with schema-dts, and robots-parser.
inline QString seoPeers() {
    return QFileInfo(platform::testing::sourcePath(QStringLiteral(__FILE__))).absolutePath() +
           QStringLiteral("/peers");
}

inline bool seoPeersInstalled() {
    if (QFileInfo::exists(seoPeers() + QStringLiteral("/node_modules/schema-dts")) &&
        QFileInfo::exists(seoPeers() + QStringLiteral("/node_modules/robots-parser")))
        return true;
    ADD_FAILURE() << "the npm peers in " << seoPeers().toStdString()
                  << " are not installed; run scripts/deps.sh (npm ci there)";
    return false;
}

// Runs a program to its end (a test failure when it cannot start or runs past the time-out).
inline std::optional<platform::CapturedRun> runSeoPeer(const QString& program, const QStringList& arguments,
                                                       const QString& folder, std::chrono::seconds timeout) {
    platform::ProcessCommand command;
    command.program = program;
    command.arguments = arguments;
    command.workingDirectory = folder;
    try {
        return platform::testing::runTask(platform::runAndCapture(command, timeout, 16 * 1024 * 1024),
                                          timeout + std::chrono::seconds(10));
    } catch (const std::exception& error) {
        ADD_FAILURE() << program.toStdString() << ": " << error.what();
        return std::nullopt;
    }
}

// App 1 over a layout with its rows, and Seo objects over it.
class SeoSiteTest : public AppDataTest {
protected:
    // Starts the site over with this layout; rows already stored stay.
    void useSite(const char* layout) {
        _data = std::make_unique<AppData>(dataOf(layout));
        spec = _data->spec();
    }
    // The pizzeria with its dishes and hours.
    void usePizzeria() {
        useSite(kPizzeria);
        dish({{"name", "Margherita"},
              {"category", "Pizza"},
              {"description", "Tomato, mozzarella, basil"},
              {"price", 8.5},
              {"vegetarian", true}});
        dish({{"name", "Marinara"},
              {"category", "Pizza"},
              {"description", "Tomato, garlic, oregano"},
              {"price", 7},
              {"vegan", true},
              {"vegetarian", true}});
        dish({{"name", "Calzone"}, {"category", "Pizza"}, {"price", 11}, {"available", false}});
        dish({{"name", "Tiramisu"}, {"category", "Desserts"}, {"price", 5.255}});
        dish({{"name", "House red"}, {"price", 28}, {"description", ""}});
        store(QStringLiteral("hours"), {{"days", "Tue-Sun"}, {"opens", "12:00"}, {"closes", "22:30"}});
    }
    void dish(const Json& row) { store(QStringLiteral("menu_items"), row); }

    // A Seo over the layout as it now stands in `spec` (tests change settings and pages there).
    Seo seo(const char* base = kBase) { return Seo(spec, *_data, QString::fromLatin1(base)); }

    // The site setting set to this exact value, bypassing the cleaning of stored layouts.
    void setSite(const std::string& key, const std::string& value) {
        for (auto& [name, stored] : spec.site)
            if (name == key) {
                stored = value;
                return;
            }
        spec.site.emplace_back(key, value);
    }
    void unsetSite(const std::string& key) {
        std::erase_if(spec.site, [&](const auto& entry) { return entry.first == key; });
    }

    AppSpec spec;

private:
    std::unique_ptr<AppData> _data;
};

} // namespace harlune::testing::seo_sample_sites
