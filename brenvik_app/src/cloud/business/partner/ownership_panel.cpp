/*
 * Presents the outcome of the ownership check and lets the person run it again or repeat a failed
 * read. Opening the panel creates the API client and starts a read; a recheck or a retry starts
 * another operation, and all of them pass through _run(), which keeps the last good view, the
 * error and the busy flag. The texts are not stored: they are worked out from that state and the
 * current wording whenever they are read.
 */
#include "brenvik_app/src/cloud/business/partner/ownership_panel.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/async/start_guarded.h"

#include <QPointer>

namespace brenvik {

namespace {
namespace ownership_words {

// The names "confirmed", "warnings" and "none" must equal the values heading() returns, because
// title() looks its text up by them.
const WordTable& table() {
    static const WordTable words{
        {QStringLiteral("confirmed"), {u"Ownership checked", u"مالکیت بررسی شد"}},
        {QStringLiteral("warnings"), {u"We couldn’t match you yet", u"هنوز نتوانستیم شما را تطبیق دهیم"}},
        {QStringLiteral("none"), {u"Ownership not checked yet", u"مالکیت هنوز بررسی نشده"}},
        {QStringLiteral("matched"),
         {u"Brenvik matched you to your company’s directors at Companies House and to the person Stripe "
          u"verified for your payouts.",
          u"برنویک شما را با مدیران شرکتتان در Companies House و با فردی که Stripe برای پرداخت\u200Cها تأیید "
          u"کرده تطبیق داد."}},
        {QStringLiteral("checks"),
         {u"Brenvik checks that you run this business: your name on the company’s director list and the "
          u"person Stripe verified for your payouts.",
          u"برنویک بررسی می\u200Cکند که شما این کسب\u200Cوکار را اداره می\u200Cکنید: نام شما در فهرست مدیران "
          u"شرکت و فردی که Stripe برای پرداخت\u200Cها تأیید کرده."}},
        {QStringLiteral("phone"), {u"Phone verified: ", u"شماره تأیید شده: "}},
        {QStringLiteral("phoneNote"),
         {u"A supporting signal only. Companies House has no phone numbers to match against; this does not "
          u"prove ownership.",
          u"فقط یک نشانهٔ کمکی است. Companies House شمارهٔ تلفنی برای تطبیق ندارد؛ این مالکیت را ثابت "
          u"نمی\u200Cکند."}},
        {QStringLiteral("warningOnly"),
         {u"This is only a warning: your business keeps trading while Brenvik checks.",
          u"این فقط یک هشدار است: تا وقتی برنویک بررسی می\u200Cکند، کسب\u200Cوکارتان به فعالیت ادامه "
          u"می\u200Cدهد."}},
        {QStringLiteral("recheck"), {u"Check again", u"بررسی دوباره"}},
        {QStringLiteral("checking"), {u"Checking…", u"در حال بررسی…"}},
        {QStringLiteral("retry"), {u"Try again", u"تلاش دوباره"}},
    };
    return words;
}

QString word(const QString& wording, const char* name) {
    return twinText(table(), QString::fromLatin1(name), wording);
}

// The number keeps its Latin digits and its left-to-right order inside a Persian line.
QString phoneNumber(const QString& wording, const QString& number) {
    // U+2066 opens a left-to-right isolate and U+2069 closes it, so a leading "+" stays at the
    // left of the number and the Persian text around it keeps its own direction.
    return persianWording(wording) ? QChar(0x2066) + number + QChar(0x2069) : number;
}

QStringList bulleted(const QStringList& lines) {
    QStringList shown;
    shown.reserve(lines.size());
    for (const QString& line : lines)
        shown.append(QStringLiteral("• ") + line);
    return shown;
}

} // namespace ownership_words
} // namespace

OwnershipPanelState::OwnershipPanelState(QObject* parent)
    : SettingSection(parent) {}

OwnershipPanelState::~OwnershipPanelState() = default;

// The flag feeds showRecheck(), so a change can show or hide the button without a new read.
void OwnershipPanelState::setCanManage(bool canManage) {
    if (_canManage == canManage)
        return;
    _canManage = canManage;
    notifyListeners();
}

// The order of the tests decides: a confirmed view gives "confirmed" even if it carries warnings,
// and "none" is left for a view with neither.
QString OwnershipPanelState::heading() const {
    if (!hasView())
        return QString();
    if (_view->confirmed)
        return QStringLiteral("confirmed");
    return _view->warnings.isEmpty() ? QStringLiteral("none") : QStringLiteral("warnings");
}

QString OwnershipPanelState::title() const {
    const QString kind = heading();
    return kind.isEmpty() ? QString() : twinText(ownership_words::table(), kind, wording());
}

// Depends on `confirmed` alone, so the headings "warnings" and "none" share the same explanation.
QString OwnershipPanelState::line() const {
    if (!hasView())
        return QString();
    return ownership_words::word(wording(), _view->confirmed ? "matched" : "checks");
}

QString OwnershipPanelState::phoneLine() const {
    // hasView() has to come first, because the rest of the condition dereferences _view.
    if (!hasView() || !_view->verifiedPhone)
        return QString();
    return ownership_words::word(wording(), "phone") +
           ownership_words::phoneNumber(wording(), *_view->verifiedPhone);
}

// Tied to the phone line, so the note cannot appear without a number above it.
QString OwnershipPanelState::phoneNote() const {
    return phoneLine().isEmpty() ? QString() : ownership_words::word(wording(), "phoneNote");
}

QStringList OwnershipPanelState::warnings() const {
    return hasView() ? ownership_words::bulleted(_view->warnings) : QStringList();
}

// Warnings stay visible on a confirmed view, but these notes do not.
QStringList OwnershipPanelState::notes() const {
    return hasView() && !_view->confirmed ? ownership_words::bulleted(_view->notes) : QStringList();
}

QString OwnershipPanelState::warningOnly() const {
    return hasView() && !_view->warnings.isEmpty() ? ownership_words::word(wording(), "warningOnly")
                                                   : QString();
}

// _busy does not say which operation runs, so the label changes during a plain read as well.
QString OwnershipPanelState::recheckLabel() const {
    return ownership_words::word(wording(), _busy ? "checking" : "recheck");
}

QString OwnershipPanelState::retryLabel() const {
    return ownership_words::word(wording(), "retry");
}

// The returned function holds a plain pointer, so it is usable only as long as _api keeps this
// same client.
OwnershipPanelState::Operation OwnershipPanelState::readOperation() {
    PartnerApi* partner = _api.get();
    return [partner](QString tenant) { return partner->ownership(std::move(tenant)); };
}

void OwnershipPanelState::opened() {
    // The client has to exist before readOperation() takes its pointer on the next line.
    _api = std::make_unique<PartnerApi>(session()->api());
    platform::startGuarded(this, _run(readOperation()));
}

void OwnershipPanelState::recheck() {
    // Repeats the button's own condition, so a second tap during a running check starts nothing.
    // The first test covers a call before opened().
    if (!_api || _busy || !showRecheck())
        return;
    PartnerApi* partner = _api.get();
    platform::startGuarded(
        this, _run([partner](QString tenant) { return partner->recheckOwnership(std::move(tenant)); }));
}

void OwnershipPanelState::retry() {
    // Once a view has been read, showRetry() stays false, and a later failure can only be followed
    // by a recheck.
    if (!_api || _busy || !showRetry())
        return;
    platform::startGuarded(this, _run(readOperation()));
}

// The operation is taken by value so that the function and its captures live in the coroutine
// across the wait.
QCoro::Task<void> OwnershipPanelState::_run(Operation operation) {
    const QPointer<OwnershipPanelState> self(this);
    // An error already shown stays until the next success.
    _busy = true;
    notifyListeners();
    try {
        const Json answer = co_await operation(tenant());
        // The panel can be destroyed during the request, and no member may be touched after that.
        if (!self)
            co_return;
        // Parsing comes before the error is cleared; if it throws, the old view remains and the
        // catch below records the failure.
        _view = OwnershipView::fromJson(answer);
        _error.reset();
    } catch (...) {
        if (!self)
            co_return;
        // The view is left alone. After a failed recheck the last result stays beside the error;
        // after a failed first read there is no view, which makes showRetry() true.
        _error = apiErrorText(std::current_exception());
    }
    // Success and failure both arrive here, so the buttons work again after either.
    _busy = false;
    notifyListeners();
}

} // namespace brenvik

#include "moc_ownership_panel.cpp"
