/*
 * Maps each page to its name and label through one table, and back from name to page. Hub lookup
 * goes through names, because the engine's hub function works on names rather than PageId.
 */
#include "harlune_ui/state/page_id.h"

#include "harlune_engine/engine/page_hub.h"

#include <array>

namespace harlune::ui {

namespace {

struct PageEntry {
    PageId page;
    const char* name;
    const char* label;
};

// Entries must stand in the order of the PageId values, since entryOf uses the value as an index:
// lines is value 8 and so has to be the ninth entry. A new page needs its entry at the same
// position and a larger size here.
constexpr std::array<PageEntry, 23> pageEntries = {{
    {PageId::home, "home", "Home"},
    {PageId::talk, "talk", "Talk to Duz"},
    {PageId::chat, "chat", "Chat"},
    {PageId::calls, "calls", "Calls"},
    {PageId::outbound, "outbound", "Make a call"},
    {PageId::assistant, "assistant", "My assistant"},
    {PageId::builder, "builder", "Build an app"},
    {PageId::management, "management", "Management"},
    {PageId::lines, "lines", "Phone line"},
    {PageId::settings, "settings", "Settings"},
    {PageId::agents, "agents", "Call flow"},
    {PageId::automations, "automations", "Automations & loops"},
    {PageId::contacts, "contacts", "Contacts & rules"},
    {PageId::knowledge, "knowledge", "Knowledge"},
    {PageId::tools, "tools", "Tools & connectors"},
    {PageId::skills, "skills", "Skills"},
    {PageId::models, "models", "Language models"},
    {PageId::speech, "speech", "Voice & hearing"},
    {PageId::hardware, "hardware", "This computer"},
    {PageId::voiceServer, "voiceServer", "Voice server"},
    {PageId::devices, "devices", "Paired devices"},
    {PageId::users, "users", "Users & access"},
    {PageId::logs, "logs", "Activity & logs"},
}};

const PageEntry& entryOf(PageId page) {
    return pageEntries[static_cast<std::size_t>(page)];
}

} // namespace

QString pageName(PageId page) {
    return QString::fromLatin1(entryOf(page).name);
}

std::optional<PageId> pageByName(const QString& name) {
    for (const PageEntry& entry : pageEntries) {
        // The match is exact, case included: "voiceServer" is found, "voiceserver" gives no page.
        if (name == QLatin1String(entry.name))
            return entry.page;
    }
    return std::nullopt;
}

QString pageLabel(PageId page) {
    return QString::fromUtf8(entryOf(page).label);
}

// A hub name that matches no page falls back to the page itself. The harlune:: prefix is needed,
// as this function hides the engine's one of the same name.
PageId hubOf(PageId page) {
    // One table of hubs for the engine and its pages.
    return pageByName(harlune::hubOf(pageName(page))).value_or(page);
}

} // namespace harlune::ui
