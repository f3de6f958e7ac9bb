/*
 * Holds the state of the partner agreement step: it loads the agreement, lets a signatory accept
 * the current version and shows copies of signed ones. started() prefills the form and begins the
 * load; the getters then derive chips, lines and rows from the stored answer in the chosen
 * wording. pressAccept() checks the right to sign and the form before accept() sends them, after
 * which the agreement and the onboarding state are loaded again. Loads and copies are numbered, so
 * a late answer cannot replace a newer one, and each coroutine checks that the object still exists
 * after a wait.
 */
#include "brenvik_app/src/cloud/business/partner/agreement_body.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/business/partner/partner_onboarding_state.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/async/start_guarded.h"

#include <QDateTime>
#include <QPointer>

namespace brenvik {

namespace {
namespace agreement_words {

const WordTable& table() {
    // Each entry holds the English text first and the Persian second. Entries are looked up by
    // key, so a key renamed here must also be renamed in words() or acceptLabel(), where it is
    // asked for.
    static const WordTable words{
        {QStringLiteral("notReady"),
         {u"The agreement isn’t ready yet. You’ll be asked to accept it here.",
          u"قرارداد هنوز آماده نیست. همین\u200Cجا از شما خواسته می\u200Cشود آن را بپذیرید."}},
        {QStringLiteral("nameLabel"),
         {u"Your full name (as you sign)", u"نام کامل شما (همان\u200Cطور که امضا می\u200Cکنید)"}},
        {QStringLiteral("roleLabel"), {u"Your role", u"سمت شما"}},
        {QStringLiteral("agreeLabel"),
         {u"I have read and accept this agreement for the business.",
          u"این قرارداد را خوانده\u200Cام و از طرف کسب\u200Cوکار می\u200Cپذیرم."}},
        {QStringLiteral("maySignLabel"),
         {u"I may sign for the business.", u"اجازهٔ امضا از طرف کسب\u200Cوکار را دارم."}},
        {QStringLiteral("accepting"), {u"Accepting…", u"در حال پذیرش…"}},
        {QStringLiteral("accept"), {u"Accept the agreement", u"پذیرش قرارداد"}},
        {QStringLiteral("viewCopy"), {u"View copy", u"دیدن نسخه"}},
        {QStringLiteral("close"), {u"Close", u"بستن"}},
    };
    return words;
}

QString word(const QString& wording, const char* name) {
    return twinText(table(), QString::fromLatin1(name), wording);
}

bool persian(const QString& wording) {
    return persianWording(wording);
}

// A number, version or time inside a Persian sentence, held left to right; its digits follow the sentence.
QString isolated(const QString& wording, const QString& value) {
    // U+2066 opens a left-to-right isolate and U+2069 closes it, so a value such as "1.2" keeps
    // its order among right-to-left words. The pair must stay balanced, or the isolate runs on to
    // the end of the paragraph.
    return persian(wording) ? QChar(0x2066) + value + QChar(0x2069) : value;
}

// A person's name or role from outside inside a Persian sentence: isolated in its own direction; the name
// keeps its own digits under Persian digits.
QString person(const QString& wording, const QString& value, bool keepDigits) {
    if (!persian(wording))
        return value;
    // The span marks are added only under "faDigits", the one wording in which finished() calls
    // persianDigits(); they must be in place before finished() runs over the whole sentence.
    const QString kept =
        keepDigits && wording == u"faDigits" ? QChar(spanOpen) + value + QChar(spanClose) : value;
    // U+2068 takes its direction from the first strong letter of the text, so a Latin name runs
    // left to right and a Persian one right to left.
    return QChar(0x2068) + kept + QChar(0x2069);
}

// A whole sentence in the wording's digits.
QString finished(const QString& wording, const QString& text) {
    return wording == u"faDigits" ? persianDigits(text) : text;
}

// In Persian the Solar Hijri date of an ISO date or date and time; otherwise (and for anything that does
// not read as one) its first ten characters, the ISO date, held left to right inside Persian.
QString shownDate(const QString& wording, const QString& iso) {
    if (persian(wording)) {
        // A date with a time is tried first, then a bare date, taken as the start of that day in
        // local time. Text that fits neither falls through to the last line.
        QDateTime at = QDateTime::fromString(iso, Qt::ISODateWithMs);
        if (!at.isValid()) {
            const QDate day = QDate::fromString(iso, Qt::ISODate);
            if (day.isValid())
                at = day.startOfDay();
        }
        if (at.isValid())
            return AccountDates::format(at, QStringLiteral("fa"));
    }
    // Ten characters cover YYYY-MM-DD (4+1+2+1+2) and cut off any time. Empty input stays empty
    // instead of becoming a bare pair of isolate marks; signatoryLine() relies on this to leave
    // out its comma.
    return iso.isEmpty() ? QString() : isolated(wording, iso.left(10));
}

QString versionChip(const QString& wording, const QString& version) {
    if (!persian(wording))
        return QStringLiteral("Version ") + version;
    return finished(wording, QStringLiteral("نسخهٔ ") + isolated(wording, version));
}

QString acceptBy(const QString& wording, const QString& date) {
    if (!persian(wording))
        return QStringLiteral("Please accept it by ") + date +
               QStringLiteral(" to keep being listed and taking cards.");
    return finished(wording, QStringLiteral("لطفاً تا ") + date +
                                 QStringLiteral(" آن را بپذیرید تا همچنان نمایش داده شوید و کارت بگیرید."));
}

QString acceptedVersion(const QString& wording, const QString& version) {
    if (!persian(wording))
        return QStringLiteral("Accepted version ") + version;
    return finished(wording, QStringLiteral("نسخهٔ پذیرفته\u200Cشده ") + isolated(wording, version));
}

QString signedVersion(const QString& wording, const QString& version) {
    if (!persian(wording))
        return QStringLiteral("Signed: version ") + version;
    return finished(wording, QStringLiteral("امضاشده: نسخهٔ ") + isolated(wording, version));
}

// The time is shown as received, where signatoryLine() shortens it to a day. In Persian digits the
// name keeps its own digits and the role follows the sentence.
QString acceptedBy(const QString& wording, const QString& name, const QString& role, const QString& time) {
    if (!persian(wording))
        return QStringLiteral("Accepted by ") + name + QStringLiteral(" (") + role + QStringLiteral(") on ") +
               time + QLatin1Char('.');
    return finished(wording, QStringLiteral("پذیرفته\u200Cشده توسط ") + person(wording, name, true) +
                                 QStringLiteral(" (") + person(wording, role, false) +
                                 QStringLiteral(") در ") + isolated(wording, time) + QLatin1Char('.'));
}

// "<name> (<role>), <date>"; without a date the comma goes too.
QString signatoryLine(const QString& wording, const SignedAgreementEntry& entry) {
    QString line = person(wording, entry.signatoryName, true) + QStringLiteral(" (") +
                   person(wording, entry.signatoryRole, false) + QLatin1Char(')');
    const QString date = shownDate(wording, entry.acceptedAt);
    if (!date.isEmpty())
        line += (persian(wording) ? QStringLiteral("، ") : QStringLiteral(", ")) + date;
    return finished(wording, line);
}

} // namespace agreement_words
} // namespace

AgreementBodyState::AgreementBodyState(QObject* parent)
    : PartnerStepBodyState(parent) {}

void AgreementBodyState::started() {
    // The profile only prefills the form: setName() and setRole() replace these values, and
    // accept() sends what the fields hold then.
    const Json person = profile();
    _name = partnerText(person, "repName");
    _role = partnerText(person, "repRole");
    platform::startGuarded(this, loadAgreement());
}

QCoro::Task<void> AgreementBodyState::loadAgreement() {
    PartnerApi* partner = api();
    if (!partner)
        co_return;
    const QPointer<AgreementBodyState> self(this);
    // Each load takes the next number, and a result counts only while its number is the latest. If
    // load 4 is still waiting when load 5 starts, _loads is 5, so the answer or failure of 4 is
    // dropped whenever it arrives.
    const int load = ++_loads;
    try {
        const Json answer = co_await partner->agreement(tenant());
        if (!self || load != _loads)
            co_return;
        _answer = AgreementAnswer::fromJson(answer);
        _loadError.reset();
    } catch (...) {
        if (!self || load != _loads)
            co_return;
        // _answer is kept, so an agreement already loaded stays available beside the error.
        _loadError = apiErrorText(std::current_exception());
    }
    notifyListeners();
}

// The chip getters call this before reading shown(), since both the answer and its version may be
// absent.
bool AgreementBodyState::hasVersion() const {
    return _answer && _answer->shown().has_value();
}

QString AgreementBodyState::versionChip() const {
    return hasVersion() ? agreement_words::versionChip(wording(), _answer->shown()->version) : QString();
}

QString AgreementBodyState::labelChip() const {
    return hasVersion() ? _answer->shown()->label : QString();
}

QString AgreementBodyState::labelTone() const {
    // Draft is tested before legalReviewed, so a draft stays neutral even when marked as reviewed;
    // any other version is green once reviewed and amber until then.
    if (!hasVersion() || _answer->shown()->draft())
        return QStringLiteral("neutral");
    return _answer->shown()->legalReviewed ? QStringLiteral("green") : QStringLiteral("amber");
}

QString AgreementBodyState::dueLine() const {
    if (!hasVersion() || !_answer->needed || _answer->dueBy.isEmpty())
        return QString();
    return agreement_words::acceptBy(wording(), agreement_words::shownDate(wording(), _answer->dueBy));
}

QString AgreementBodyState::agreementText() const {
    return _answer ? _answer->text : QString();
}

QVariantList AgreementBodyState::signedRows() const {
    QVariantList rows;
    if (!_answer)
        return rows;
    for (const SignedAgreementEntry& entry : _answer->signedVersions)
        rows.append(
            QVariantMap{{QStringLiteral("id"), entry.id},
                        {QStringLiteral("title"), agreement_words::acceptedVersion(wording(), entry.version)},
                        {QStringLiteral("line"), agreement_words::signatoryLine(wording(), entry)}});
    return rows;
}

bool AgreementBodyState::canSign() const {
    // A current version is required, not just a shown one, because pressAccept() reads its id.
    return _answer && _answer->current && _answer->needed && canManage();
}

void AgreementBodyState::setName(const QString& name) {
    if (_name == name)
        return;
    _name = name;
    notifyListeners();
}

void AgreementBodyState::setRole(const QString& role) {
    if (_role == role)
        return;
    _role = role;
    notifyListeners();
}

void AgreementBodyState::setAgree(bool agree) {
    if (_agree == agree)
        return;
    _agree = agree;
    notifyListeners();
}

void AgreementBodyState::setMaySign(bool maySign) {
    if (_maySign == maySign)
        return;
    _maySign = maySign;
    notifyListeners();
}

bool AgreementBodyState::canAccept() const {
    // Lengths are taken after trimming, matching what accept() sends: " A " counts as 1 and fails,
    // "Al" counts as 2 and passes.
    return !_accepting && _agree && _maySign && _name.trimmed().size() >= 2 && _role.trimmed().size() >= 2;
}

QString AgreementBodyState::acceptLabel() const {
    return agreement_words::word(wording(), _accepting ? "accepting" : "accept");
}

QVariantMap AgreementBodyState::words() const {
    return twinWords(agreement_words::table(),
                     {QStringLiteral("notReady"), QStringLiteral("nameLabel"), QStringLiteral("roleLabel"),
                      QStringLiteral("agreeLabel"), QStringLiteral("maySignLabel"),
                      QStringLiteral("viewCopy"), QStringLiteral("close")},
                     wording());
}

QString AgreementBodyState::copyTitle() const {
    return _copy ? agreement_words::signedVersion(wording(), _copy->version) : QString();
}

QString AgreementBodyState::copyText() const {
    return _copy ? _copy->text : QString();
}

QString AgreementBodyState::copyAcceptedLine() const {
    return _copy ? agreement_words::acceptedBy(wording(), _copy->signatoryName, _copy->signatoryRole,
                                               _copy->acceptedAt)
                 : QString();
}

QString AgreementBodyState::copyDigestLine() const {
    return _copy && !_copy->sha256.isEmpty() ? QStringLiteral("SHA-256: ") + _copy->sha256 : QString();
}

// Joins the text, a blank line and the accepted line, then the digest on a line of its own.
// Without a digest its line break goes too.
QString AgreementBodyState::copyBody() const {
    if (!_copy)
        return QString();
    const QString digest = copyDigestLine();
    return _copy->text + QStringLiteral("\n\n") + copyAcceptedLine() +
           (digest.isEmpty() ? QString() : QLatin1Char('\n') + digest);
}

void AgreementBodyState::pressAccept() {
    // canSign() guarantees that _answer and its current version hold a value for the call below.
    if (!canSign() || !canAccept())
        return;
    platform::startGuarded(this, accept(_answer->current->id));
}

void AgreementBodyState::viewCopy(const QString& signedId) {
    platform::startGuarded(this, showSigned(signedId));
}

// versionId is taken by value because the coroutine can outlast the call, and a reload may replace
// _answer while it waits.
QCoro::Task<void> AgreementBodyState::accept(QString versionId) {
    PartnerApi* partner = api();
    if (!partner || _accepting)
        co_return;
    const QPointer<AgreementBodyState> self(this);
    const QPointer<PartnerOnboardingState> onboarding(screen());
    // Raised before the first wait, this makes canAccept() false and a second accept() return at
    // once.
    _accepting = true;
    _error.reset();
    notifyListeners();
    try {
        co_await partner->acceptAgreement(tenant(), _name.trimmed(), _role.trimmed(), versionId);
        if (!self)
            co_return;
        // The previous answer stays shown until this one arrives.
        platform::startGuarded(this, loadAgreement());
        notifyListeners();
        // The capabilities follow the acceptance.
        if (onboarding)
            co_await onboarding->load();
        if (!self)
            co_return;
    } catch (...) {
        if (!self)
            co_return;
        _error = apiErrorText(std::current_exception());
        notifyListeners();
    }
    // Lowered only after the onboarding state has loaded again, or after a failure, so the button
    // stays on "Accepting…" until the capabilities are up to date or an error is shown.
    _accepting = false;
    notifyListeners();
}

QCoro::Task<void> AgreementBodyState::showSigned(QString signedId) {
    PartnerApi* partner = api();
    if (!partner)
        co_return;
    const QPointer<AgreementBodyState> self(this);
    // Numbered as in loadAgreement(): of two copies asked for in a row only the later one is
    // shown, and a failure of the earlier one stays silent.
    const int asked = ++_copies;
    try {
        const Json copy = co_await partner->signedAgreement(tenant(), signedId);
        if (!self || asked != _copies)
            co_return;
        _copy = SignedCopy::fromJson(copy);
        // Listeners are told before the signal, so whoever opens the copy on signedCopyShown()
        // reads the new text.
        notifyListeners();
        emit signedCopyShown();
    } catch (...) {
        if (!self || asked != _copies)
            co_return;
        // Without a word the press would seem to do nothing.
        showSnack(apiErrorText(std::current_exception()));
    }
}

} // namespace brenvik

#include "moc_agreement_body.cpp"
