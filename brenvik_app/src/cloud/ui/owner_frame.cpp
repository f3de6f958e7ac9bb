/*
 * Turns the model, the session and the host additions into the frame's menu entries and switch
 * states. The setters and the changed signals of the model and session lead to refresh, which
 * first lets followWorkspace start a phone check if the workspace is new and then rebuilds the
 * entries. checkPhone calls refresh again when its answer arrives, so the menu is first built
 * without the assistant and gains it later. Switch states are read from the model at each call,
 * and user actions go back to the model instead of being stored here.
 */
#include "brenvik_app/src/cloud/ui/owner_frame.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/src/cloud/session.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/shell/page_reselect.h"
#include "harlune_ui/ui/shell/shell_pages.h"
#include "platform/async/start_guarded.h"

#include <QVariantMap>
#include <QtQml/qqml.h>

#include <utility>

namespace brenvik {

using harlune::ui::AppModel;
using harlune::ui::PageId;

namespace {

// One check shared by all frames, created on first use and empty until setPhoneAvailability fills
// it.
OwnerFrame::PhoneReady& installedPhoneCheck() {
    static OwnerFrame::PhoneReady check;
    return check;
}

// The main pages the frame may offer, with their English and Persian labels and outlined icons.
struct FrameMainPage {
    PageId page;
    const char* english;
    const char* persian;
    const char* icon;
};

// The order here does not set the menu order, which comes from sidebarPages() in refresh. A page
// missing from this table is never offered, even if the sidebar lists it.
constexpr FrameMainPage frameMainPages[] = {
    {PageId::home, "Home", "خانه", "space_dashboard"},
    {PageId::management, "My business", "کسب‌وکار من", "storefront"},
    {PageId::calls, "Call centre", "مرکز تماس", "call"},
    {PageId::assistant, "My assistant", "دستیار من", "smart_toy"},
    {PageId::settings, "Settings", "تنظیمات", "settings"},
};

const FrameMainPage* frameMainPage(PageId page) {
    for (const FrameMainPage& entry : frameMainPages) {
        if (entry.page == page)
            return &entry;
    }
    return nullptr;
}

// Runs one of the model's changes to its end; a failure shows as a toast.
void runModelChange(AppModel* model, QCoro::Task<void> change) {
    // The failure callback can run after the model is gone, so it holds a guarded pointer and then
    // drops the message.
    QPointer<AppModel> shown(model);
    platform::startGuarded(model, std::move(change), [shown](const QString& message) {
        if (shown)
            shown->toast(message);
    });
}

} // namespace

// A new check does not restart those already asked: a frame uses it the next time followWorkspace
// meets a new workspace.
void OwnerFrame::setPhoneAvailability(PhoneReady check) {
    installedPhoneCheck() = std::move(check);
}

OwnerFrame::OwnerFrame(QObject* parent)
    : QObject(parent) {}

OwnerFrame::~OwnerFrame() = default;

AppModel* OwnerFrame::model() const {
    return _model.data();
}

CloudSession* OwnerFrame::session() const {
    return _session.data();
}

QObject* OwnerFrame::modelObject() const {
    return _model.data();
}

// An object of another type casts to null and so counts as clearing the source. The old link is
// cut before the new one is made; otherwise the previous source would keep triggering refresh.
template <typename Source>
bool OwnerFrame::follow(QPointer<Source>& held, QMetaObject::Connection& link, QObject* next) {
    auto* source = qobject_cast<Source*>(next);
    if (source == held)
        return false;
    disconnect(link);
    held = source;
    if (held)
        link = connect(held, &platform::Notifier::changed, this, &OwnerFrame::refresh);
    return true;
}

void OwnerFrame::setModel(QObject* model) {
    if (follow(_model, _modelConnection, model))
        refresh();
}

QObject* OwnerFrame::sessionObject() const {
    return _session.data();
}

void OwnerFrame::setSession(QObject* session) {
    if (follow(_session, _sessionConnection, session))
        refresh();
}

// The flag is set before the equality test, so even an explicit null counts as a choice and stops
// componentComplete from looking for additions above the frame.
void OwnerFrame::setExtras(harlune::ui::UiExtras* extras) {
    _extrasSet = true;
    if (_extras == extras)
        return;
    _extras = extras;
    refresh();
}

void OwnerFrame::setLanguage(const QString& language) {
    if (_language == language)
        return;
    _language = language;
    refresh();
}

void OwnerFrame::setAccountTabOpen(bool open) {
    if (_accountTabOpen == open)
        return;
    _accountTabOpen = open;
    Q_EMIT changed();
}

void OwnerFrame::componentComplete() {
    // Must come before the refresh below, which does nothing while this is false. A frame made in
    // C++ starts out complete, so its setters refresh at once.
    _complete = true;
    // The root places its host additions on an item above the frame.
    if (!_extrasSet) {
        if (auto* attached = qobject_cast<harlune::ui::UiExtrasAttached*>(
                qmlAttachedPropertiesObject<harlune::ui::UiExtras>(this, true)))
            _extras = attached->extras();
    }
    refresh();
}

// A language that is set decides alone: "fa" gives Persian and any other non-empty value English.
// Only an empty one asks the localisation above the frame.
bool OwnerFrame::persian() const {
    if (!_language.isEmpty())
        return _language == u"fa";
    return AppLocalizations::of(this)->isPersian();
}

QString OwnerFrame::text(const char* english, const char* persianText) const {
    return QString::fromUtf8(persian() ? persianText : english);
}

void OwnerFrame::followWorkspace() {
    const bool hasWorkspace = _session && _session->workspace().has_value();
    if (!hasWorkspace) {
        if (_phoneFor) {
            // A check under way belongs to a workspace that is gone.
            ++_phoneAsk;
            _phoneFor.reset();
            _phoneAnswer = false;
        }
        return;
    }
    const QString id = _session->workspaceId();
    // One check per workspace: a negative or failed answer is not asked again until the workspace
    // changes. Without a model nothing is recorded, so the refresh from setModel can still start
    // the check.
    if (_phoneFor == id || !_model)
        return;
    // Recorded before the check starts, because a QCoro task runs at once up to its first
    // suspension. With no check installed, checkPhone finishes immediately and calls refresh from
    // inside this call; the nested followWorkspace then finds the id already set and stops.
    _phoneFor = id;
    _phoneAnswer = false;
    const int ask = ++_phoneAsk;
    platform::startGuarded(this, checkPhone(this, ask, installedPhoneCheck(), _session, _model));
}

// Static and with all arguments by value, so the coroutine keeps its own check and guarded
// pointers while it waits and touches the frame only after testing self. The ask number rejects
// late answers: if workspace A was ask 1 and B became ask 2, A's answer finds 2 and is dropped.
QCoro::Task<void> OwnerFrame::checkPhone(QPointer<OwnerFrame> self, int ask, PhoneReady check,
                                         QPointer<CloudSession> session, QPointer<AppModel> model) {
    bool ready = false;
    if (check && session && model) {
        try {
            auto answer = check(*session, *model);
            ready = co_await std::move(answer);
        } catch (...) {
            // A failed check leaves the phone not ready; the hub's own screens show the failure.
            ready = false;
        }
    }
    // Another workspace, or no frame any more: the answer is not this frame's.
    if (!self || self->_phoneAsk != ask)
        co_return;
    self->_phoneAnswer = ready;
    self->refresh();
}

// Without a workspace the phone counts as ready, so the assistant and answering are not held back.
// With one, the answer counts only if it belongs to that workspace, and it is false while the
// check runs.
bool OwnerFrame::phoneReady() const {
    if (!_session || !_session->workspace())
        return true;
    return _phoneFor == _session->workspaceId() && _phoneAnswer;
}

void OwnerFrame::refresh() {
    if (!_complete)
        return;
    followWorkspace();
    const bool phone = phoneReady();
    QList<PageId> kept;
    for (PageId page : harlune::ui::sidebarPages()) {
        if (!frameMainPage(page))
            continue;
        if (page == PageId::assistant && !phone)
            continue;
        if (harlune::ui::canOpenPage(_extras, page))
            kept << page;
    }
    // The business's own page comes right after the first entry.
    QList<PageId> ordered;
    // Kept pages home, calls, management, settings become home, management, calls, settings. If
    // management is itself first, it is taken here and removeOne finds nothing more to move.
    if (!kept.isEmpty())
        ordered << kept.takeFirst();
    if (kept.removeOne(PageId::management))
        ordered << PageId::management;
    ordered << kept;

    QList<NavItem> entries;
    for (PageId page : ordered) {
        const FrameMainPage& entry = *frameMainPage(page);
        const QString icon = QString::fromLatin1(entry.icon);
        // The page's name: the frame restores the last page by it and the page keeps its scroll place under
        // it.
        entries << NavItem{icon, icon, text(entry.english, entry.persian), harlune::ui::pageName(page)};
    }
    // Compared before the old entries are overwritten, and both lists are replaced before either
    // signal goes out, so a listener never sees pages and entries that disagree.
    const bool itemsMoved = entries != _navItems;
    _pages = ordered;
    _navItems = entries;
    if (itemsMoved)
        Q_EMIT itemsChanged();
    Q_EMIT changed();
}

QVariantList OwnerFrame::items() const {
    return navItemMaps(_navItems);
}

int OwnerFrame::currentIndex() const {
    if (!_model)
        return int(_pages.size());
    const PageId page = _model->page();
    // Making a call and the phone lines live under the call centre here.
    const PageId marked =
        (page == PageId::outbound || page == PageId::lines) ? PageId::calls : harlune::ui::hubOf(page);
    // With home, management, calls and settings offered, the outbound page marks 2. A page whose
    // hub is not offered gives 4, one past the last entry.
    const qsizetype at = _pages.indexOf(marked);
    return at < 0 ? int(_pages.size()) : int(at);
}

std::optional<int> OwnerFrame::settingsPosition() const {
    const qsizetype at = _pages.indexOf(PageId::settings);
    return at < 0 ? std::nullopt : std::optional<int>(int(at));
}

bool OwnerFrame::dark() const {
    return _model && _model->darkTheme();
}

bool OwnerFrame::advanced() const {
    return _model && _model->advanced();
}

bool OwnerFrame::answering() const {
    return _model && _model->answering();
}

bool OwnerFrame::answeringChangeable() const {
    return _model && harlune::ui::uiAllows(_extras, QStringLiteral("answering"));
}

// The account tab flag counts only on the settings page, so a flag left set does not hide the
// button elsewhere.
bool OwnerFrame::menuButtonShown() const {
    return !(_model && _model->page() == PageId::settings && _accountTabOpen);
}

QString OwnerFrame::showAllText() const {
    return text("Show all features", "نمایش همه امکانات");
}

QString OwnerFrame::nightText() const {
    return text("Dark appearance", "ظاهر تیره");
}

QString OwnerFrame::answeringText() const {
    return answering() ? text("Answering", "در حال پاسخ‌گویی")
                       : text("Not answering", "پاسخ نمی‌دهد");
}

// The state is a snapshot taken now, while the action holds a guarded pointer and does nothing
// once the frame is gone.
FrameNight OwnerFrame::night() {
    return FrameNight{dark(), [self = QPointer<OwnerFrame>(this)] {
                          if (self)
                              self->toggleNight();
                      }};
}

std::optional<FrameAnswering> OwnerFrame::answeringItem() {
    if (!answeringShown())
        return std::nullopt;
    FrameAnswering item{answering(), {}};
    // onChanged stays empty when the person may not change answering, so the item still carries
    // the state but no action.
    if (answeringChangeable()) {
        item.onChanged = [self = QPointer<OwnerFrame>(this)](bool on) {
            if (self)
                self->changeAnswering(on);
        };
    }
    return item;
}

void OwnerFrame::select(int index) {
    if (!_model || index < 0 || index >= _pages.size())
        return;
    // Copied out before the reselect, whose listeners may cause a refresh that replaces _pages.
    // The bounds test above also refuses the "none marked" value of currentIndex.
    const PageId chosen = _pages[index];
    QPointer<AppModel> model = _model;
    if (harlune::ui::hubOf(model->page()) == chosen)
        harlune::ui::PageReselect::instance().reselect(chosen);
    // A listener of the reselect may have ended the model.
    if (model)
        model->showPage(chosen);
}

void OwnerFrame::toggleNight() {
    if (_model)
        runModelChange(_model, _model->toggleTheme());
}

void OwnerFrame::changeAnswering(bool on) {
    // Tested again here because an item from answeringItem can outlive the moment when the change
    // was allowed.
    if (_model && answeringShown() && answeringChangeable())
        runModelChange(_model, _model->setAnswering(on));
}

void OwnerFrame::changeAdvanced(bool on) {
    if (_model)
        runModelChange(_model, _model->setAdvanced(on));
}

} // namespace brenvik

#include "moc_owner_frame.cpp"
