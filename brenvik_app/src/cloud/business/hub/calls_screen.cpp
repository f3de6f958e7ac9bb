/*
 * Gates the call tabs and shortcuts for the person and keeps the answer of the phone check.
 * allows() settles access for tabs, set-up offers and shortcut pages; the getters built on it work
 * out their result on each read, so setters and answers just store state and emit changed(). The
 * first automatic check waits for both the session and the completed component; later checks may
 * overlap, and a counter decides which answer still counts. Deleting calls runs beside this
 * through its own sheet and touches just the list key.
 */
#include "brenvik_app/src/cloud/business/hub/calls_screen.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/hub/order_history_screen.h"
#include "brenvik_app/src/cloud/business/hub/phone_availability.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/team_scope.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/page_id.h"
#include "harlune_ui/ui/shell/shell_model.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QQmlEngine>

#include <array>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcCallsScreen, "brenvik.hub")

enum Text {
    // The first four keep the tab order, because tabs() labels tab n with tCalls + n: tab 2 gives
    // tLines, "Lines".
    tCalls,
    tOutbound,
    tLines,
    tMessages,
    tNoAccess,
    tAskOwner,
    tCallsFor,
    tReceptionist,
    tFlow,
    tCheckFailed,
    tTryAgain,
    tTitle,
    tIntro,
    tKeepNumber,
    tKeepText,
    tSetUp,
    tActivate,
    tSetupTitle,
    tDeleteCalls,
    tCallSettings,
    // Stays last: it sizes kWords and ends the loop in words().
    tCount
};

struct ScreenWord {
    const char* key;
    const char* english;
    // Null: the English text serves both wordings.
    const char* persian;
};

// Rows follow the order of Text, since say() finds them by position and not by key. A row left out
// still compiles: the rows after it move up one and the last holds null pointers.
constexpr std::array<ScreenWord, tCount> kWords{{
    {"calls", "Calls", "تماس‌ها"},
    {"outbound", "Make a call", "تماس گرفتن"},
    {"lines", "Lines", "خطوط تلفن"},
    {"messages", "Messages", "پیام‌ها"},
    {"noAccess", "No calls access", "به تماس‌ها دسترسی ندارید"},
    {"askOwner", "Ask the owner for access.",
     "برای دسترسی از صاحب کسب‌وکار بخواهید."},
    {"callsFor", "Calls for your business", "تماس‌های کسب‌وکار شما"},
    {"receptionist", "AI answering", "پاسخ‌گویی هوشمند"},
    {"flow", "Call flow and ordering skills", "روند تماس و ثبت سفارش"},
    {"checkFailed", "Could not check your phone connection. Try again.",
     "بررسی اتصال تلفن ممکن نشد. دوباره تلاش کنید."},
    {"tryAgain", "Try again", "تلاش دوباره"},
    {"title", "Call centre", "مرکز تماس"},
    {"intro", "Duz answers your calls, takes orders and bookings, and passes the rest to you.", nullptr},
    {"keepNumber", "Keep your number", "شماره خودتان را نگه دارید"},
    {"keepText", "Your shop’s calls come to Brenvik when you’re busy or closed. A few steps on your phone.",
     nullptr},
    {"setUp", "Set up", "راه‌اندازی"},
    {"activate", "Activate", "فعال‌سازی"},
    {"setupTitle", "Call centre setup", "راه‌اندازی مرکز تماس"},
    {"deleteCalls", "Delete calls…", "حذف تماس‌ها…"},
    {"callSettings", "Call settings", "تنظیمات تماس"},
}};

// The tabs in order with the gate key each is offered by.
constexpr std::array<const char*, 4> kTabKeys{"calls.history", "page.outbound", "tab.numbers", "tab.numbers"};

} // namespace

CallsScreen::CallsScreen(QObject* parent)
    : SessionView(parent) {
    setWording(QStringLiteral("en"));
}

CallsScreen::~CallsScreen() = default;

// Whichever comes last, the session here or completion in componentComplete(), starts the first
// check. Once one has started, a new session does not start another.
void CallsScreen::sessionSet() {
    if (_complete && !_started)
        check();
}

QObject* CallsScreen::modelObject() const {
    return _model.data();
}

void CallsScreen::setModelObject(QObject* model) {
    auto* next = qobject_cast<harlune::ui::AppModel*>(model);
    if (next == _model)
        return;
    _model = next;
    emit changed();
}

void CallsScreen::setExtras(harlune::ui::UiExtras* extras) {
    // Set before the comparison, so that an explicit null counts as given too and
    // componentComplete() does not look for extras above the view.
    _extrasSet = true;
    if (extras == _extras)
        return;
    _extras = extras;
    emit changed();
}

// The number is not range-checked: shownTab() falls back to the first offered tab when, say, 7 is
// given.
void CallsScreen::setInitialTab(int tab) {
    if (tab == _initialTab)
        return;
    _initialTab = tab;
    // Until the person chooses, the screen follows the tab it was opened at.
    _tab = tab;
    emit changed();
}

void CallsScreen::componentComplete() {
    _complete = true;
    if (!_extrasSet) {
        if (auto* attached = qobject_cast<harlune::ui::UiExtrasAttached*>(
                qmlAttachedPropertiesObject<harlune::ui::UiExtras>(this, true)))
            _extras = attached->extras();
        emit changed();
    }
    if (session() && !_started)
        check();
}

// Any wording but "en" takes the Persian text; "faDigits" also turns its digits into Persian ones.
// The index is not checked, so callers must pass a Text value below tCount.
QString CallsScreen::say(int index) const {
    const ScreenWord& words = kWords[std::size_t(index)];
    if (wording() == u"en" || !words.persian)
        return QString::fromUtf8(words.english);
    const QString persian = QString::fromUtf8(words.persian);
    return wording() == u"faDigits" ? persianDigits(persian) : persian;
}

bool CallsScreen::allows(const QString& key) const {
    if (_extras)
        return harlune::ui::uiAllows(_extras.data(), key);
    if (session())
        return canOpen(session()->workspace() ? &*session()->workspace() : nullptr, key);
    return true;
}

// The range test comes first and guards the table access, so any int may be asked. Tabs 2 and 3
// share one gate key and so come and go together.
bool CallsScreen::offered(int tab) const {
    return tab >= 0 && tab < int(kTabKeys.size()) && allows(QString::fromLatin1(kTabKeys[std::size_t(tab)]));
}

// With _tab at 0, "calls.history" refused and "page.outbound" allowed, this gives 1. _tab itself
// stays 0, so the person's tab returns once the gate offers it again.
int CallsScreen::shownTab() const {
    if (offered(_tab))
        return _tab;
    for (int tab = 0; tab < int(kTabKeys.size()); ++tab) {
        if (offered(tab))
            return tab;
    }
    return -1;
}

QVariantList CallsScreen::tabs() const {
    QVariantList list;
    for (int tab = 0; tab < int(kTabKeys.size()); ++tab) {
        if (offered(tab))
            list.append(
                QVariantMap{{QStringLiteral("value"), tab}, {QStringLiteral("label"), say(tCalls + tab)}});
    }
    return list;
}

bool CallsScreen::activateShown() const {
    return allows(QStringLiteral("page.lines"));
}

bool CallsScreen::orderingSetupShown() const {
    return allows(QStringLiteral("page.agents"));
}

bool CallsScreen::receptionistShown() const {
    return !shortcutPage(QStringLiteral("assistant")).isEmpty();
}

bool CallsScreen::flowShown() const {
    return !shortcutPage(QStringLiteral("agents")).isEmpty();
}

bool CallsScreen::canDeleteCalls() const {
    return session() && session()->workspace() && session()->workspace()->isAdmin();
}

QVariantMap CallsScreen::words() const {
    QVariantMap map;
    for (int index = 0; index < tCount; ++index)
        map.insert(QString::fromLatin1(kWords[std::size_t(index)].key), say(index));
    return map;
}

// Empty for an unknown page name, for a refused key ("assistant" asks for "page.assistant") and
// when pageFor() has no page; receptionistShown() and flowShown() rely on that emptiness.
QVariantMap CallsScreen::shortcutPage(const QString& page) const {
    const std::optional<harlune::ui::PageId> id = harlune::ui::pageByName(page);
    if (!id || !allows(QStringLiteral("page.") + page))
        return {};
    const std::optional<harlune::ui::PageChoice> choice = harlune::ui::pageFor(_extras.data(), *id);
    if (!choice)
        return {};
    QVariantMap properties = choice->properties;
    // Replaces any "model" the chosen page already brought along.
    properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(_model.data()));
    QVariantMap shown{{QStringLiteral("properties"), properties}};
    if (choice->component)
        shown.insert(QStringLiteral("component"), QVariant::fromValue<QObject*>(choice->component.data()));
    else
        shown.insert(QStringLiteral("source"), choice->source);
    return shown;
}

// The number is raised before the task starts, which makes any check still waiting outdated. The
// old result stays on show until the new answer comes.
void CallsScreen::check() {
    _started = true;
    platform::startGuarded(this, runCheck(++_checks));
}

QCoro::Task<void> CallsScreen::runCheck(quint64 generation) {
    // The screen may be destroyed during the wait, so members are touched afterwards only once
    // this pointer has been tested.
    QPointer<CallsScreen> self = this;
    std::optional<bool> answer;
    try {
        answer = co_await PhoneAvailability::ready(session(), _model.data());
    } catch (const std::exception& error) {
        qCInfo(lcCallsScreen) << "Phone check failed:" << error.what();
    }
    // A closed screen, or a later check started meanwhile: this answer is not shown.
    if (!self || generation != _checks)
        co_return;
    // A failed check also counts as known and not ready, even after an earlier success;
    // _checkFailed alone tells it from a plain "no".
    _ready = answer.value_or(false);
    _checkFailed = !answer.has_value();
    emit changed();
}

void CallsScreen::chooseTab(int tab) {
    // Compared with the stored tab, not the shown one, so a tab shown as a fallback can still be
    // chosen and kept.
    if (tab == _tab || !offered(tab))
        return;
    _tab = tab;
    emit changed();
}

void CallsScreen::setupClosed() {
    check();
}

void CallsScreen::deleteCalls(QQuickItem* context) {
    if (!canDeleteCalls())
        return;
    platform::startGuarded(this, _deleteCalls(QPointer<QQuickItem>(context)));
}

QCoro::Task<void> CallsScreen::_deleteCalls(QPointer<QQuickItem> context) {
    QPointer<CallsScreen> self = this;
    QStringList lists;
    lists << QStringLiteral("calls");
    auto deleting = showDeleteSheet(context.data(), _model.data(), lists);
    const bool deleted = co_await std::move(deleting);
    if (self)
        callsDeleted(deleted);
}

void CallsScreen::callsDeleted(bool deleted) {
    if (!deleted)
        return;
    ++_listKey;
    emit changed();
}

} // namespace brenvik

#include "moc_calls_screen.cpp"
