/*
 * Loads the commission choices of a business and saves a new one after a confirmation. _load and
 * _choose both take a number from _serial, and a read whose number is no longer the latest drops
 * its answer or error, so a slow read cannot overwrite a newer one or a change. _busy is set for
 * the saving itself: it holds back reads and further changes, but not while the question is open.
 * The chips and confirmation texts are built from _fee, which is replaced only by an answer from
 * the service.
 */
#include "brenvik_app/src/cloud/business/settings/own_customer_fee_setting.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/async/start_guarded.h"

namespace brenvik {

namespace {

const WordTable& ownFeeWords() {
    static const WordTable table{
        {QStringLiteral("title"),
         {u"Your customers’ collection orders", u"سفارش\u200Cهای تحویل حضوری مشتریان شما"}},
        {QStringLiteral("intro"),
         {u"Customers your QR codes, links or website brought are yours. On their collection orders Brenvik "
          u"takes a commission you choose: a percentage of the food, or the same small amount on every "
          u"order. Card processing is separate.",
          u"مشتریانی که از کدهای QR، لینک\u200Cها یا وب\u200Cسایت شما آمده\u200Cاند مشتری خود شما هستند. روی "
          u"سفارش\u200Cهای تحویل حضوری آن\u200Cها برنویک کمیسیونی می\u200Cگیرد که خودتان انتخاب "
          u"می\u200Cکنید: درصدی از غذا، یا مبلغ کوچک ثابتی برای هر سفارش. کارمزد پردازش کارت جداست."}},
        {QStringLiteral("ofFood"), {u" of the food", u" از غذا"}},
        {QStringLiteral("change"), {u"Change", u"ویرایش"}},
        {QStringLiteral("retry"), {u"Try again", u"تلاش دوباره"}},
    };
    return table;
}

// A rate inside a sentence: in Persian with Persian digits, held left to right so the sentence cannot
// reorder it.
QString feeRateText(const QString& wording, const QString& text) {
    if (!persianWording(wording))
        return text;
    // U+2066 opens a left-to-right isolate and U+2069 closes it, so the two must stay a pair.
    return QStringLiteral("\u2066") + persianDigits(text) + QStringLiteral("\u2069");
}

// The arguments are held by value because the coroutine waits for the person, when the caller's
// own strings may be gone.
QCoro::Task<bool> askFeeConfirm(QPointer<QQuickItem> context, QString title, QString body, QString yes,
                                QString key) {
    // With the item gone there is nothing to ask over, and that counts as no.
    if (!context)
        co_return false;
    ConfirmOptions options;
    options.yesKey = key;
    const bool yesAnswer = co_await askConfirm(context.data(), body, title, yes, options);
    co_return yesAnswer;
}

} // namespace

// One function for all instances: replacing it changes how every section asks.
OwnCustomerFeeSetting::Confirm OwnCustomerFeeSetting::confirm = askFeeConfirm;

OwnCustomerFeeSetting::OwnCustomerFeeSetting(QObject* parent)
    : SettingSection(parent) {}

QVariantMap OwnCustomerFeeSetting::words() const {
    return twinWords(ownFeeWords(), wording());
}

// A percent choice with the text 5% reads "5% of the food", a flat one with 20p just "20p". The
// space comes from the ofFood entry itself, so none is added here.
QString OwnCustomerFeeSetting::chipLabel(const OwnCustomerFeeChoice& choice) const {
    const QString rate = feeRateText(wording(), choice.text);
    if (choice.mode == u"flat")
        return rate;
    return rate + twinText(ownFeeWords(), QStringLiteral("ofFood"), wording());
}

QVariantList OwnCustomerFeeSetting::chips() const {
    QVariantList list;
    if (!_fee)
        return list;
    // The selected mark compares with the mode the service last answered, so it does not move
    // while a change is being asked about or saved.
    for (const OwnCustomerFeeChoice& choice : _fee->choices)
        list.push_back(QVariantMap{{QStringLiteral("mode"), choice.mode},
                                   {QStringLiteral("label"), chipLabel(choice)},
                                   {QStringLiteral("selected"), choice.mode == _fee->mode},
                                   {QStringLiteral("key"), QStringLiteral("own-fee-") + choice.mode}});
    return list;
}

QString OwnCustomerFeeSetting::note() const {
    return _fee ? _fee->note : QString();
}

QString OwnCustomerFeeSetting::confirmTitle(const OwnCustomerFeeChoice& choice) const {
    const QString rate = feeRateText(wording(), choice.text);
    if (!persianWording(wording()))
        return QStringLiteral("Change to ") + rate + QStringLiteral("?");
    return QStringLiteral("به ") + rate + QStringLiteral(" تغییر کند؟");
}

// With 5% in force and 20p chosen, the English text ends "changes from 5% to 20p." followed by the
// service's note. Without a loaded fee the old rate and the note are empty, though _choose asks
// only with one.
QString OwnCustomerFeeSetting::confirmBody(const OwnCustomerFeeChoice& choice) const {
    const QString from = feeRateText(wording(), _fee ? _fee->text : QString());
    const QString to = feeRateText(wording(), choice.text);
    const QString note = _fee ? _fee->note : QString();
    if (!persianWording(wording()))
        return QStringLiteral("Brenvik’s commission on your own customers’ collection orders changes from ") +
               from + QStringLiteral(" to ") + to + QStringLiteral(". ") + note;
    return QStringLiteral("کمیسیون برنویک روی سفارش\u200Cهای تحویل حضوری مشتریان خودتان از ") + from +
           QStringLiteral(" به ") + to + QStringLiteral(" تغییر می\u200Cکند.") + QStringLiteral(" ") + note;
}

void OwnCustomerFeeSetting::opened() {
    retry();
}

void OwnCustomerFeeSetting::retry() {
    platform::startGuarded(this, _load());
}

void OwnCustomerFeeSetting::choose(const QString& mode) {
    platform::startGuarded(this, _choose(mode));
}

QCoro::Task<void> OwnCustomerFeeSetting::_load() {
    if (!session() || tenant().isEmpty() || _busy)
        co_return;
    const QPointer<OwnCustomerFeeSetting> self(this);
    const quint64 serial = ++_serial;
    _error.reset();
    notifyListeners();
    try {
        auto reading = ownCustomerFee(session()->api(), tenant());
        OwnCustomerFee answered = co_await std::move(reading);
        // If read 1 is followed by read 2, the answer to read 1 is ignored here, without a notice,
        // since the later call sends its own. self is tested first because _serial belongs to the
        // section.
        if (!self || serial != _serial)
            co_return;
        _fee = std::move(answered);
    } catch (...) {
        // The failure of an outdated read is dropped too, so it cannot put an error over a newer
        // result.
        if (!self || serial != _serial)
            co_return;
        _error = apiErrorText(std::current_exception());
    }
    notifyListeners();
}

// mode is a copy because it is used again after the question has been answered.
QCoro::Task<void> OwnCustomerFeeSetting::_choose(QString mode) {
    if (!_fee || _busy || mode == _fee->mode || !session())
        co_return;
    std::optional<OwnCustomerFeeChoice> chosen;
    // The mode must be one the service offered. The loop runs to the end, so of two choices with
    // the same mode the last is used.
    for (const OwnCustomerFeeChoice& choice : _fee->choices) {
        if (choice.mode == mode)
            chosen = choice;
    }
    if (!chosen)
        co_return;
    const QPointer<OwnCustomerFeeSetting> self(this);
    const QString yes = twinText(ownFeeWords(), QStringLiteral("change"), wording());
    auto asking = confirm(context(), confirmTitle(*chosen), confirmBody(*chosen), yes,
                          QStringLiteral("own-fee-confirm"));
    const bool agreed = co_await std::move(asking);
    // While the question was open the section may have gone, the session ended or another change
    // begun; the yes is then dropped. self stands before session() and _busy because those read
    // the section.
    if (!agreed || !self || !session() || _busy)
        co_return;
    // A new number makes a read still on its way outdated, so it cannot bring the old mode back.
    const quint64 serial = ++_serial;
    _busy = true;
    _error.reset();
    notifyListeners();
    try {
        auto storing = setOwnCustomerFee(session()->api(), tenant(), mode);
        OwnCustomerFee stored = co_await std::move(storing);
        if (!self)
            co_return;
        if (serial == _serial)
            _fee = std::move(stored);
    } catch (...) {
        if (!self)
            co_return;
        // _fee keeps its former value, so the chip in force stays selected beside the error.
        _error = apiErrorText(std::current_exception());
    }
    _busy = false;
    notifyListeners();
}

} // namespace brenvik

#include "moc_own_customer_fee_setting.cpp"
