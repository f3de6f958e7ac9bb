/*
 * Holds the fixed tables behind the shell's navigation and answers small questions about them:
 * sidebar order, hub tabs, icons, a user's initials, and whether a page may be opened. Both tables
 * are built on first use and handed out by const reference, which lets hubFor return a pointer
 * into hubTable that outlives the call. canOpenPage alone consults outside state, namely the
 * host's extras and the built-in page registry.
 */
#include "harlune_ui/ui/shell/shell_pages.h"

#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/shell/page_registry.h"

#include <QRegularExpression>

namespace harlune::ui {

const QList<PageId>& sidebarPages() {
    // Unfiltered: talk and management stand here even when no view exists for them, so a caller
    // has to test each page before offering it.
    static const QList<PageId> pages = {
        PageId::home,      PageId::chat,    PageId::talk,       PageId::calls, PageId::outbound,
        PageId::assistant, PageId::builder, PageId::management, PageId::lines, PageId::settings};
    return pages;
}

const QList<Hub>& hubTable() {
    static const QList<Hub> hubs = {
        {PageId::assistant,
         {{PageId::assistant, QStringLiteral("Duz")},
          {PageId::agents, QStringLiteral("Call flow")},
          {PageId::skills, QStringLiteral("Skills")},
          {PageId::knowledge, QStringLiteral("Knowledge")},
          {PageId::tools, QStringLiteral("Tools")},
          {PageId::automations, QStringLiteral("Automations")}}},
        {PageId::lines,
         {{PageId::lines, QStringLiteral("Lines")},
          {PageId::contacts, QStringLiteral("Contacts & rules")},
          {PageId::voiceServer, QStringLiteral("Voice server")},
          {PageId::devices, QStringLiteral("Paired devices")}}},
        {PageId::settings,
         {{PageId::settings, QStringLiteral("General")},
          {PageId::models, QStringLiteral("Models")},
          {PageId::speech, QStringLiteral("Voice & hearing")},
          {PageId::hardware, QStringLiteral("This computer")},
          {PageId::users, QStringLiteral("Users")},
          {PageId::logs, QStringLiteral("Activity")}}},
    };
    return hubs;
}

// Compares tab pages, not hub.page; a hub page is still found because it is its own first tab.
// Agents gives the assistant hub, calls matches no tab.
const Hub* hubFor(PageId page) {
    // Bound by reference on purpose: the returned pointer must name the element in the static
    // table, not a loop copy that dies here.
    for (const Hub& hub : hubTable()) {
        for (const HubTab& tab : hub.tabs) {
            if (tab.page == page)
                return &hub;
        }
    }
    return nullptr;
}

QString pageIcon(PageId page) {
    // There is no default label, so a compiler that checks enum switches can point at a PageId
    // added without an icon.
    switch (page) {
    case PageId::home:
        return QStringLiteral("space_dashboard");
    case PageId::chat:
        return QStringLiteral("chat_bubble_outline");
    case PageId::talk:
        return QStringLiteral("mic_none");
    case PageId::calls:
        return QStringLiteral("call");
    case PageId::outbound:
        return QStringLiteral("phone_forwarded");
    case PageId::assistant:
        return QStringLiteral("smart_toy");
    case PageId::builder:
        return QStringLiteral("auto_fix_high");
    case PageId::management:
        return QStringLiteral("storefront");
    case PageId::lines:
        return QStringLiteral("dns");
    case PageId::settings:
        return QStringLiteral("settings");
    case PageId::agents:
        return QStringLiteral("groups");
    case PageId::automations:
        return QStringLiteral("repeat");
    case PageId::contacts:
        return QStringLiteral("contact_phone");
    case PageId::knowledge:
        return QStringLiteral("menu_book");
    case PageId::tools:
        return QStringLiteral("power");
    case PageId::skills:
        return QStringLiteral("auto_awesome");
    case PageId::models:
        return QStringLiteral("memory");
    case PageId::speech:
        return QStringLiteral("graphic_eq");
    case PageId::hardware:
        return QStringLiteral("computer");
    case PageId::voiceServer:
        return QStringLiteral("hub");
    case PageId::devices:
        return QStringLiteral("smartphone");
    case PageId::users:
        return QStringLiteral("manage_accounts");
    case PageId::logs:
        return QStringLiteral("receipt_long");
    }
    return {};
}

QString userInitials(const QString& name) {
    static const QRegularExpression spaces(QStringLiteral("\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    // An empty or all-space name leaves no words, so the loop below never runs.
    const QStringList words = name.trimmed().split(spaces, Qt::SkipEmptyParts);
    QString initials;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i) {
        const QString& word = words[i];
        // A letter outside the basic plane is two code units; keep it whole.
        const qsizetype length =
            word.size() > 1 && word[0].isHighSurrogate() && word[1].isLowSurrogate() ? 2 : 1;
        // For "😀 smile" the first word gives two code units and the second one, so the result is
        // "😀S".
        initials += word.left(length).toUpper();
    }
    return initials;
}

QString userInitials(const std::optional<User>& user) {
    return user ? userInitials(user->name) : QString();
}

bool canOpenPage(const UiExtras* extras, PageId page) {
    // Extras may be null; then only a built-in page can exist.
    const bool exists = (extras && extras->page(pageName(page))) || builtInPage(page).has_value();
    // The gate is asked with the prefixed key, for example "page.calls"; refusing plain "calls"
    // does not close the page.
    return exists && uiAllows(extras, QStringLiteral("page.") + pageName(page));
}

} // namespace harlune::ui
