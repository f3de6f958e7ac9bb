/*
 * Sorts a report's recommendations into open, completed and dismissed cards and runs the owner's
 * actions on them. Setters and actions change state and call touch(), which drops the cached cards
 * and signals, so the next read builds them again. The actions are coroutines that hold the
 * section through a QPointer and check it after waiting. Navigation, status and history run inside
 * guarded(), which handles the busy mark and errors, while a fix goes straight to its dialog. A
 * fix published here leaves marks that overlay the report's own status until an undo removes them.
 */
#include "brenvik_app/src/cloud/business/visibility/visibility_recommendations_section.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/hub/google/google_profile.h"
#include "brenvik_app/src/cloud/business/hub/operations/recommendation_actions.h"
#include "brenvik_app/src/cloud/business/visibility/visibility_fix_copy.h"
#include "brenvik_app/src/cloud/business/visibility/visibility_fix_dialog.h"
#include "brenvik_app/src/cloud/business/visibility/visibility_review_link_dialog.h"
#include "brenvik_app/src/cloud/business/visibility/visibility_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_environment/api_exception.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QUrl>

#include <stdexcept>

namespace brenvik {

namespace {

// The id in text form is the key of _busy, _statusBusy, _fixedAt, _keptOpen and _undoable, and
// find() matches against it too. Using another form of the id in one place would make those
// lookups miss.
QString recommendationIdText(const Json& recommendation) {
    return platform::fields::textForm(platform::fields::member(recommendation, "id"));
}

QString recommendationText(const Json& recommendation, const char* key) {
    return platform::fields::textForm(platform::fields::member(recommendation, key));
}

// The detail a fill action names: the fix action with its first "fill_" taken out.
QString namedDetail(QString fixAction) {
    // "fill_phone" becomes "phone"; an action without the prefix, such as "menu_descriptions",
    // comes back unchanged.
    const qsizetype at = fixAction.indexOf(QLatin1String("fill_"));
    if (at >= 0)
        fixAction.remove(at, 5);
    return fixAction;
}

// These actions lead to another place instead of opening the fix dialog; act() chooses its path by
// this test.
bool navigationFix(const QString& fixAction) {
    return fixAction == u"google" || fixAction == u"reviews" || fixAction == u"website";
}

// Gives listSeparator() a wording name. The catalogue is asked only whether it is Persian, so
// Persian with Persian digits is not told apart here.
QString sectionViewWording(const AppLocalizations& wording) {
    return wording.isPersian() ? QStringLiteral("fa") : QStringLiteral("en");
}

// The context and view are taken by value, so they live in the coroutine while the dialog is open.
// A context that is gone counts as not confirmed.
QCoro::Task<bool> showHistoryDialog(QPointer<QQuickItem> context, VisibilityHistoryView view) {
    if (!context)
        co_return false;
    auto showing = harlune::ui::showOverlayDialog(
        context.data(), QUrl(QStringLiteral("qrc:/Brenvik/BusinessPages/VisibilityHistoryDialog.qml")),
        QVariantMap{{QStringLiteral("view"), view.toMap()}});
    const QVariant answer = co_await std::move(showing);
    // Closing the dialog may give no boolean at all; anything but a true boolean means the owner
    // did not confirm.
    co_return answer.typeId() == QMetaType::Bool&& answer.toBool();
}

// Returns true only when the dialog reports a published change. Without a context no dialog opens
// and the answer is false, which runFix() treats like a cancelled dialog.
QCoro::Task<bool> showFixDialog(QPointer<QQuickItem> context, QPointer<CloudSession> session, QString tenant,
                                qint64 siteId, Json recommendation, Json menuItems) {
    if (!context)
        co_return false;
    auto showing = VisibilityFixDialog::open(context.data(), session, std::move(tenant), siteId,
                                             std::move(recommendation), std::move(menuItems));
    const bool published = co_await std::move(showing);
    co_return published;
}

} // namespace

// This map becomes the `view` property of the history dialog. The two button labels travel under
// the shorter keys "close" and "confirm".
QVariantMap VisibilityHistoryView::toMap() const {
    QVariantList shown;
    for (const Entry& entry : entries)
        shown.append(QVariantMap{{QStringLiteral("heading"), entry.heading},
                                 {QStringLiteral("changes"), entry.changes}});
    return {{QStringLiteral("title"), title},       {QStringLiteral("emptyText"), emptyText},
            {QStringLiteral("entries"), shown},     {QStringLiteral("undoLines"), undoLines},
            {QStringLiteral("keptNote"), keptNote}, {QStringLiteral("undoable"), undoable},
            {QStringLiteral("close"), closeLabel},  {QStringLiteral("confirm"), confirmLabel}};
}

// The card lists as last made, and the wording they were made in.
struct VisibilityRecommendationsSection::CardLists {
    // Compared with the current wording when the session signals, to tell whether the texts inside
    // the cards are out of date.
    QString wording;
    QVariantList open;
    QVariantList completed;
    QVariantList dismissed;
};

VisibilityRecommendationsSection::VisibilityRecommendationsSection(QObject* parent)
    : SessionView(parent) {
    // The session tells many changes that move no card; only another wording makes the cards again.
    connect(this, &SessionView::changed, this, [this] {
        // Without cached lists there is nothing made in an older wording, so nothing is signalled.
        // The `changed` that touch() emits also arrives here and passes through quietly, because
        // touch() has already dropped the old lists.
        if (_cards && _cards->wording != wording()) {
            _cards.reset();
            emit cardsChanged();
        }
    });
}

// Defined here because destroying _cards needs the complete CardLists type, which only this source
// file has.
VisibilityRecommendationsSection::~VisibilityRecommendationsSection() = default;

std::shared_ptr<const AppLocalizations> VisibilityRecommendationsSection::localizations() const {
    return visibilityFixWording(wording(), this);
}

QString VisibilityRecommendationsSection::say(const char* name) const {
    return localizations()->word(QLatin1String(name));
}

void VisibilityRecommendationsSection::setTenant(const QString& tenant) {
    // The setters return early on an equal value because touch() makes every card be built again
    // and tells the view to read them.
    if (tenant == _tenant)
        return;
    _tenant = tenant;
    touch();
}

void VisibilityRecommendationsSection::setSiteId(qint64 siteId) {
    if (siteId == _siteId)
        return;
    _siteId = siteId;
    touch();
}

void VisibilityRecommendationsSection::setRecommendations(Json recommendations) {
    // Null or any other value that is not an array becomes an empty list, so the loops over
    // _recommendations can rely on an array.
    Json list = recommendations.is_array() ? std::move(recommendations) : Json::array();
    // The page hands its report's list again on each of its changes; the same list moves nothing.
    if (list == _recommendations)
        return;
    _recommendations = std::move(list);
    touch();
}

QVariantList VisibilityRecommendationsSection::recommendationList() const {
    return platform::toVariant(_recommendations).toList();
}

void VisibilityRecommendationsSection::setRecommendationList(const QVariantList& list) {
    // Lists from the view take the same way as JSON ones, so the array check and the comparison
    // with the current list apply to them too.
    setRecommendations(platform::fromVariant(list));
}

void VisibilityRecommendationsSection::setMenuItems(Json items) {
    // The menu items are used to name fields in labels and history lines, so a new list changes
    // card texts and must go through touch() as well.
    Json list = items.is_array() ? std::move(items) : Json::array();
    if (list == _menuItems)
        return;
    _menuItems = std::move(list);
    touch();
}

QVariantList VisibilityRecommendationsSection::menuItemList() const {
    return platform::toVariant(_menuItems).toList();
}

void VisibilityRecommendationsSection::setMenuItemList(const QVariantList& list) {
    setMenuItems(platform::fromVariant(list));
}

void VisibilityRecommendationsSection::setOtherRowCount(int count) {
    if (count == _otherRowCount)
        return;
    _otherRowCount = count;
    touch();
}

void VisibilityRecommendationsSection::setOtherOpenCount(int count) {
    if (count == _otherOpenCount)
        return;
    _otherOpenCount = count;
    touch();
}

void VisibilityRecommendationsSection::setContext(QQuickItem* context) {
    if (context == _context)
        return;
    // The item that the dialogs and the snack bar are opened from. When it is gone, the section's
    // own history and fix dialogs answer false.
    _context = context;
    touch();
}

// Picks the members of one list in report order. A card fixed here stays under "open" through
// _keptOpen even after a reload brings its status as "fixed", and "completed" leaves it out so
// that it is not shown twice. Any other `which` is treated as "dismissed".
std::vector<Json> VisibilityRecommendationsSection::group(const char* which) const {
    const std::string_view wanted(which);
    std::vector<Json> members;
    for (const Json& recommendation : _recommendations) {
        // Entries that are not objects are passed over here, so card() can read fields without
        // checking.
        if (!recommendation.is_object())
            continue;
        const Json status = recommendation.value("status", Json());
        const bool kept = _keptOpen.contains(recommendationIdText(recommendation));
        const bool member = wanted == "open"        ? status == Json("open") || kept
                            : wanted == "completed" ? status == Json("fixed") && !kept
                                                    : status == Json("dismissed");
        if (member)
            members.push_back(recommendation);
    }
    return members;
}

// Counts what still needs work, which can be fewer than the cards in the open list: a card fixed
// here keeps its place but is not counted. With 2 other open rows and 3 open recommendations, one
// of them just fixed, the result is 4.
int VisibilityRecommendationsSection::openCount() const {
    int open = 0;
    for (const Json& recommendation : group("open")) {
        if (recommendation.value("status", Json()) == Json("open") &&
            !_fixedAt.contains(recommendationIdText(recommendation)))
            ++open;
    }
    return _otherOpenCount + open;
}

QString VisibilityRecommendationsSection::heading() const {
    return say("visRecHeading");
}

QString VisibilityRecommendationsSection::countLine() const {
    const std::shared_ptr<const AppLocalizations> wording = localizations();
    return visibilityFixCountText(*wording, openCount()) + u' ' +
           listSeparator(sectionViewWording(*wording)) + u' ' + say("visRecReviewEach");
}

// The table holds the actions with a label of their own; the rest get a message built around the
// name of the detail. For "fill_phone", the field label of "phone" is put in lower case and filled
// into that message.
QString VisibilityRecommendationsSection::mainLabel(const AppLocalizations& wording, const QString& fixAction,
                                                    const Json& menuItems) {
    static const QHash<QString, const char*> labels{
        {QStringLiteral("enable_website"), "visRecPublishWebsite"},
        {QStringLiteral("google"), "visRecConnectGoogle"},
        {QStringLiteral("reviews"), "visRecGetReviewQr"},
        {QStringLiteral("website"), "visRecOpenWebsiteSettings"},
        {QStringLiteral("menu_descriptions"), "visRecImproveDescriptions"},
        {QStringLiteral("fill_about"), "visFixAddDescription"},
        {QStringLiteral("fill_hours"), "visRecAddHours"},
    };
    if (const auto found = labels.find(fixAction); found != labels.end())
        return wording.word(QLatin1String(*found));
    // The "fill_" prefix must go first, because fieldLabel() is asked about the detail and not
    // about the action.
    const QString label = VisibilityFixCopy::fieldLabel(wording, namedDetail(fixAction), menuItems);
    return wording.text(QStringLiteral("addVisibilityRecommendations"),
                        {{QStringLiteral("x"), label.toLower()}});
}

QString VisibilityRecommendationsSection::explanation(const AppLocalizations& wording,
                                                      const Json& recommendation) {
    static const QHash<QString, const char*> sentences{
        {QStringLiteral("enable_website"), "visRecWhyWebsite"},
        {QStringLiteral("google"), "visRecWhyGoogle"},
        {QStringLiteral("reviews"), "visRecWhyReviews"},
        {QStringLiteral("menu_descriptions"), "visRecWhyMenu"},
        {QStringLiteral("fill_about"), "visRecWhyAbout"},
        {QStringLiteral("fill_hours"), "visRecWhyHours"},
        {QStringLiteral("fill_cuisine"), "visRecWhyCuisine"},
        {QStringLiteral("fill_phone"), "visRecWhyPhone"},
        {QStringLiteral("fill_address"), "visRecWhyAddress"},
    };
    // An action without a sentence in the table is explained by the recommendation's own evidence
    // text, placed inside a general help message.
    if (const auto found = sentences.find(recommendationText(recommendation, "fix_action"));
        found != sentences.end())
        return wording.word(QLatin1String(*found));
    return wording.text(QStringLiteral("websiteDetailsHelp"),
                        {{QStringLiteral("x"), recommendationText(recommendation, "evidence")}});
}

// Names the thing that was published, for the snack bar. Website and menu have their own wording
// because they are not single details that a field label could name.
QString VisibilityRecommendationsSection::publishedWhat(const AppLocalizations& wording,
                                                        const QString& fixAction, const Json& menuItems) {
    if (fixAction == u"enable_website")
        return wording.word(QStringLiteral("visRecWhatWebsite"));
    if (fixAction == u"menu_descriptions")
        return wording.word(QStringLiteral("visRecWhatMenu"));
    return VisibilityFixCopy::fieldLabel(wording, namedDetail(fixAction), menuItems);
}

// Builds everything the view needs for one card, so the view does not have to combine status and
// marks itself. The local fix mark wins over the report's status: a recommendation the report
// still calls "open" is shown as fixed once its id is in _fixedAt.
QVariantMap VisibilityRecommendationsSection::card(const Json& recommendation) const {
    const std::shared_ptr<const AppLocalizations> wording = localizations();
    const QString id = recommendationIdText(recommendation);
    const QString fixAction = recommendationText(recommendation, "fix_action");
    const Json status = recommendation.value("status", Json());
    const bool fixed = status == Json("fixed") || _fixedAt.contains(id);
    const bool dismissed = status == Json("dismissed");
    QString fixedText;
    if (fixed) {
        // A fix made here has a known time and shows its date. One that the report already brought
        // as "fixed" has no time in _fixedAt and shows the plain word.
        fixedText = _fixedAt.contains(id)
                        ? wording->text(
                              QStringLiteral("fixedDate"),
                              {{QStringLiteral("date"),
                                visibilityDateText(
                                    *wording, Json(_fixedAt.value(id).toString(Qt::ISODate).toStdString()))}})
                        : say("visRecFixed");
    }
    // Of the three states, fixed is tested before dismissed for the icon, status text and reopen
    // button, so a card with a local fix mark looks fixed even if its status says "dismissed".
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("key"), QStringLiteral("recommendation-") + id},
        {QStringLiteral("icon"), fixed       ? QStringLiteral("fixed")
                                 : dismissed ? QStringLiteral("dismissed")
                                             : QStringLiteral("warning")},
        {QStringLiteral("title"),
         fixAction == u"google" ? say("visRecConnectGoogle") : recommendationText(recommendation, "problem")},
        {QStringLiteral("statusText"),
         fixed ? QString() : say(dismissed ? "visRecDismissed" : "visRecNeedsFixing")},
        {QStringLiteral("dismissed"), dismissed},
        {QStringLiteral("fixed"), fixed},
        {QStringLiteral("fixedText"), fixedText},
        {QStringLiteral("historyLabel"), say(_undoable.contains(id) ? "visRecUndo" : "visRecViewHistory")},
        {QStringLiteral("explanation"), fixed ? QString() : explanation(*wording, recommendation)},
        {QStringLiteral("reopenShown"), dismissed && !fixed},
        {QStringLiteral("reopenLabel"), say("visRecReopen")},
        {QStringLiteral("moreLabel"), say("visRecMoreOptions")},
        {QStringLiteral("dismissLabel"), say("visRecDismiss")},
        {QStringLiteral("mainShown"), status == Json("open") && !fixed},
        {QStringLiteral("mainLabel"), mainLabel(*wording, fixAction, _menuItems)},
        {QStringLiteral("busy"), _busy.contains(id)},
        {QStringLiteral("statusBusy"), _statusBusy.contains(id)},
    };
}

// Call this after the state has changed. The lists are dropped before the signals go out, because
// a listener may read the cards at once and would otherwise get the old ones.
void VisibilityRecommendationsSection::touch() {
    _cards.reset();
    emit cardsChanged();
    emit changed();
}

// Builds all three lists on the first read after a change and keeps them for later reads. The
// returned reference holds only until the next touch() or change of wording, which destroys the
// lists.
const VisibilityRecommendationsSection::CardLists& VisibilityRecommendationsSection::cards() const {
    if (!_cards) {
        auto made = std::make_unique<CardLists>();
        made->wording = wording();
        for (const Json& recommendation : group("open"))
            made->open.append(card(recommendation));
        for (const Json& recommendation : group("completed"))
            made->completed.append(card(recommendation));
        for (const Json& recommendation : group("dismissed"))
            made->dismissed.append(card(recommendation));
        // Stored only when complete, so an exception while making a card leaves no half-filled
        // lists behind.
        _cards = std::move(made);
    }
    return *_cards;
}

QVariantList VisibilityRecommendationsSection::openCards() const {
    return cards().open;
}

QVariantList VisibilityRecommendationsSection::completedCards() const {
    return cards().completed;
}

QVariantList VisibilityRecommendationsSection::dismissedCards() const {
    return cards().dismissed;
}

// Counts the same group as the completed cards, so a card fixed here and still kept in the open
// list is not in this number.
QString VisibilityRecommendationsSection::completedTitle() const {
    return localizations()->text(QStringLiteral("completed"),
                                 {{QStringLiteral("n"), int(group("completed").size())}});
}

QString VisibilityRecommendationsSection::dismissedTitle() const {
    return localizations()->text(QStringLiteral("dismissed"),
                                 {{QStringLiteral("n"), int(group("dismissed").size())}});
}

bool VisibilityRecommendationsSection::emptyShown() const {
    // Looks at the cards in the list and not at openCount(). After the last open recommendation is
    // fixed here the count may be 0, but its card is still shown, so the empty text stays away.
    return group("open").empty() && _otherRowCount == 0;
}

QString VisibilityRecommendationsSection::emptyText() const {
    return say("visRecNoOpen");
}

// Hands back a copy. The actions carry it through their waits, so a new report arriving meanwhile
// does not change what they work on.
std::optional<Json> VisibilityRecommendationsSection::find(const QString& id) const {
    for (const Json& recommendation : _recommendations) {
        if (recommendation.is_object() && recommendationIdText(recommendation) == id)
            return recommendation;
    }
    return std::nullopt;
}

// Asks through both the signal and the hook for a fresh report. The statuses in _recommendations
// are not edited here; they change when a new list comes in through setRecommendations().
void VisibilityRecommendationsSection::askReload() {
    emit reportChanged();
    if (_hooks.changedReport)
        _hooks.changedReport();
}

// Runs one action with its id marked busy, and turns a failure into the error text. The id and the
// action are parameters by value, so they stay alive in the coroutine for as long as the action
// runs.
QCoro::Task<void> VisibilityRecommendationsSection::guarded(QPointer<VisibilityRecommendationsSection> self,
                                                            QString id, Action action) {
    // A second request for the same id is dropped while the first one runs. Other ids are not held
    // back.
    if (!self || self->_busy.contains(id))
        co_return;
    self->_busy.insert(id);
    // There is one error text for the whole section, so starting an action on any card clears the
    // message of an earlier one.
    self->_error.clear();
    self->touch();
    // The service's own sentence when it refused, none for any other failure.
    std::optional<std::optional<QString>> failure;
    try {
        co_await action(self);
    } catch (const ApiException& refusal) {
        // The message is only stored here and shown after the check that the section still exists,
        // as it may have been destroyed while the action was waiting.
        failure = std::optional<QString>(refusal.message());
    } catch (const std::exception& other) {
        qCWarning(visibilityFixesLog) << "recommendation action failed:" << other.what();
        failure = std::optional<QString>();
    }
    if (!self)
        co_return;
    // The outer optional says that something failed, the inner one whether there is a sentence to
    // show. A refusal shows the service's message, another exception the general "visRecFailed"
    // text, and success leaves _error as it is.
    if (failure)
        self->_error = failure->value_or(self->say("visRecFailed"));
    // An action may have released the id already, before showing a dialog; removing it again then
    // does nothing.
    self->_busy.remove(id);
    self->touch();
}

// Chooses between the two kinds of main action. "google", "reviews" and "website" run under
// guarded() with a busy mark; others, such as "fill_hours", go to runFix(), which opens the dialog
// without marking the card busy.
void VisibilityRecommendationsSection::act(const QString& id) {
    const std::optional<Json> recommendation = find(id);
    if (!recommendation || _busy.contains(id))
        return;
    const QPointer<VisibilityRecommendationsSection> self(this);
    if (navigationFix(recommendationText(*recommendation, "fix_action"))) {
        platform::startGuarded(
            this, guarded(self, id, [recommendation](QPointer<VisibilityRecommendationsSection> s) {
                return runNavigation(s, *recommendation);
            }));
        return;
    }
    platform::startGuarded(this, runFix(self, *recommendation));
}

// Dismisses or reopens through the same request. guarded() adds the general busy mark, and
// runStatus() adds one of its own for the status change.
void VisibilityRecommendationsSection::toggleStatus(const QString& id) {
    const std::optional<Json> recommendation = find(id);
    if (!recommendation)
        return;
    platform::startGuarded(this, guarded(QPointer<VisibilityRecommendationsSection>(this), id,
                                         [recommendation](QPointer<VisibilityRecommendationsSection> s) {
                                             return runStatus(s, *recommendation);
                                         }));
}

void VisibilityRecommendationsSection::history(const QString& id) {
    const std::optional<Json> recommendation = find(id);
    if (!recommendation)
        return;
    platform::startGuarded(this, guarded(QPointer<VisibilityRecommendationsSection>(this), id,
                                         [recommendation](QPointer<VisibilityRecommendationsSection> s) {
                                             return runHistory(s, *recommendation);
                                         }));
}

// Must be run inside guarded(), which has checked `self` and deals with what is thrown from here.
QCoro::Task<void> VisibilityRecommendationsSection::runStatus(QPointer<VisibilityRecommendationsSection> self,
                                                              Json recommendation) {
    const QString id = recommendationIdText(recommendation);
    self->_statusBusy.insert(id);
    self->touch();
    const RecommendationActions actions{self->session(), self->_tenant, self->_siteId};
    try {
        auto sending = actions.toggleStatus(recommendation);
        co_await std::move(sending);
    } catch (...) {
        // The status mark must come off on failure too, or the card would stay busy. No touch() is
        // needed at this point, because guarded() calls it after catching the exception thrown on.
        if (self)
            self->_statusBusy.remove(id);
        throw;
    }
    if (!self)
        co_return;
    // The mark is taken off before the reload is asked for, so a listener that answers at once
    // does not build cards with a stale busy state.
    self->_statusBusy.remove(id);
    self->askReload();
}

// Opens the fix dialog, through the hook when one is set, and does the rest only if something was
// published. A cancelled dialog leaves the cards untouched.
QCoro::Task<void> VisibilityRecommendationsSection::runFix(QPointer<VisibilityRecommendationsSection> self,
                                                           Json recommendation) {
    const QString id = recommendationIdText(recommendation);
    bool published = false;
    if (self->_hooks.fixDialog) {
        auto asking = self->_hooks.fixDialog(recommendation);
        published = co_await std::move(asking);
    } else {
        auto asking = showFixDialog(self->_context, QPointer<CloudSession>(self->session()), self->_tenant,
                                    self->_siteId, recommendation, self->_menuItems);
        published = co_await std::move(asking);
    }
    if (!published || !self)
        co_return;
    // The three marks work together: _fixedAt gives the date and takes the card out of
    // openCount(), _keptOpen holds its place in the open list, and _undoable turns the history
    // label into "Undo". They are set before touch() and the signals, so listeners see the fixed
    // card.
    self->_fixedAt.insert(id, self->_hooks.now ? self->_hooks.now() : QDateTime::currentDateTime());
    self->_keptOpen.insert(id);
    self->_undoable.insert(id);
    self->touch();
    emit self->recommendationFixed(id, true);
    if (self->_hooks.fixedChanged)
        self->_hooks.fixedChanged(id, true);
    self->askReload();
    // The signals and hooks above run outside code that may destroy the section, so it is checked
    // again before the snack text is made.
    if (!self)
        co_return;
    const std::shared_ptr<const AppLocalizations> wording = self->localizations();
    const QString text = wording->text(
        QStringLiteral("published"),
        {{QStringLiteral("x"),
          publishedWhat(*wording, recommendationText(recommendation, "fix_action"), self->_menuItems)}});
    const QString undo = wording->word(QStringLiteral("visRecUndo"));
    // The bar can outlive the section, so the action holds a QPointer and not `this`. Pressing it
    // opens the history with its confirmation; it does not undo at once.
    auto undoAction = [self, id] {
        if (self)
            self->history(id);
    };
    // The hook takes the place of the bar. Without a hook and without a messenger above the
    // context, the fix still counts but no message is shown.
    if (self->_hooks.snack) {
        self->_hooks.snack(text, undo, undoAction);
    } else if (harlune::ui::SnackMessenger* snacks = harlune::ui::snackMessengerAbove(self->_context)) {
        // A bar with an action stays until the owner closes it or presses "Undo".
        snacks->show(text, undo, undoAction);
    }
}

QCoro::Task<void>
VisibilityRecommendationsSection::runNavigation(QPointer<VisibilityRecommendationsSection> self,
                                                Json recommendation) {
    const QString id = recommendationIdText(recommendation);
    const RecommendationActions actions{self->session(), self->_tenant, self->_siteId};
    // The service's answer names where to go, and that answer decides the path below, not the
    // recommendation's own fix action.
    auto previewing = actions.preview(recommendation);
    const QString navigate = co_await std::move(previewing);
    if (!self)
        co_return;
    if (navigate == u"reviews") {
        CloudSession* session = self->session();
        // guarded() catches this, logs it and shows the general failure text.
        if (!session)
            throw std::runtime_error("No session.");
        auto loading = session->api().send(QByteArrayLiteral("GET"), googleProfilePath(self->_tenant));
        const Json profile = co_await std::move(loading);
        std::optional<QString> link;
        // The link stays empty unless "review_link" is an object with a string in
        // "write_review_url". A profile with a null there still opens the dialog, just without a
        // link.
        const Json& reviewLink = platform::fields::member(profile, "review_link");
        if (reviewLink.is_object()) {
            const Json& url = platform::fields::member(reviewLink, "write_review_url");
            if (url.is_string())
                link = QString::fromStdString(url.get<std::string>());
        }
        if (!self)
            co_return;
        // The id is released before the dialog opens; otherwise the card would look busy for as
        // long as the owner keeps the dialog open.
        self->_busy.remove(id);
        self->touch();
        bool connect = false;
        if (self->_hooks.reviewLinkDialog) {
            auto asking = self->_hooks.reviewLinkDialog(link);
            connect = co_await std::move(asking);
        } else {
            auto asking = showVisibilityReviewLinkDialog(self->_context, link);
            // A dialog closed without an answer counts as not wanting to connect Google.
            connect = (co_await std::move(asking)).value_or(false);
        }
        if (!connect || !self)
            co_return;
        // From the review dialog the owner can go on to connect Google, which is the same target
        // as a "google" answer.
        auto fixing = route(self, QStringLiteral("google"));
        co_await std::move(fixing);
        co_return;
    }
    // Nothing to open. The busy mark is still set here, and guarded() clears it.
    if (navigate.isEmpty())
        co_return;
    self->_busy.remove(id);
    self->touch();
    auto fixing = route(self, navigate);
    co_await std::move(fixing);
}

// Sends the owner to the target `key`. A set hook is awaited until it has finished; without one
// the fixWanted signal is sent and the task ends at once, not waiting for whoever handles it.
QCoro::Task<void> VisibilityRecommendationsSection::route(QPointer<VisibilityRecommendationsSection> self,
                                                          QString key) {
    if (!self)
        co_return;
    if (!self->_hooks.fix) {
        emit self->fixWanted(key);
        co_return;
    }
    auto fixing = self->_hooks.fix(key);
    co_await std::move(fixing);
}

// Loads the changes, shows them, and undoes the latest offered one if the owner confirms. The undo
// runs in a second guarded() inside the first, so it has its own busy mark and error.
QCoro::Task<void>
VisibilityRecommendationsSection::runHistory(QPointer<VisibilityRecommendationsSection> self,
                                             Json recommendation) {
    const QString id = recommendationIdText(recommendation);
    const RecommendationActions actions{self->session(), self->_tenant, self->_siteId};
    auto loading = actions.audit(recommendation);
    const std::vector<Json> entries = co_await std::move(loading);
    if (!self)
        co_return;
    const std::optional<Json> change = undoableChange(entries);
    const VisibilityHistoryView view = historyView(*self->localizations(), entries, self->_menuItems);
    // This release is also what lets the undo run: guarded() returns at once for an id that is
    // still busy, so without it a confirmed undo would do nothing.
    self->_busy.remove(id);
    self->touch();
    bool confirmed = false;
    if (self->_hooks.historyDialog) {
        auto asking = self->_hooks.historyDialog(view);
        confirmed = co_await std::move(asking);
    } else {
        auto asking = showHistoryDialog(self->_context, view);
        confirmed = co_await std::move(asking);
    }
    // Confirming counts only when there is a change to undo, whatever the dialog or the hook
    // answered.
    if (!confirmed || !change || !self)
        co_return;
    const QString reviewId = platform::fields::textForm(platform::fields::member(*change, "review_id"));
    auto undoing =
        guarded(self, id, [recommendation, reviewId](QPointer<VisibilityRecommendationsSection> s) {
            // The inner coroutine gets its values as parameters because these are copied into its
            // frame. Captures would belong to the temporary lambda, which is gone while the
            // coroutine still waits.
            return [](QPointer<VisibilityRecommendationsSection> section, Json given,
                      QString review) -> QCoro::Task<void> {
                const RecommendationActions undoActions{section->session(), section->_tenant,
                                                        section->_siteId};
                auto sending = undoActions.undo(given, review);
                co_await std::move(sending);
                if (!section)
                    co_return;
                const QString undoneId = recommendationIdText(given);
                // Takes off the marks that runFix() set, so the card follows the report's status
                // again. This happens after the service accepted the undo; when the request
                // throws, the marks stay.
                section->_fixedAt.remove(undoneId);
                section->_keptOpen.remove(undoneId);
                section->_undoable.remove(undoneId);
                section->touch();
                emit section->recommendationFixed(undoneId, false);
                if (section->_hooks.fixedChanged)
                    section->_hooks.fixedChanged(undoneId, false);
                section->askReload();
            }(s, recommendation, reviewId);
        });
    // A failed undo leaves its message in _error, and the outer guarded() keeps it because it
    // writes an error only for a failure of its own.
    co_await std::move(undoing);
}

// Finds the one change that can be offered for undoing: the first "apply" entry in the order
// given. Later ones are not tried. With undo 7, apply 7 and apply 5 in the list, apply 7 is found
// and already undone, so the result is empty and 5 is not offered.
std::optional<Json> VisibilityRecommendationsSection::undoableChange(const std::vector<Json>& history) {
    const auto firstApply = std::find_if(history.begin(), history.end(), [](const Json& entry) {
        return entry.value("action", Json()) == Json("apply");
    });
    // "can_undo" must be the boolean true; a missing field reads as null and offers no undo.
    if (firstApply == history.end() || firstApply->value("can_undo", Json()) != Json(true))
        return std::nullopt;
    const Json reviewId = firstApply->value("review_id", Json());
    for (const Json& entry : history) {
        if (entry.value("action", Json()) == Json("undo") && entry.value("review_id", Json()) == reviewId)
            return std::nullopt;
    }
    return *firstApply;
}

// Turns the raw entries into finished texts for the dialog. It uses the same undoableChange() as
// runHistory(), so the confirm button and the change that gets undone agree.
VisibilityHistoryView VisibilityRecommendationsSection::historyView(const AppLocalizations& wording,
                                                                    const std::vector<Json>& history,
                                                                    const Json& menuItems) {
    const std::optional<Json> change = undoableChange(history);
    VisibilityHistoryView view;
    view.undoable = change.has_value();
    view.title = wording.word(QLatin1String(change ? "visRecUndoTitle" : "visRecHistoryTitle"));
    view.closeLabel = wording.word(QStringLiteral("visRecClose"));
    if (change)
        view.confirmLabel = wording.word(QStringLiteral("visRecConfirmUndo"));
    if (history.empty())
        view.emptyText = wording.word(QStringLiteral("visRecNoHistory"));
    const QString separator =
        QLatin1Char(' ') + listSeparator(sectionViewWording(wording)) + QLatin1Char(' ');
    // Null or missing data becomes an empty object, so an entry such as a dismissal without data
    // shows its heading and no change rows.
    const auto objectOf = [](const Json& entry, const char* key) {
        const Json& found = platform::fields::member(entry, key);
        return found.is_object() ? found : Json::object();
    };
    for (const Json& entry : history) {
        const Json action = entry.value("action", Json());
        // An action other than the three named here gets the "reopen" heading.
        const char* heading = action == Json("apply")     ? "visRecEntryApply"
                              : action == Json("undo")    ? "visRecEntryUndo"
                              : action == Json("dismiss") ? "visRecEntryDismiss"
                                                          : "visRecEntryReopen";
        VisibilityHistoryView::Entry shown;
        shown.heading = wording.word(QLatin1String(heading)) + separator +
                        visibilityDateText(wording, platform::fields::member(entry, "created_at"));
        // Both objects are held in locals because the loop's items() refers to the object it was
        // called on, which must outlive the loop.
        const Json before = objectOf(entry, "before_data");
        const Json changed = objectOf(entry, "after_data");
        // The rows follow the keys of the data after the change, so a key found only in the
        // earlier data gets no row.
        for (const auto& [key, after] : changed.items()) {
            const auto was = before.find(key);
            // A field that was not there before is given to valueText() as null. With an empty
            // before and a "phone" after, the row sets the text for null against the new number.
            const QString beforeText =
                VisibilityFixCopy::valueText(wording, was == before.end() ? Json() : *was);
            shown.changes.append(QVariantMap{
                {QStringLiteral("label"),
                 VisibilityFixCopy::fieldLabel(wording, QString::fromStdString(key), menuItems)},
                {QStringLiteral("before"),
                 wording.text(QStringLiteral("before"), {{QStringLiteral("x"), beforeText}})},
                {QStringLiteral("after"),
                 wording.text(QStringLiteral("after"),
                              {{QStringLiteral("x"), VisibilityFixCopy::valueText(wording, after)}})}});
        }
        view.entries.push_back(std::move(shown));
    }
    if (change) {
        // The undo lines come from the earlier data instead, since those are the values that
        // return. The labels are in lower case because they stand inside a sentence.
        const Json restored = objectOf(*change, "before_data");
        for (const auto& [key, value] : restored.items()) {
            const QString label =
                VisibilityFixCopy::fieldLabel(wording, QString::fromStdString(key), menuItems).toLower();
            view.undoLines.append(
                wording.text(QStringLiteral("valueGoesBackTo"),
                             {{QStringLiteral("x"), label},
                              {QStringLiteral("y"), VisibilityFixCopy::valueText(wording, value)}}));
        }
        view.keptNote = wording.word(QStringLiteral("visRecKeptNote"));
    }
    return view;
}

} // namespace brenvik

#include "moc_visibility_recommendations_section.cpp"
