/*
 * Shows a workspace's reviews, its own market ones followed by Google's, and runs the replies,
 * suggested replies and deletions on them. A press goes through a guard that finds the review by
 * id, then a coroutine that asks the person, calls the service and reloads the list, so the cards
 * show what the service holds. Each coroutine may outlive the page, the pressed item or the
 * workspace, so it checks them again after waiting. rebuild turns the state into the view's map.
 */
#include "brenvik_app/src/cloud/pages/reviews/business_reviews_page.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/pages/reviews/google_reply_approval.h"
#include "brenvik_app/src/cloud/pages/reviews/reviews_requests.h"
#include "brenvik_app/src/cloud/pages/reviews/reviews_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/cloud_app_texts.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_environment/api_exception.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/json/json_fields.h"

#include "platform/async/start_guarded.h"

#include <algorithm>

namespace brenvik {

namespace {
// Named apart: the files of this library share translation units.
namespace reviews_page_parts {

// Counts a flow as running for as long as it lives, while the page does.
class Running {
public:
    // The count is a reference to a member of the page, so it is valid only while the page lives.
    Running(QPointer<BusinessReviewsPageState> page, int& count)
        : _page(std::move(page))
        , _count(count) {
        ++_count;
    }
    // A copy would count down twice for one count up.
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    ~Running() {
        // A coroutine can end after the page was destroyed, and the referenced count is gone with
        // it.
        if (_page)
            --_count;
    }

private:
    QPointer<BusinessReviewsPageState> _page;
    int& _count;
};

// The item is held weakly because it may be destroyed while a flow waits; the message is then
// dropped.
void snackAt(const QPointer<QQuickItem>& context, const QString& text) {
    if (context)
        harlune::ui::showSnack(context, text);
}

} // namespace reviews_page_parts
} // namespace

using namespace reviews_page_parts;
using reviews_texts::word;

BusinessReviewsPageState::BusinessReviewsPageState(QObject* parent)
    : SessionView(parent) {
    connect(this, &SessionView::changed, this, [this] { rebuild(); });
}

QVariantMap BusinessReviewsPageState::words() const {
    return reviews_texts::words(wording());
}

QString BusinessReviewsPageState::tenant() const {
    const CloudSession* on = session();
    return on && on->workspace() ? on->workspace()->id : QString();
}

void BusinessReviewsPageState::sessionSet() {
    sessionMoved();
}

// Without a workspace nothing changes here: the last reviews stay and no load starts. The same
// workspace again is ignored too, so a session event that does not change it costs no request.
void BusinessReviewsPageState::sessionMoved() {
    const QString now = tenant();
    if (now.isEmpty() || (_started && now == _tenant))
        return;
    if (_started) {
        // Another workspace: its own reviews, from the start.
        _reviews.reset();
        _error.reset();
        // Ids being drafted belong to the earlier workspace; left in, they would hold back a
        // suggestion for as long as that draft ran.
        _googleNotice.reset();
        _draftingIds.clear();
    }
    _started = true;
    _tenant = now;
    // Shows the cleared page at once, before the load has anything to answer.
    rebuild();
    reload();
}

void BusinessReviewsPageState::reload() {
    platform::startGuarded(this, _load());
}

// Returns a copy, so a flow can keep its review across waits even though a reload replaces the
// whole list.
std::optional<BusinessReview> BusinessReviewsPageState::find(const QString& id) const {
    if (!_reviews)
        return std::nullopt;
    for (const BusinessReview& review : *_reviews) {
        if (review.id == id)
            return review;
    }
    return std::nullopt;
}

QString BusinessReviewsPageState::failureText(const std::exception_ptr& failure,
                                              const QString& fallback) const {
    return apiErrorText(failure, fallback);
}

// Asks for the two sources one after the other, and they fail differently. Without the market
// reviews there is only an error text. Without Google's, the market reviews are still shown, with
// a notice beside them.
QCoro::Task<void> BusinessReviewsPageState::_load() {
    const QPointer<BusinessReviewsPageState> self(this);
    CloudSession* on = session();
    const QString tenantId = tenant();
    if (!on || tenantId.isEmpty())
        co_return;
    // Each load takes the next number, and only the latest may show its result. If load 1 answers
    // after load 2 has started, 1 no longer equals _loadRun and its answer is dropped.
    const int run = ++_loadRun;
    ++_loadsInFlight;
    rebuild();
    std::optional<std::vector<BusinessReview>> own;
    std::vector<BusinessReview> google;
    bool googleFailed = false;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::vector<BusinessReview>> asking = marketReviews(on->api(), tenantId);
        own = co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    // Google is asked only once the market reviews have arrived. The session is read again because
    // it may have changed during the first wait, so the earlier pointer is not used.
    if (own && self && session()) {
        try {
            QCoro::Task<std::vector<BusinessReview>> asking = googleReviews(session()->api(), tenantId);
            google = co_await std::move(asking);
        } catch (...) {
            googleFailed = true;
        }
    }
    if (!self)
        co_return;
    // Every load that ends while the page lives counts down here, before the stale check, so that
    // dropped ones do not stay counted.
    --_loadsInFlight;
    // A later load or another workspace decides what is shown.
    if (run != _loadRun || tenant() != tenantId) {
        // The workspace is compared as well as the number, since losing it does not start a new
        // load and so leaves _loadRun unchanged.
        rebuild();
        co_return;
    }
    if (!own) {
        // The reviews already loaded are kept, so after a failed reload the view has both the
        // error and the earlier cards.
        _error = failureText(failure, word(wording(), QStringLiteral("loadFailed")));
        rebuild();
        co_return;
    }
    if (googleFailed) {
        _googleNotice = word(wording(), QStringLiteral("googleNotice"));
    } else {
        // A load that reaches Google clears the notice left by an earlier one that did not.
        _googleNotice.reset();
        own->insert(own->end(), google.begin(), google.end());
    }
    _reviews = std::move(own);
    _error.reset();
    rebuild();
}

void BusinessReviewsPageState::reply(const QString& id, QQuickItem* context) {
    const std::optional<BusinessReview> review = find(id);
    // A market review can be answered once, while a Google reply may be opened again and changed.
    // The same rule decides replyShown in cardOf, so the two must change together.
    if (!review || !review->replyEnabled || (review->reply && !review->fromGoogle()))
        return;
    platform::startGuarded(this, _replyToReview(*review, context));
}

// Takes the review by value, because the list it came from may be replaced while the person is
// typing.
QCoro::Task<void> BusinessReviewsPageState::_replyToReview(BusinessReview review,
                                                           QPointer<QQuickItem> context) {
    const QPointer<BusinessReviewsPageState> self(this);
    const Running running(self, _actions);
    const QString w = wording();
    std::optional<QString> given;
    // An existing Google reply is opened for editing with its present text; otherwise the person
    // starts from an empty question that names the author, or "a customer" when there is no name.
    if (review.fromGoogle() && review.reply) {
        QCoro::Task<std::optional<QString>> approving =
            showGoogleReplyApproval(context, *review.reply, false, true);
        given = co_await std::move(approving);
    } else {
        const QString name = review.author.isEmpty() ? word(w, QStringLiteral("aCustomer")) : review.author;
        QCoro::Task<std::optional<QString>> asking =
            askText(context, word(w, QStringLiteral("replyHint")), 500, word(w, QStringLiteral("postReply")),
                    word(w, QStringLiteral("replyTo")) + name, QStringLiteral("review-answer"),
                    QStringLiteral("review-answer-send"));
        given = co_await std::move(asking);
    }
    // No value means the person closed the dialog without an answer, which ends the flow without a
    // message.
    if (!self || !given)
        co_return;
    // The trimmed text decides whether there is anything to send and is what a market review gets.
    // Google gets the text as given, so a reply typed with a blank line at its end keeps it there.
    const QString trimmed = platform::fields::trimmed(*given);
    CloudSession* on = session();
    const QString tenantId = tenant();
    if (trimmed.isEmpty() || !on || tenantId.isEmpty())
        co_return;
    std::exception_ptr failure;
    try {
        if (review.fromGoogle()) {
            // Posted exactly as approved or typed.
            QCoro::Task<void> posting = putGoogleReply(on->api(), tenantId, review.id, *given);
            co_await std::move(posting);
        } else {
            QCoro::Task<BusinessReview> posting =
                replyToMarketReview(on->api(), tenantId, review.id, trimmed);
            co_await std::move(posting);
        }
    } catch (...) {
        // Kept for later, because the page must first be known to exist before its state is used
        // to word the failure.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        snackAt(context, failureText(failure, word(w, QStringLiteral("loadFailed"))));
        co_return;
    }
    // A reply to a hidden market review is stored, but it gets its own message in place of the one
    // that says it is on the review.
    const char* done = review.fromGoogle() ? "sentToGoogle" : (review.hidden ? "savedHidden" : "onTheReview");
    snackAt(context, word(w, QString::fromLatin1(done)));
    reload();
}

void BusinessReviewsPageState::suggest(const QString& id, QQuickItem* context) {
    const std::optional<BusinessReview> review = find(id);
    // Suggestions are for Google reviews that have no reply yet, the same condition as draftShown
    // in cardOf.
    if (!review || !review->fromGoogle() || !review->replyEnabled || review->reply)
        return;
    platform::startGuarded(this, _suggestReply(*review, context));
}

QCoro::Task<void> BusinessReviewsPageState::_suggestReply(BusinessReview review,
                                                          QPointer<QQuickItem> context) {
    // One suggestion per review at a time: a second press while it is written does nothing.
    if (_draftingIds.contains(review.id))
        co_return;
    const QPointer<BusinessReviewsPageState> self(this);
    const Running running(self, _actions);
    const QString w = wording();
    // Nothing waits between the check above and this insert, so two quick presses cannot both
    // pass.
    _draftingIds.insert(review.id);
    rebuild();
    CloudSession* on = session();
    const QString tenantId = tenant();
    std::optional<QString> draft;
    std::exception_ptr failure;
    // The missing session is thrown as an ApiException inside the try so that it takes the same
    // path as a failed request: the id is removed from the drafting set and the message is shown.
    try {
        if (!on || tenantId.isEmpty())
            throw ApiException(0, QStringLiteral("client_error"), word(w, QStringLiteral("suggestFailed")));
        QCoro::Task<QString> writing = draftGoogleReply(on->api(), tenantId, review.id);
        draft = co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Removed on success and on failure alike, and before the approval opens, so the card stops
    // saying that it is writing while the person reads the draft.
    _draftingIds.remove(review.id);
    rebuild();
    if (failure) {
        snackAt(context, failureText(failure, word(w, QStringLiteral("suggestFailed"))));
        co_return;
    }
    // The draft is set here, since each way of not getting one has left a failure and returned
    // above. Nothing is posted until the person approves the text.
    QCoro::Task<std::optional<QString>> approving = showGoogleReplyApproval(context, *draft, true, false);
    const std::optional<QString> approved = co_await std::move(approving);
    // The draft was written for one workspace, so the approved text is dropped if another has
    // become current while the dialog was open. Text that is blank once trimmed is dropped too,
    // but what is posted is the untrimmed text.
    if (!self || !approved || platform::fields::trimmed(*approved).isEmpty() || !session() ||
        tenant() != tenantId)
        co_return;
    try {
        QCoro::Task<void> posting = putGoogleReply(session()->api(), tenantId, review.id, *approved);
        co_await std::move(posting);
    } catch (...) {
        // Still empty from the first request when it gets here, so it can be used again for the
        // posting.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        snackAt(context, failureText(failure, word(w, QStringLiteral("suggestFailed"))));
        co_return;
    }
    snackAt(context, word(w, QStringLiteral("sentToGoogle")));
    reload();
}

void BusinessReviewsPageState::deleteReply(const QString& id, QQuickItem* context) {
    const std::optional<BusinessReview> review = find(id);
    // Only Google replies can be deleted here, and only when there is one; deleteShown in cardOf
    // follows the same condition.
    if (!review || !review->fromGoogle() || !review->replyEnabled || !review->reply)
        return;
    platform::startGuarded(this, _deleteGoogleReply(*review, context));
}

QCoro::Task<void> BusinessReviewsPageState::_deleteGoogleReply(BusinessReview review,
                                                               QPointer<QQuickItem> context) {
    const QPointer<BusinessReviewsPageState> self(this);
    const Running running(self, _actions);
    const QString w = wording();
    ConfirmOptions options;
    options.no = word(w, QStringLiteral("cancel"));
    options.yesKey = QStringLiteral("delete-reply-yes");
    QCoro::Task<bool> asking =
        askConfirm(context, word(w, QStringLiteral("deleteBody")), word(w, QStringLiteral("deleteTitle")),
                   word(w, QStringLiteral("deleteReply")), options);
    const bool yes = co_await std::move(asking);
    // Session and workspace are read only if the page still exists. When it does not, both are
    // empty, and the one check below ends the flow for a destroyed page and for a "no" alike.
    CloudSession* on = self ? session() : nullptr;
    const QString tenantId = self ? tenant() : QString();
    if (!yes || !on || tenantId.isEmpty())
        co_return;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> deleting = deleteGoogleReply(on->api(), tenantId, review.id);
        co_await std::move(deleting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        snackAt(context, failureText(failure, word(w, QStringLiteral("deleteFailed"))));
        co_return;
    }
    snackAt(context, word(w, QStringLiteral("deleted")));
    reload();
}

// ---- What the view shows.

void BusinessReviewsPageState::rebuild() {
    // Any state change may call this freely: an unchanged map sends no signal, so the view is not
    // refreshed for nothing.
    QVariantMap next = buildView();
    if (next == _view)
        return;
    _view = std::move(next);
    emit viewChanged();
}

QVariantMap BusinessReviewsPageState::buildView() const {
    const QString& w = wording();
    // The skeleton stands only until the first answer, good or bad. An empty list is an answer, so
    // it shows the empty state instead.
    QVariantMap shown{{QStringLiteral("error"), _error.value_or(QString())},
                      {QStringLiteral("googleNotice"), _googleNotice.value_or(QString())},
                      {QStringLiteral("skeleton"), !_reviews && !_error},
                      {QStringLiteral("empty"), _reviews && _reviews->empty()}};
    QVariantList cards;
    if (_reviews) {
        const reviews_texts::Summary summary = reviews_texts::summaryOf(*_reviews);
        // Without an average the summary is off, and the average and count keys are left out of
        // the map altogether.
        shown.insert(QStringLiteral("summary"), summary.average.has_value());
        if (summary.average) {
            shown.insert(QStringLiteral("average"), reviews_texts::averageText(w, *summary.average));
            shown.insert(QStringLiteral("count"), reviews_texts::countText(w, summary));
        }
        for (const BusinessReview& review : *_reviews)
            cards.append(cardOf(review));
    }
    shown.insert(QStringLiteral("cards"), cards);
    return shown;
}

// Decides which actions a card offers. With replies enabled, a Google review without a reply
// offers reply and suggest, and one with a reply offers its status, edit and delete. A market
// review offers reply only until it has one. These conditions mirror the guards in reply, suggest
// and deleteReply.
QVariantMap BusinessReviewsPageState::cardOf(const BusinessReview& review) const {
    const QString& w = wording();
    const bool google = review.fromGoogle();
    const bool replied = review.reply.has_value();
    QString low;
    // Two stars or fewer count as low, so 2 gets the hint and 3 does not. A hidden review gets its
    // hidden text instead, never both.
    if (review.stars <= 2 && !review.hidden)
        low = word(w, google ? QStringLiteral("lowGoogle") : QStringLiteral("lowBrenvik"));
    QString hiddenText;
    if (review.hidden)
        hiddenText = word(w, replied ? QStringLiteral("hiddenReplied") : QStringLiteral("hiddenNoReply"));
    // Only a path on the API's own address is loaded.
    QString photo;
    // The second test is needed because a double slash also begins with a slash, yet as a relative
    // address it names another host. A path like /photos/a.jpg passes, while a full address or one
    // starting with two slashes leaves the photo empty.
    if (review.photo && review.photo->startsWith(u'/') && !review.photo->startsWith(QStringLiteral("//")) &&
        session())
        photo = session()->api()._uri(*review.photo, std::nullopt).toString();
    const bool drafting = _draftingIds.contains(review.id);
    // Stars are held to 0 to 5 for drawing, so 7 would show as 5, while the low hint above uses
    // the number as it came. Reported is left off a hidden review, whose own text takes its place.
    QVariantMap card{
        {QStringLiteral("id"), review.id},
        {QStringLiteral("author"),
         review.author.isEmpty() ? word(w, QStringLiteral("aCustomer")) : review.author},
        {QStringLiteral("google"), google},
        {QStringLiteral("source"),
         google
             ? word(w, QStringLiteral("google"))
             : cloud_app_texts::productName(persianWording(w) ? QStringLiteral("fa") : QStringLiteral("en"))},
        {QStringLiteral("menu"), !google},
        {QStringLiteral("low"), low},
        {QStringLiteral("stars"), int(std::clamp<qint64>(review.stars, 0, 5))},
        {QStringLiteral("meta"), reviews_texts::placeAndDate(w, review)},
        {QStringLiteral("text"), review.text},
        {QStringLiteral("dishes"), reviews_texts::dishesText(w, review)},
        {QStringLiteral("photo"), photo},
        {QStringLiteral("reported"), !review.hidden && review.reported},
        {QStringLiteral("hiddenText"), hiddenText},
        {QStringLiteral("reply"), review.reply.value_or(QString())},
        {QStringLiteral("replied"), replied},
        {QStringLiteral("pillShown"), google && review.replyEnabled && replied},
        {QStringLiteral("pill"), reviews_texts::replyStatusPill(w, review.replyStatus)},
        {QStringLiteral("replyShown"), review.replyEnabled && (!replied || google)},
        {QStringLiteral("replyLabel"), reviews_texts::replyLabel(w, review)},
        {QStringLiteral("draftShown"), google && review.replyEnabled && !replied},
        {QStringLiteral("drafting"), drafting},
        {QStringLiteral("draftLabel"),
         word(w, drafting ? QStringLiteral("writing") : QStringLiteral("suggest"))},
        {QStringLiteral("deleteShown"), google && review.replyEnabled && replied},
    };
    return card;
}

} // namespace brenvik

#include "moc_business_reviews_page.cpp"
