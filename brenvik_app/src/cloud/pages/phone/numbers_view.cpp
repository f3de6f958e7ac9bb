// What the numbers page shows, built from its state in its wording: one map the view binds to.

#include "brenvik_app/src/cloud/pages/phone/number_requests.h"
#include "brenvik_app/src/cloud/pages/phone/numbers_page.h"
#include "brenvik_app/src/cloud/pages/phone/numbers_texts.h"
#include "brenvik_app/src/cloud/session.h"

namespace brenvik {

namespace {

namespace numberWords = numbers_texts;

// Plain joining, not a "%1" pattern, so a percent sign inside an id or number stays as it is:
// "number-" and "n7" give "number-n7". The prefixes keep the keys of one number's row, card and
// details apart.
QString keyText(const QString& name, const QString& value) {
    return name + value;
}

} // namespace

// Builds one number's row in three steps: what its state says (line and chip), what its move says
// (moving line, details or stopped note), and which actions it offers. The id decides much of it:
// a number without one still gets a title and a status line, but no move is looked up for it and
// none of the actions is offered.
QVariantMap NumbersPageState::numberRow(const PhoneNumber& number, int index, bool last) const {
    const QString& w = wording();
    const bool withId = number.hasId();
    const bool manageIt = manage() && withId;
    // Without an id the iterator is set to cend() directly, so such a number counts as having no
    // move. The iterator may be dereferenced only behind hasHandover, or behind open, which
    // includes that test.
    const auto handover = withId ? _handovers.constFind(number.id) : _handovers.cend();
    const bool hasHandover = handover != _handovers.cend();
    const bool open = hasHandover && handoverOpen(*handover);
    // The first match wins: a reported error hides everything else, then come the own-account line
    // and the payment line, and only what is left gets a renewal text. An own number in status
    // "payment" therefore reads as an own number.
    QString statusLine;
    if (number.error)
        statusLine = *number.error;
    else if (number.isOwn())
        statusLine = numberWords::word(w, QStringLiteral("ownLine"));
    else if (number.status == u"payment")
        statusLine = numberWords::word(w, QStringLiteral("paymentLine"));
    else
        statusLine = numberWords::renewalText(w, number, now());
    // An open move takes precedence over the number's own status: a number in status "active" that
    // is being moved shows the amber moving chip with no lamp.
    const numberWords::StatusChip chip =
        open ? numberWords::StatusChip{numberWords::word(w, QStringLiteral("pill.moving")),
                                       QStringLiteral("amber"), QString()}
             : numberWords::statusChip(w, number.status);
    // The key uses the id where there is one, so it stays with the number when the list is
    // reordered. Without an id it falls back to the position: index 3 gives "number-row-3".
    QVariantMap row{
        {QStringLiteral("key"),
         withId ? keyText(QStringLiteral("number-"), number.id) : QStringLiteral("number-row-%1").arg(index)},
        {QStringLiteral("id"), withId ? number.id : QString()},
        {QStringLiteral("title"), numberWords::prettyNumber(number.number)},
        {QStringLiteral("own"), number.isOwn()},
        {QStringLiteral("statusLine"), statusLine},
        {QStringLiteral("chip"), chip.text},
        {QStringLiteral("tone"), chip.tone},
        {QStringLiteral("lamp"), chip.lamp},
        {QStringLiteral("last"), last},
        // Who answers: also in compact form, never for a number the page cannot name to the service.
        {QStringLiteral("answer"), withId && number.runtime_line_id.has_value() &&
                                       number.status == u"active" && can(QStringLiteral("numbers"))},
        {QStringLiteral("answerMode"), number.answer_mode},
        {QStringLiteral("usage"), withId},
    };
    // At most one of these three is filled. An open move gives the short line in compact form and
    // the full details otherwise; a cancelled one gives the stopped text, and only outside compact
    // form. All three are inserted below even when empty, so the view finds the same keys in every
    // row.
    QString movingLine;
    QVariantMap details;
    QString stopped;
    if (open && _compact) {
        movingLine = numberWords::word(w, handover->how == u"port" ? QStringLiteral("movingPort")
                                                                   : QStringLiteral("movingTwilio"));
    } else if (open) {
        // Without a session or a workspace the business name is passed as an empty text, and the
        // details are still built.
        const CloudSession* on = session();
        const numberWords::MoveDetails move = numberWords::moveDetails(
            w, *handover, number.number, on && on->workspace() ? on->workspace()->name : QString());
        details = QVariantMap{
            {QStringLiteral("key"), keyText(QStringLiteral("move-details-"), number.number)},
            {QStringLiteral("accountKey"), keyText(QStringLiteral("port-account-"), number.number)},
            {QStringLiteral("sentence"), move.sentence},
            {QStringLiteral("rows"), move.rows},
            {QStringLiteral("note"), move.note}};
    } else if (hasHandover && handover->status == u"cancelled" && handover->note &&
               !handover->note->startsWith(QStringLiteral("Withdrawn")) && !_compact) {
        // Reached only for a cancelled move that has a note which does not begin with "Withdrawn".
        // A note "Account closed" is shown inside the stopped text; "Withdrawn by the owner"
        // leaves the row without one.
        stopped = numberWords::fill(w, QStringLiteral("stopped"), *handover->note);
    }
    row.insert(QStringLiteral("movingLine"), movingLine);
    row.insert(QStringLiteral("details"), details);
    row.insert(QStringLiteral("stopped"), stopped);
    // Starting a move needs the right to manage, an id, no open move, mode "platform" and status
    // "active". Withdraw and release below ask less and exclude each other through open: during a
    // move the row offers withdraw, otherwise release, whatever the number's mode or status.
    const bool movable = manageIt && !open && number.mode == u"platform" && number.status == u"active";
    row.insert(QStringLiteral("withdraw"), manageIt && open);
    row.insert(QStringLiteral("move"), movable);
    // Only the row whose id is in _moving changes its label, while moveEnabled goes false on every
    // row as long as _moving holds anything. With _moving at "n7", row "n7" reads as asking, row
    // "n8" keeps its usual label, and neither can be pressed. The release label and button follow
    // the same pattern with _releasing.
    row.insert(QStringLiteral("moveLabel"),
               numberWords::word(w, _moving == number.id && withId ? QStringLiteral("asking")
                                                                   : QStringLiteral("takeElsewhere")));
    row.insert(QStringLiteral("moveEnabled"), !_moving.has_value());
    row.insert(QStringLiteral("release"), manageIt && !open);
    row.insert(QStringLiteral("releaseLabel"),
               numberWords::word(w, _releasing == number.id && withId ? QStringLiteral("releasing")
                                                                      : QStringLiteral("release")));
    row.insert(QStringLiteral("releaseEnabled"), !_releasing.has_value());
    return row;
}

// One card for each entry of _kept, in its order. The claim buttons share _claiming, so a claim
// under way for one number disables the button on all cards.
QVariantList NumbersPageState::keptCards() const {
    const QString& w = wording();
    QVariantList cards;
    for (const KeptNumber& kept : _kept) {
        const QString date = numberWords::numberDate(w, kept.keepUntil);
        cards << QVariantMap{
            {QStringLiteral("key"), keyText(QStringLiteral("number-kept-"), kept.id)},
            {QStringLiteral("claimKey"), keyText(QStringLiteral("number-kept-claim-"), kept.id)},
            {QStringLiteral("id"), kept.id},
            {QStringLiteral("title"),
             numberWords::fill(w, QStringLiteral("keptTitle"), numberWords::displayNumber(w, kept.number))},
            {QStringLiteral("text"), numberWords::fill(w, QStringLiteral("keptText"), date)},
            {QStringLiteral("claim"), numberWords::word(w, QStringLiteral("keptClaim"))},
            {QStringLiteral("claimEnabled"), !_claiming.has_value()},
        };
    }
    return cards;
}

// The labels and flags of the own Twilio section. The account fields' contents are not put into
// this map. Comparing _available with false hides the section only on a definite no, and the right
// to manage is needed as well. Each of the three requests disables just its own button.
QVariantMap NumbersPageState::twilioSection() const {
    const QString& w = wording();
    return QVariantMap{
        {QStringLiteral("shown"), manage() && _available != false},
        {QStringLiteral("open"), _twilioOpen},
        {QStringLiteral("title"), numberWords::word(w, QStringLiteral("twilioTitle"))},
        {QStringLiteral("openLabel"), numberWords::word(w, QStringLiteral("twilioOpen"))},
        {QStringLiteral("note"), numberWords::word(w, QStringLiteral("twilioNote"))},
        {QStringLiteral("sidLabel"), numberWords::word(w, QStringLiteral("sidLabel"))},
        {QStringLiteral("tokenLabel"), numberWords::word(w, QStringLiteral("tokenLabel"))},
        {QStringLiteral("connectLabel"),
         numberWords::word(w, _connecting ? QStringLiteral("connecting") : QStringLiteral("connect"))},
        {QStringLiteral("connectEnabled"), !_connecting},
        {QStringLiteral("numberLabel"), numberWords::word(w, QStringLiteral("ownNumberLabel"))},
        {QStringLiteral("addLabel"), numberWords::word(w, QStringLiteral("addNumber"))},
        {QStringLiteral("addEnabled"), !_adding},
        {QStringLiteral("disconnectLabel"), numberWords::word(w, QStringLiteral("disconnect"))},
        {QStringLiteral("disconnectEnabled"), !_disconnecting},
    };
}

// The dialog is open as long as _moveFor names a number that numberOf finds. If it finds none, the
// map holds "open" alone, so the view must read that before any other key.
QVariantMap NumbersPageState::moveDialog() const {
    const QString& w = wording();
    // Points to a number the page holds; it is used only while this map is built and is not kept.
    const PhoneNumber* number = _moveFor ? numberOf(*_moveFor) : nullptr;
    if (!number)
        return QVariantMap{{QStringLiteral("open"), false}};
    return QVariantMap{
        {QStringLiteral("open"), true},
        {QStringLiteral("title"), numberWords::word(w, QStringLiteral("moveTitle"))},
        {QStringLiteral("lead"),
         numberWords::fill(w, QStringLiteral("moveLead"), numberWords::displayNumber(w, number->number))},
        {QStringLiteral("how"), _moveHow},
        {QStringLiteral("port"), numberWords::word(w, QStringLiteral("how.port"))},
        {QStringLiteral("portSub"), numberWords::word(w, QStringLiteral("how.portSub"))},
        {QStringLiteral("twilio"), numberWords::word(w, QStringLiteral("how.twilio"))},
        {QStringLiteral("twilioSub"), numberWords::word(w, QStringLiteral("how.twilioSub"))},
        {QStringLiteral("sidLabel"), numberWords::word(w, QStringLiteral("moveSid"))},
        {QStringLiteral("sidHint"), numberWords::word(w, QStringLiteral("moveSidHint"))},
        {QStringLiteral("error"), _moveError.value_or(QString())},
        {QStringLiteral("note"), numberWords::word(w, QStringLiteral("moveNote"))},
        {QStringLiteral("cancel"), numberWords::word(w, QStringLiteral("cancel"))},
        {QStringLiteral("go"), numberWords::word(w, QStringLiteral("continue"))},
    };
}

// Needs both the number and its handover: losing either one closes the dialog. The sentence, rows
// and note come from the same moveDetails call as the row's details, so a change there shows in
// both places.
QVariantMap NumbersPageState::portDialog() const {
    const QString& w = wording();
    const PhoneNumber* number = _portFor ? numberOf(*_portFor) : nullptr;
    // _portFor is tested before it is dereferenced, and an unset one gives cend(), which the next
    // test treats as no handover.
    const auto handover = _portFor ? _handovers.constFind(*_portFor) : _handovers.cend();
    if (!number || handover == _handovers.cend())
        return QVariantMap{{QStringLiteral("open"), false}};
    const CloudSession* on = session();
    const numberWords::MoveDetails move = numberWords::moveDetails(
        w, *handover, number->number, on && on->workspace() ? on->workspace()->name : QString());
    return QVariantMap{
        {QStringLiteral("open"), true},
        {QStringLiteral("title"),
         numberWords::fill(w, QStringLiteral("portTitle"), numberWords::displayNumber(w, number->number))},
        {QStringLiteral("sentence"), move.sentence},
        {QStringLiteral("rows"), move.rows},
        {QStringLiteral("note"), move.note},
        {QStringLiteral("accountKey"), keyText(QStringLiteral("port-account-"), number->number)},
        {QStringLiteral("done"), numberWords::word(w, QStringLiteral("done"))},
    };
}

// Puts the whole page into one map: fixed labels and dialogs first, then the list, which is added
// only once it is loaded. Exactly one of "skeleton", "failed" and "loaded" is true: no numbers and
// no error, an error, or numbers without an error. The view has to check "loaded" before reading
// the rows or the keys after them.
QVariantMap NumbersPageState::buildView() const {
    const QString& w = wording();
    const bool firstLoad = !_numbers && !_loadError;
    const bool manageAll = manage();
    const bool unavailable = _available == false;
    QVariantMap view{
        {QStringLiteral("compact"), _compact},
        {QStringLiteral("head"), numberWords::word(w, QStringLiteral("head"))},
        {QStringLiteral("subtitle"), numberWords::word(w, QStringLiteral("subtitle"))},
        {QStringLiteral("refreshLabel"), numberWords::word(w, QStringLiteral("refresh"))},
        {QStringLiteral("loadingLabel"), numberWords::word(w, QStringLiteral("loading"))},
        {QStringLiteral("skeleton"), firstLoad},
        {QStringLiteral("failed"), _loadError.has_value()},
        {QStringLiteral("failTitle"), numberWords::word(w, QStringLiteral("loadFailed"))},
        {QStringLiteral("failText"), _loadError.value_or(QString())},
        {QStringLiteral("tryAgain"), numberWords::word(w, QStringLiteral("tryAgain"))},
        {QStringLiteral("sectionTitle"), numberWords::word(w, _numbers ? QStringLiteral("yourBrenvikNumbers")
                                                                       : QStringLiteral("yourNumbers"))},
        {QStringLiteral("onlyManagers"), !_compact && !can(QStringLiteral("numbers"))
                                             ? numberWords::word(w, QStringLiteral("onlyManagers"))
                                             : QString()},
        {QStringLiteral("twilio"),
         _compact ? QVariantMap{{QStringLiteral("shown"), false}} : twilioSection()},
        {QStringLiteral("move"), moveDialog()},
        {QStringLiteral("port"), portDialog()},
    };
    // As with the dialogs above, an id that no longer matches a number turns "open" false, here
    // with the other keys present but empty.
    const PhoneNumber* messages = _messagesFor ? numberOf(*_messagesFor) : nullptr;
    view.insert(QStringLiteral("messages"),
                QVariantMap{{QStringLiteral("open"), messages != nullptr},
                            {QStringLiteral("numberId"), messages ? messages->id : QString()},
                            {QStringLiteral("title"),
                             messages ? numberWords::prettyNumber(messages->number) : QString()}});
    view.insert(QStringLiteral("usageLabel"), numberWords::word(w, QStringLiteral("usage")));
    view.insert(QStringLiteral("withdrawLabel"), numberWords::word(w, QStringLiteral("withdraw")));
    view.insert(QStringLiteral("whoAnswers"), numberWords::word(w, QStringLiteral("whoAnswers")));
    view.insert(QStringLiteral("answerModes"), numberWords::answerModes(w));
    // An error wins over numbers from an earlier load: _numbers may still be set, but the map then
    // carries the failure text and no rows.
    const bool loaded = _numbers.has_value() && !_loadError;
    view.insert(QStringLiteral("loaded"), loaded);
    if (!loaded)
        return view;
    QVariantList rows;
    // The last flag is true for the final row alone: with three numbers i runs from 0 to 2, and
    // only 2 + 1 equals the size.
    for (size_t i = 0; i < _numbers->size(); ++i)
        rows << numberRow((*_numbers)[i], int(i), i + 1 == _numbers->size());
    // A single kept number is enough to make this false, even when the list of numbers has no
    // entries.
    const bool empty = _numbers->empty() && _kept.empty();
    view.insert(QStringLiteral("rows"), rows);
    view.insert(QStringLiteral("kept"), _compact ? QVariantList() : keptCards());
    view.insert(QStringLiteral("empty"), empty);
    // Title and text are filled whether or not the page is empty; "empty" tells the view if they
    // apply. A service that is not available takes precedence over the wording for having no
    // numbers, and only that second wording has a compact variant.
    view.insert(
        QStringLiteral("emptyTitle"),
        numberWords::word(w, unavailable ? QStringLiteral("soonTitle") : QStringLiteral("noneTitle")));
    view.insert(QStringLiteral("emptyText"),
                numberWords::word(w, unavailable ? QStringLiteral("soonText")
                                                 : (_compact ? QStringLiteral("noneCompact")
                                                             : QStringLiteral("noneText"))));
    // Set only beside existing rows or kept numbers, because on an empty page the "soon" texts
    // already say it.
    view.insert(QStringLiteral("unavailable"),
                unavailable && !empty ? numberWords::word(w, QStringLiteral("unavailable")) : QString());
    // Needs two rights together: managing numbers and billing.
    view.insert(QStringLiteral("purchaseHistory"), manageAll && can(QStringLiteral("billing")));
    view.insert(QStringLiteral("purchaseHistoryLabel"),
                numberWords::word(w, QStringLiteral("purchaseHistory")));
    return view;
}

} // namespace brenvik
