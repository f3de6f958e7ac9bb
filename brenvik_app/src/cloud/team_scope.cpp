/*
 * Decides what a person may do in a business and which pages open for them. The permission
 * catalogue is the base: owner and admin defaults are computed from it, while members and viewers
 * get fixed lists. canOpen combines three checks in order, the region's services, the admin-only
 * backups tab and the page's permissions. TeamScope deals with sections and sets the driver
 * section apart from the staff ones. The tables are built on first use and do not change
 * afterwards.
 */
#include "brenvik_app/src/cloud/team_scope.h"

#include "brenvik_environment/region_service.h"
#include "brenvik_environment/server_capabilities.h"

#include <QHash>

namespace brenvik {

namespace {

// The keys are plain text that nothing checks against the catalogue, so a misspelt one ends up in
// the set unnoticed.
QSet<QString> keysOf(std::initializer_list<const char*> keys) {
    QSet<QString> set;
    for (const char* key : keys)
        set.insert(QString::fromLatin1(key));
    return set;
}

// Derived from the catalogue, so a permission added there reaches owners at once, and admins too
// unless roleDefaultPermissions takes it away.
QSet<QString> everyPermission() {
    QSet<QString> all;
    for (const PermissionEntry& entry : permissionCatalogue())
        all.insert(entry.key);
    return all;
}

// Page or tab key -> the permissions of which any one opens it.
const QHash<QString, QStringList>& pagePermissions() {
    // A key without a row here is open to everyone in canOpen, so a new page that needs a
    // permission has to be added. The permissions in a row are alternatives: "page.calls" opens
    // for someone who holds just "numbers".
    static const QHash<QString, QStringList> table = {
        {"page.chat", {"chats"}},
        {"page.talk", {"chats", "settings", "calls_answer"}},
        {"page.calls", {"calls_answer", "calls_history", "numbers"}},
        {"calls.history", {"calls_answer", "calls_history"}},
        {"page.outbound", {"calls_answer"}},
        {"page.assistant", {"settings"}},
        {"page.agents", {"settings"}},
        {"page.skills", {"settings"}},
        {"page.knowledge", {"settings"}},
        {"page.tools", {"settings"}},
        {"page.automations", {"settings"}},
        {"page.builder", {"website_manage"}},
        {"page.management", {"website_orders", "website_manage", "contacts"}},
        {"page.lines", {"numbers", "settings", "calls_answer"}},
        {"page.contacts", {"contacts", "contacts_edit"}},
        {"page.voiceServer", {"settings"}},
        {"page.devices", {"settings"}},
        {"page.models", {"settings"}},
        {"page.speech", {"settings"}},
        {"page.hardware", {"settings"}},
        {"page.users", {"team"}},
        {"page.logs", {"reports"}},
        {"answering", {"settings"}},
        {"home.status", {"numbers", "settings", "calls_answer"}},
        {"home.live", {"calls_answer", "calls_history"}},
        {"home.calls", {"calls_history"}},
        {"tab.general", {"settings"}},
        {"tab.team", {"team"}},
        {"tab.billing", {"billing"}},
        {"tab.payments", {"payments"}},
        {"tab.transactions", {"takings", "billing"}},
        {"tab.sales", {"takings"}},
        {"tab.ai", {"settings"}},
        {"tab.numbers", {"numbers"}},
        {"printers.manage", {"printers", "website_manage"}},
        {"printers.print", {"printers", "website_manage", "website_orders"}},
        {"growth.view", {"takings"}},
        {"growth.change", {"payments"}},
        {"growth.kit", {"website_manage"}},
    };
    return table;
}

// The service a page needs the region to offer, if any.
std::optional<RegionService> regionGate(const QString& pageKey) {
    // This comes on top of the permissions: "tab.billing" needs both Stripe in the region and the
    // "billing" permission. "lines.phones" has no row in pagePermissions, so the region alone
    // decides about it.
    static const QHash<QString, RegionService> gates = {
        {"tab.payments", RegionService::stripe},     {"tab.billing", RegionService::stripe},
        {"tab.transactions", RegionService::stripe}, {"tab.numbers", RegionService::twilio},
        {"lines.phones", RegionService::twilio},
    };
    const auto found = gates.constFind(pageKey);
    if (found == gates.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace

// Returns the same vector on each call, so references and pointers to its entries stay valid for
// the rest of the run.
const std::vector<PermissionEntry>& permissionCatalogue() {
    // The values are given by position: the key, the English description, the short English name,
    // the short Persian name and the Persian description. The key is what roles and pages refer
    // to, so renaming one means changing roleDefaultPermissions and pagePermissions as well. Split
    // Persian texts are joined without a space, which is why the pieces before the last end in
    // one.
    static const std::vector<PermissionEntry> catalogue = {
        {"calls_answer",
         "Take live calls: their phone rings, they answer, take over from the AI and make calls",
         "Live calls", QStringLiteral("تماس‌های زنده"),
         QStringLiteral("پاسخ به تماس‌های زنده: تلفنشان "
                        "زنگ می‌خورد، جواب می‌دهند، کار "
                        "را از هوش مصنوعی می‌گیرند و "
                        "تماس می‌گیرند")},
        {"calls_history", "See calls: the list, recordings, transcripts and messages taken",
         "Calls & recordings", QStringLiteral("تماس‌ها و ضبط‌ها"),
         QStringLiteral("دیدن تماس‌ها: فهرست، ضبط‌ها، "
                        "متن گفتگوها و پیام‌های "
                        "گرفته‌شده")},
        {"contacts", "See contacts", "Contacts", QStringLiteral("مخاطبان"), QStringLiteral("دیدن مخاطبان")},
        {"contacts_edit", "Add, change and remove contacts", "Edit contacts",
         QStringLiteral("ویرایش مخاطبان"), QStringLiteral("افزودن، تغییر و حذف مخاطبان")},
        {"chats", "Chat with the AI assistant", "AI chats", QStringLiteral("گفتگو با هوش مصنوعی"),
         QStringLiteral("گفتگو با دستیار هوش مصنوعی")},
        {"website_orders",
         QStringLiteral("The website’s orders and bookings (their section’s, if they have one)"),
         "Website orders", QStringLiteral("سفارش‌های وب‌سایت"),
         QStringLiteral("سفارش‌ها و رزروهای وب‌سایت "
                        "(اگر بخشی دارند، سفارش‌های "
                        "همان بخش)")},
        {"website_manage", "Manage the website: design, texts, menu and prices", "Manage the website",
         QStringLiteral("مدیریت وب‌سایت"),
         QStringLiteral("مدیریت وب‌سایت: طراحی، متن‌ها، "
                        "منو و قیمت‌ها")},
        {"rewards_scan", "Scan customer rewards, add stamps and confirm free items", "Rewards scanner",
         QStringLiteral("اسکنر جوایز"),
         QStringLiteral("اسکن جوایز مشتریان، افزودن مهر "
                        "و تأیید اقلام رایگان")},
        {"receipts", "Add orders from photos of receipts", "Orders from receipts",
         QStringLiteral("سفارش از رسید"), QStringLiteral("افزودن سفارش از عکس رسیدها")},
        {"printers", "Add and set up receipt printers, and whether orders print by themselves",
         "Receipt printers", QStringLiteral("چاپگرهای رسید"),
         QStringLiteral("افزودن و تنظیم چاپگرهای رسید، "
                        "و اینکه سفارش‌ها خودکار چاپ "
                        "شوند یا نه")},
        {"reports", "See the activity log and reports", "Reports", QStringLiteral("گزارش‌ها"),
         QStringLiteral("دیدن گزارش فعالیت‌ها و "
                        "گزارش‌ها")},
        {"settings", "Change the AI, its voice and how calls are answered", "Settings",
         QStringLiteral("تنظیمات"),
         QStringLiteral("تغییر هوش مصنوعی، صدای آن و "
                        "نحوه پاسخ به تماس‌ها")},
        {"numbers", "Phone numbers and lines", "Phone numbers",
         QStringLiteral("شماره‌های تلفن"),
         QStringLiteral("شماره‌های تلفن و خطوط")},
        {"team", "Invite and remove people, and change what they can use", "Team", QStringLiteral("تیم"),
         QStringLiteral("دعوت و حذف افراد، و تغییر آنچه "
                        "می‌توانند استفاده کنند")},
        {"takings", "See takings and money totals", "See takings", QStringLiteral("دیدن درآمد"),
         QStringLiteral("دیدن درآمد و جمع مبالغ")},
        {"payments", "Card payments: getting paid online, refunds and transactions", "Card payments",
         QStringLiteral("پرداخت‌های کارتی"),
         QStringLiteral("پرداخت‌های کارتی: دریافت "
                        "آنلاین پول، بازپرداخت‌ها و "
                        "تراکنش‌ها")},
        {"billing", "The plan and billing (owners only)", "Billing", QStringLiteral("صورت‌حساب"),
         QStringLiteral("طرح اشتراک و صورت‌حساب (فقط "
                        "مالکان)")},
    };
    return catalogue;
}

// Searches in catalogue order and gives nullptr for an unknown key, so callers have to check. The
// pointer belongs to the catalogue and must not be deleted.
const PermissionEntry* permissionEntry(const QString& key) {
    for (const PermissionEntry& entry : permissionCatalogue()) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

// Role names are compared exactly, and an unknown one gets no permissions. Having a section
// changes the result just for members and viewers; owners and admins keep theirs either way.
QSet<QString> roleDefaultPermissions(const QString& role, bool withSection) {
    if (role == QStringLiteral("owner"))
        return everyPermission();
    if (role == QStringLiteral("admin")) {
        QSet<QString> held = everyPermission();
        // Taking away three of the catalogue's 17 keys leaves an admin 14. Subtracting a key that
        // is not in the set does nothing, so a wrong spelling here would quietly leave the
        // permission in place.
        held -= keysOf({"billing", "payments", "takings"});
        return held;
    }
    if (role == QStringLiteral("member")) {
        // A member tied to a section keeps orders and receipts, but loses calls and contacts.
        if (withSection)
            return keysOf({"website_orders", "receipts"});
        return keysOf({"calls_answer", "calls_history", "contacts", "website_orders", "receipts"});
    }
    if (role == QStringLiteral("viewer"))
        return withSection ? keysOf({"website_orders"}) : keysOf({"calls_history", "contacts"});
    return {};
}

// The driver section becomes none, the same result as no request. Other names pass unchanged and
// are not compared with the sections of a workspace.
std::optional<QString> TeamScope::pick(std::optional<QString> requested) const {
    if (requested == driverSection())
        return std::nullopt;
    return requested;
}

// Keeps the order of the workspace and leaves out the one section that pick() turns into none, so
// the two have to agree on driverSection().
QStringList TeamScope::staffSections(const Workspace& workspace) const {
    QStringList staff;
    for (const QString& section : workspace.sections) {
        if (section != driverSection())
            staff << section;
    }
    return staff;
}

// A null workspace opens just the pages that have no permission row, and never the backups tab.
bool canOpen(const Workspace* workspace, const QString& pageKey) {
    // Checked first, so a missing service closes the page for every role, owners included.
    if (const std::optional<RegionService> service = regionGate(pageKey); service && !regionHas(*service))
        return false;
    // Has to come before the lookup: the tab has no row in pagePermissions, so it would count as
    // open to everyone there. It depends on the admin check, not on a permission that can be given
    // out.
    if (pageKey == QStringLiteral("tab.backups"))
        return workspace && workspace->isAdmin();
    const auto found = pagePermissions().constFind(pageKey);
    if (found == pagePermissions().constEnd())
        return true;
    if (!workspace)
        return false;
    // One permission is enough. Someone with "billing" but not "takings" fails the first test for
    // "tab.transactions" and passes the second.
    for (const QString& permission : *found) {
        if (workspace->can(permission))
            return true;
    }
    return false;
}

} // namespace brenvik
