/*
 * Holds the hub's table of sections and decides which of them a given scope is offered. The table
 * is built once from plain rows, each joining an id and texts in two languages with a place and a
 * test. Titles and subtitles are functions of the wording, and some subtitles also read the scope,
 * so they are worked out when asked for and not stored as finished text. sectionOffered combines
 * the website plan with the section's own test.
 */
#include "brenvik_app/src/cloud/business/hub/hub_sections.h"

#include "brenvik_app/src/cloud/business/hub/devices_access.h"
#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_app/src/workspace.h"
#include "harlune_ui/state/page_id.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/shell/shell_pages.h"

namespace brenvik {

namespace {

using Words = std::function<QString(const QString&)>;
using Subtitle = std::function<QString(const QString&, const HubScope&)>;
using Shows = std::function<std::optional<bool>(const HubScope&)>;

// Takes English first, while inWording takes Persian first; the swap happens here. The texts are
// captured by value, so the returned function can outlive this call.
Words words(const char* english, const char* persian) {
    const QString en = QString::fromUtf8(english);
    const QString fa = QString::fromUtf8(persian);
    return [en, fa](const QString& wording) { return inWording(wording, fa, en); };
}

// For subtitles that stay the same whatever the scope holds; the scope is accepted and ignored to
// fit the common signature.
Subtitle fixed(const char* english, const char* persian) {
    Words text = words(english, persian);
    return [text](const QString& wording, const HubScope&) { return text(wording); };
}

// Asks the workspace for one named permission, and is false without a workspace. The allows helper
// below goes through the rule for pages and tabs instead, so the two are not interchangeable.
bool can(const HubScope& scope, const char* permission) {
    const Workspace* workspace = scope.workspace();
    return workspace && workspace->can(QString::fromLatin1(permission));
}

bool allows(const HubScope& scope, const char* key) {
    return scope.allows(QString::fromLatin1(key));
}

// No overview yet, or one that takes orders.
bool ordersOrUnknown(const HubScope& scope) {
    // Not knowing counts as yes, which keeps Orders and Order history in place until an overview
    // says that the business takes no orders.
    return !scope.overview || scope.overview->orders;
}

// The stricter twin of ordersOrUnknown: without an overview the answer is no, so Offers and Order
// claims appear only once orders are confirmed.
bool takesOrders(const HubScope& scope) {
    return scope.overview && scope.overview->orders;
}

bool namesApp(const HubScope& scope) {
    return scope.overview && scope.overview->app.has_value();
}

// One line of the table. The rows are filled by position, so a field added or moved here means
// changing each row to match.
struct Row {
    const char* id;
    const char* title;
    const char* persianTitle;
    const char* icon;
    char place; // 'G' grid, 'T' today dashboard, 'M' the "More" list
    bool management;
    // Null for a section that needs no step-up; the area is then left unset.
    const char* stepUp;
    Subtitle subtitle;
    Shows shows;
};

// Turns a row into a section. A place of 'M' sets neither onGrid nor onToday, so the "More" list
// is recognised by both being false.
HubSection sectionOf(Row row) {
    HubSection section;
    section.id = QString::fromLatin1(row.id);
    section.onGrid = row.place == 'G';
    section.onToday = row.place == 'T';
    section.needsManagement = row.management;
    section.icon = QString::fromLatin1(row.icon);
    if (row.stepUp)
        section.stepUpArea = QString::fromLatin1(row.stepUp);
    section.title = words(row.title, row.persianTitle);
    section.subtitle = std::move(row.subtitle);
    section.shows = std::move(row.shows);
    return section;
}

std::vector<HubSection> makeSections() {
    // Icons are the kit's nearest line icons to the Material symbols named for each section.
    std::vector<Row> rows = {
        {"hub-orders", "Orders", "سفارش‌ها", "receipt_long", 'T', true, nullptr,
         fixed("Today’s orders; older ones in Order history",
               "سفارش‌های امروز؛ قبلی‌ها در سوابق سفارش‌ها"),
         [](const HubScope& s) { return allows(s, "page.management") && ordersOrUnknown(s); }},
        {"hub-menu", "Menu", "منو", "menu_book", 'G', true, nullptr,
         [](const QString& wording, const HubScope& s) {
             // Without an overview there is no count to show, and "0 dishes" would be wrong, so a
             // general text stands in.
             if (!s.overview)
                 return inWording(wording, QStringLiteral("غذاها و قیمت‌ها"),
                                  QStringLiteral("Dishes and prices"));
             return dishCountWords(wording, s.overview->menuItems, s.overview->dishGaps.any);
         },
         [](const HubScope& s) { return can(s, "website_manage"); }},
        {"hub-bookings", "Bookings", "رزروها", "seat", 'T', true, nullptr,
         fixed("Tables booked", "میزهای رزروشده"),
         [](const HubScope& s) {
             // Needs an overview that says yes, so Bookings stays hidden until one has loaded.
             return allows(s, "page.management") && s.overview && s.overview->bookings;
         }},
        {"hub-deliveries", "Deliveries", "تحویل‌ها", "local_shipping", 'G', true, nullptr,
         fixed("Drivers and routes", "پیک‌ها و مسیرها"),
         [](const HubScope& s) {
             // The permission is required in either case. After that one sign of deliveries is
             // enough: the overview's setting or hasDeliveries, which works without an overview.
             return canSeeDeliveries(s.workspace()) &&
                    ((s.overview && s.overview->delivery) || s.hasDeliveries);
         }},
        {"hub-websites", "Websites", "وب‌سایت‌ها", "public", 'G', false, nullptr,
         [](const QString& wording, const HubScope& s) {
             // The two answers differ in naming a website or a page; a missing overview falls to
             // the page text.
             if (s.overview && s.overview->website)
                 return inWording(wording,
                                  QStringLiteral("رایگان · وب‌سایت شما فعال است"),
                                  QStringLiteral("Free · your website is on"));
             return inWording(wording, QStringLiteral("رایگان · صفحه شما فعال است"),
                              QStringLiteral("Free · your page is on"));
         },
         [](const HubScope& s) {
             // Two gates must both agree: the workspace's permission and the host's test for its
             // builder page.
             return allows(s, "page.builder") &&
                    harlune::ui::canOpenPage(s.extras, harlune::ui::PageId::builder);
         }},
        {"hub-offers", "Offers and points", "پیشنهادها و امتیازها", "sparkle", 'G', true, nullptr,
         fixed("Shown to customers in the app",
               "به مشتریان در برنامه نشان داده می‌شود"),
         [](const HubScope& s) { return allows(s, "page.management") && takesOrders(s); }},
        {"hub-grow", "Grow", "رشد کسب‌وکار", "arrow_up", 'G', false, nullptr,
         fixed("Your links, QR codes, campaigns, results",
               "لینک‌ها، کدهای کیوآر، تبلیغات و نتایج"),
         [](const HubScope& s) { return allows(s, "growth.view") || allows(s, "growth.kit"); }},
        {"hub-rewards-scan", "Scan & stamp cards", "اسکن و کارت‌های مهر", "photo_camera",
         'G', false, nullptr, fixed("Scan a customer’s rewards QR", "کد کیوآر جایزه مشتری را اسکن کنید"),
         [](const HubScope& s) { return s.rewardsOn && can(s, "rewards_scan"); }},
        {"hub-settings", "Details and settings", "مشخصات و تنظیمات", "storefront", 'G', false, nullptr,
         fixed("Hours, delivery, payments", "ساعت‌ها، تحویل، پرداخت‌ها"),
         [](const HubScope& s) { return can(s, "website_manage"); }},
        {"hub-claims", "Order claims", "شکایت‌های سفارش", "help", 'M', true, nullptr,
         fixed("Evidence, challenges and claim history",
               "مدارک، اعتراض‌ها و سابقه شکایت‌ها"),
         [](const HubScope& s) { return allows(s, "page.management") && takesOrders(s); }},
        {"hub-history", "Order history", "سوابق سفارش‌ها", "history", 'M', true, nullptr,
         fixed("Find an order, print it again", "سفارشی را پیدا کنید و دوباره چاپ کنید"),
         [](const HubScope& s) { return allows(s, "page.management") && ordersOrUnknown(s); }},
        {"hub-customers", "Customers", "مشتریان", "groups", 'M', true, nullptr,
         fixed("Orders, rewards and delivery history",
               "سفارش‌ها، جایزه‌ها و سابقه تحویل"),
         [](const HubScope& s) { return can(s, "contacts"); }},
        {"hub-calls", "Call centre", "مرکز تماس", "call", 'T', false, nullptr,
         [](const QString& wording, const HubScope& s) {
             if (s.phoneReady)
                 return inWording(
                     wording,
                     QStringLiteral("تماس‌ها، شماره‌ها و تلفن‌های متصل"),
                     QStringLiteral("Calls, numbers and connected phones"));
             return inWording(wording,
                              QStringLiteral("خط تلفن خود را راه‌اندازی کنید"),
                              QStringLiteral("Set up your phone line"));
         },
         [](const HubScope& s) {
             // One of the two pages is enough, so a person who can open the lines but not the
             // calls still gets the section.
             return harlune::ui::canOpenPage(s.extras, harlune::ui::PageId::calls) ||
                    harlune::ui::canOpenPage(s.extras, harlune::ui::PageId::lines);
         }},
        {"hub-reviews", "Reviews", "نظرها", "star", 'M', false, nullptr,
         fixed("Read them and answer", "بخوانید و پاسخ دهید"),
         [](const HubScope& s) { return canSeeWebsiteOrders(s.workspace()); }},
        {"hub-qr", "QR codes", "کدهای کیوآر", "apps", 'M', true, nullptr,
         fixed("For tables and the counter", "برای میزها و پیشخوان"),
         [](const HubScope& s) { return namesApp(s) && can(s, "website_manage"); }},
        {"hub-sales", "Reports", "گزارش‌ها", "equalizer", 'G', true, nullptr,
         fixed("Sales, trends and key numbers", "فروش، روندها و اعداد کلیدی"),
         [](const HubScope& s) { return allows(s, "tab.sales"); }},
        {"hub-billing", "Plan and billing", "طرح و صورت‌حساب", "description", 'M', false,
         "billing",
         fixed("Your plan, the AI you use",
               "طرح شما و هوش مصنوعی که استفاده می‌کنید"),
         [](const HubScope& s) { return allows(s, "tab.billing"); }},
        {"hub-team", "Staff", "کارکنان", "manage_accounts", 'G', true, "team",
         fixed("Everyone who works here, including drivers",
               "همه کسانی که اینجا کار می‌کنند، از جمله پیک‌ها"),
         [](const HubScope& s) { return allows(s, "tab.team"); }},
        {"hub-devices", "Devices", "دستگاه‌ها", "computer", 'G', false, "team",
         fixed("Shared devices, kiosks, printers, card readers",
               "دستگاه‌های مشترک، کیوسک‌ها، چاپگرها، "
               "کارت‌خوان‌ها"),
         [](const HubScope& s) { return devicesScreenShows(s); }},
        {"hub-help", "Help", "راهنما", "help", 'M', false, nullptr,
         fixed("Take the tour again", "دوباره راهنما را ببینید"), nullptr},
    };
    // The table's order is kept, so moving a row above moves its section in the result.
    std::vector<HubSection> sections;
    sections.reserve(rows.size());
    for (Row& row : rows)
        sections.push_back(sectionOf(std::move(row)));
    return sections;
}

} // namespace

// Built on the first call and never changed afterwards, so references and pointers into the list
// stay valid while the program runs.
const std::vector<HubSection>& hubSections() {
    static const std::vector<HubSection> sections = makeSections();
    return sections;
}

// Returns null for an unknown id; ids must match exactly, including case. The pointer refers into
// the shared list and is not the caller's to delete.
const HubSection* hubSectionById(const QString& id) {
    for (const HubSection& section : hubSections()) {
        if (section.id == id)
            return &section;
    }
    return nullptr;
}

// The value stored in the scope comes first, then the session's billing. With no session, billing
// or website plan the answer is yes, so management sections are not hidden merely because the plan
// is unknown.
bool planIncludesManagement(const HubScope& scope) {
    if (scope.managementIncluded)
        return *scope.managementIncluded;
    if (!scope.session || !scope.session->billing() || !scope.session->billing()->websitePlan)
        return true;
    return scope.session->billing()->websitePlan->managementIncluded;
}

// The plan is checked first, and a permission cannot override it. After that a section with no
// test, such as Help, is offered, and so is one whose test returns no value.
bool sectionOffered(const HubSection& section, const HubScope& scope) {
    if (section.needsManagement && !planIncludesManagement(scope))
        return false;
    if (!section.shows)
        return true;
    return section.shows(scope).value_or(true);
}

// Words the Menu subtitle from two counts. In English 12 dishes with 3 gaps give "12 dishes · 3
// need fixing", and 1 dish without gaps gives "1 dish".
QString dishCountWords(const QString& wording, qint64 dishes, qint64 gaps) {
    if (persianWording(wording)) {
        QString text = QString::number(dishes) + QStringLiteral(" غذا");
        if (gaps != 0)
            text += QStringLiteral(" ، ") + QString::number(gaps) + QStringLiteral(" نیازمند بررسی");
        // The text is Persian already, so it is passed for both languages; what is left to
        // inWording is its handling of the wording itself.
        return inWording(wording, text, text);
    }
    QString text =
        dishes == 1 ? QStringLiteral("1 dish") : QString::number(dishes) + QStringLiteral(" dishes");
    // A count of zero adds nothing, so a menu without gaps shows the number of dishes alone.
    if (gaps != 0)
        text += QStringLiteral(" · ") + QString::number(gaps) + QStringLiteral(" need fixing");
    return text;
}

} // namespace brenvik
