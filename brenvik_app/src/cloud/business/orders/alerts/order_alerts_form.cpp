/*
 * Presents one optional alerts record to a form and turns each control change into a changed copy.
 * Getters read through shown(), which falls back to a default record, while setters go through
 * hand(), which passes the copy to the handler and leaves the stored record alone. A control
 * therefore shows its new value only after the owner calls setAlerts(). Labels, choices and
 * sentences are built at each read from the current wording and record, so one change signal
 * refreshes them all.
 */
#include "brenvik_app/src/cloud/business/orders/alerts/order_alerts_form.h"

#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include <algorithm>

namespace brenvik {

namespace {

// numbers() pads or cuts to this length and setNumber() checks positions against it, so an
// accepted position always has an entry.
constexpr int kAlertNumberFields = 3;

// Built on the first call and then shared. The "callSoon" entry does not reach the view under its
// own key: words() uses it as a possible "callLine".
const WordTable& alertFormWords() {
    static const WordTable table{
        {QStringLiteral("ring"), {u"Ring for new orders", u"زنگ برای سفارش\u200Cهای تازه"}},
        {QStringLiteral("ringLine"),
         {u"The app rings until someone accepts or declines. Keep a tablet or phone on the counter.",
          u"برنامه تا وقتی کسی سفارش را بپذیرد یا رد کند زنگ می\u200Cزند. یک تبلت یا گوشی را روی پیشخوان نگه "
          u"دارید."}},
        {QStringLiteral("bookingApproval"), {u"Approve customer table bookings", u"تأیید رزرو میز مشتریان"}},
        {QStringLiteral("bookingApprovalLine"),
         {u"Customers wait for you to approve their booking and its food. Otherwise bookings confirm "
          u"immediately. Uses the same ringing and phone-call choices as orders.",
          u"مشتریان منتظر می\u200Cمانند تا رزرو و غذای آن را تأیید کنید. در غیر این صورت رزروها بیدرنگ تأیید "
          u"می\u200Cشوند. همان انتخاب\u200Cهای زنگ و تماس تلفنی سفارش\u200Cها به کار می\u200Cرود."}},
        {QStringLiteral("bookingMinutes"), {u"Time to approve a booking", u"زمان تأیید رزرو"}},
        {QStringLiteral("bookingMinutesLine"),
         {u"Allow time for overnight requests. Unanswered bookings and their food are cancelled.",
          u"برای درخواست\u200Cهای شبانه وقت بگذارید. رزروهای بی\u200Cپاسخ و غذای آن\u200Cها لغو "
          u"می\u200Cشوند."}},
        {QStringLiteral("remind"), {u"Ring again after", u"زنگ دوباره پس از"}},
        {QStringLiteral("remindLine"),
         {u"Still not answered: everyone who answers orders is reminded again after this long.",
          u"اگر هنوز پاسخی داده نشده، پس از این مدت به همه کسانی که به سفارش\u200Cها پاسخ می\u200Cدهند "
          u"دوباره یادآوری می\u200Cشود."}},
        {QStringLiteral("call"), {u"Call me when an order waits", u"وقتی سفارشی منتظر ماند با من تماس بگیر"}},
        {QStringLiteral("callSoon"),
         {u"Coming soon: a phone call when an order waits too long.",
          u"به\u200Cزودی: تماس تلفنی وقتی سفارشی بیش از اندازه منتظر بماند."}},
        {QStringLiteral("callMinutes"), {u"Call after", u"تماس پس از"}},
        {QStringLiteral("firstNumber"),
         {u"Number to call (the shop, or a manager)", u"شماره برای تماس (فروشگاه یا یک مدیر)"}},
        {QStringLiteral("otherNumber"), {u"Another number (optional)", u"شماره دیگر (اختیاری)"}},
    };
    return table;
}

// A number inside Persian text stands apart from the words around it.
QString alertIsolated(const QString& text) {
    // U+2066 opens a left-to-right isolate and U+2069 closes it. Without them the right-to-left
    // text around it could reorder a piece such as "2–20p".
    return QChar(0x2066) + text + QChar(0x2069);
}

// The unit texts bring their own leading space, as they are joined straight to the number. Mind
// the order: this function takes English before Persian, inWording() takes Persian first.
QString alertUnitLabel(const QString& number, const QString& wording, const QString& english,
                       const QString& persian) {
    return inWording(wording, alertIsolated(number) + persian, number + english);
}

// The value stays a plain number that can go back to a setter, and only the label depends on the
// wording. The order of the input is kept.
QVariantList alertChoiceItems(const QList<qint64>& values, const std::function<QString(qint64)>& label) {
    QVariantList items;
    for (qint64 value : values)
        items.append(QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label(value)}});
    return items;
}

QString alertAnswerTimeText(qint64 minutes, const QString& wording) {
    const QString number = QString::number(minutes);
    return inWording(
        wording,
        QStringLiteral("سفارش\u200Cها باید ظرف ") + alertIsolated(number) +
            QStringLiteral(" دقیقه پذیرفته شوند. سفارش\u200Cهای بی\u200Cپاسخ لغو می\u200Cشوند و از مشتری "
                           "پولی گرفته نمی\u200Cشود."),
        QStringLiteral("Orders must be accepted within ") + number +
            QStringLiteral(" minutes. Missed orders are cancelled and the customer isn’t charged."));
}

// The price range is fixed text in both wordings, so a change to it has to be made twice.
QString alertCallLine(qint64 minutes, const QString& wording) {
    const QString number = QString::number(minutes);
    return inWording(
        wording,
        QStringLiteral("پس از ") + alertIsolated(number) +
            QStringLiteral(" دقیقه، یک تماس کوتاه با شماره\u200Cهای هشدار یا تلفن رستوران. حدود ") +
            alertIsolated(QStringLiteral("2–20p")) +
            QStringLiteral(" برای هر تماس، که به هزینه\u200Cهای Brenvik شما افزوده می\u200Cشود."),
        QStringLiteral("After ") + number +
            QStringLiteral(" minutes, a short call to your alert numbers or restaurant phone. About 2–20p a "
                           "call, added to your Brenvik charges."));
}

} // namespace

// Sorting has to come first, since std::unique drops only neighbouring duplicates. With 30, 60, 90
// offered, a current 45 gives 30, 45, 60, 90, and a current 60 leaves the list as it was. The
// current value thus always has an entry to select.
QList<qint64> choicesWithCurrent(QList<qint64> offered, qint64 current) {
    offered.append(current);
    std::sort(offered.begin(), offered.end());
    offered.erase(std::unique(offered.begin(), offered.end()), offered.end());
    return offered;
}

// Only whole hours are shortened: 90 leaves a remainder of 30 and reads "90 minutes", 60 reads "1
// hour" and 1440 reads "24 hours".
QString bookingMinutesLabel(qint64 minutes, const QString& wording) {
    if (minutes % 60 != 0)
        return alertUnitLabel(QString::number(minutes), wording, QStringLiteral(" minutes"),
                              QStringLiteral(" دقیقه"));
    const qint64 hours = minutes / 60;
    return alertUnitLabel(QString::number(hours), wording,
                          hours == 1 ? QStringLiteral(" hour") : QStringLiteral(" hours"),
                          QStringLiteral(" ساعت"));
}

QString remindLabel(qint64 seconds, const QString& wording) {
    if (seconds < 60)
        return alertUnitLabel(QString::number(seconds), wording, QStringLiteral(" s"),
                              QStringLiteral(" ثانیه"));
    // Two places at most, without trailing zeros: 90 s reads 1.5, 100 s 1.67.
    QString minutes = QString::number(double(seconds) / 60.0, 'f', 2);
    // Two decimals are always present, so the loop stops at the point at the latest: 600 s goes
    // from "10.00" to "10." and then to "10", keeping the zero of the ten.
    while (minutes.endsWith(u'0'))
        minutes.chop(1);
    if (minutes.endsWith(u'.'))
        minutes.chop(1);
    // The Persian decimal separator goes in after the trimming, which looks for a Latin point. The
    // digits stay Latin.
    if (persianWording(wording))
        minutes.replace(u'.', QChar(0x066B));
    return alertUnitLabel(minutes, wording, QStringLiteral(" min"), QStringLiteral(" دقیقه"));
}

QString callMinutesLabel(qint64 minutes, const QString& wording) {
    return alertUnitLabel(QString::number(minutes), wording, QStringLiteral(" min"),
                          QStringLiteral(" دقیقه"));
}

OrderAlertsFormState::OrderAlertsFormState(QObject* parent)
    : platform::Notifier(parent) {}

// An unchanged value sends no signal, here and in the setters below, so an owner can push its
// whole state again without waking the view.
void OrderAlertsFormState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    notifyListeners();
}

// Recorded for the view alone: the getters and setters here behave the same in both layouts.
void OrderAlertsFormState::setDetailed(bool detailed) {
    if (_detailed == detailed)
        return;
    _detailed = detailed;
    notifyListeners();
}

// This is more than a display flag, since hand() also refuses changes while it is off.
void OrderAlertsFormState::setEditable(bool editable) {
    if (_editable == editable)
        return;
    _editable = editable;
    notifyListeners();
}

void OrderAlertsFormState::setAlerts(const std::optional<OrderAlerts>& alerts) {
    if (_alerts == alerts)
        return;
    _alerts = alerts;
    notifyListeners();
}

// Lets the getters answer without a null check; hasAlerts() tells a real record from the default
// one. The default is static because a reference is returned. A reference into the stored record
// should not be kept across setAlerts().
const OrderAlerts& OrderAlertsFormState::shown() const {
    static const OrderAlerts none{};
    return _alerts ? *_alerts : none;
}

// Values are minutes, from one hour to seven days. The labels stop at hours, so 10080 reads "168
// hours".
QVariantList OrderAlertsFormState::bookingChoices() const {
    return alertChoiceItems(
        choicesWithCurrent({60, 120, 360, 720, 1440, 2880, 4320, 10080}, bookingMinutes()),
        [this](qint64 value) { return bookingMinutesLabel(value, _wording); });
}

// Values are seconds although most labels read in minutes: the item "1.5 min" carries 90. A stored
// 45 would add "45 s" between the first two.
QVariantList OrderAlertsFormState::remindChoices() const {
    return alertChoiceItems(choicesWithCurrent({30, 60, 90, 120, 180, 300}, remind()),
                            [this](qint64 value) { return remindLabel(value, _wording); });
}

QVariantList OrderAlertsFormState::callMinutesChoices() const {
    QList<qint64> offered;
    for (qint64 minutes = 1; minutes <= 15; ++minutes)
        offered.append(minutes);
    return alertChoiceItems(choicesWithCurrent(offered, callMinutes()),
                            [this](qint64 value) { return callMinutesLabel(value, _wording); });
}

// A record with one number gives that number and two empty strings; entries past the third are
// left out.
QStringList OrderAlertsFormState::numbers() const {
    QStringList three = shown().numbers.mid(0, kAlertNumberFields);
    while (three.size() < kAlertNumberFields)
        three.append(QString());
    return three;
}

QVariantMap OrderAlertsFormState::words() const {
    QVariantMap texts = twinWords(alertFormWords(), _wording);
    texts.insert(QStringLiteral("timeToAnswer"),
                 alertAnswerTimeText(shown().platformAcceptMinutes, _wording));
    // The fallback reads "callSoon" from the same map, so that key can be removed only after this
    // step.
    texts.insert(QStringLiteral("callLine"), callsAvailable() ? alertCallLine(callMinutes(), _wording)
                                                              : texts.value(QStringLiteral("callSoon")));
    texts.remove(QStringLiteral("callSoon"));
    // A phone number is typed in Latin digits, whatever the wording.
    texts.insert(QStringLiteral("numberHint"), QStringLiteral("07700 900123"));
    return texts;
}

// Without a record, an editable form or a handler the change is dropped silently. The handler may
// call setAlerts() before this returns, as the alerts page does, so code added after the call
// would see the new record.
void OrderAlertsFormState::hand(const OrderAlertsChange& change) {
    if (!_alerts || !_editable || !_handler)
        return;
    _handler(_alerts->copyWith(change));
}

void OrderAlertsFormState::setRing(bool on) {
    hand({.ring = on});
}

void OrderAlertsFormState::setBookingApproval(bool on) {
    hand({.bookingRequiresApproval = on});
}

void OrderAlertsFormState::setBookingMinutes(qint64 minutes) {
    hand({.bookingApprovalMinutes = minutes});
}

void OrderAlertsFormState::setRemind(qint64 seconds) {
    hand({.remindAfterSeconds = seconds});
}

// While calls are not offered the stored choice stays untouched, though callShown() reports it as
// off.
void OrderAlertsFormState::setPhoneCall(bool on) {
    if (callsAvailable())
        hand({.phoneCall = on});
}

void OrderAlertsFormState::setCallMinutes(qint64 minutes) {
    hand({.callAfterMinutes = minutes});
}

// Starting from the padded list makes each position writable even when the record holds fewer
// numbers. With one number stored, setting position 2 hands over the first number, an empty string
// and the new text. Other positions are ignored.
void OrderAlertsFormState::setNumber(int position, const QString& text) {
    if (position < 0 || position >= kAlertNumberFields)
        return;
    QStringList three = numbers();
    three[position] = text;
    hand({.numbers = three});
}

} // namespace brenvik

#include "moc_order_alerts_form.cpp"
