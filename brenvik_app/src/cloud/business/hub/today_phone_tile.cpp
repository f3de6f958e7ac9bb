#include "brenvik_app/src/cloud/business/hub/today_phone_tile.h"

#include "brenvik_app/src/cloud/business/hub/hub_scope.h"
#include "brenvik_app/src/cloud/business/today/today_words.h"
#include "brenvik_app/src/views/word_twins.h"

namespace brenvik {

namespace {

const WordTable& phoneWords() {
    static const WordTable table{
        {QStringLiteral("demo"), {u"demo AI allowance used up", u"سهمیه آزمایشی دستیار تمام شده"}},
        {QStringLiteral("allowance"), {u"monthly AI allowance used up", u"سهمیه ماهانه دستیار تمام شده"}},
        {QStringLiteral("credit"), {u"no call credit", u"اعتبار تماس تمام شده"}},
        {QStringLiteral("unavailable"), {u"Phone status unavailable", u"وضعیت تلفن در دسترس نیست"}},
        {QStringLiteral("line"), {u"Phone line", u"خط تلفن"}},
        {QStringLiteral("setUp"), {u"Set up your phone line", u"راه‌اندازی خط تلفن"}},
        {QStringLiteral("check"), {u"Tap to check your phone connection", u"برای بررسی اتصال تلفن بزنید"}},
        {QStringLiteral("connected"), {u"Connected number", u"شماره متصل"}},
        {QStringLiteral("aiOn"), {u"AI on", u"دستیار فعال"}},
        {QStringLiteral("aiOff"), {u"AI off", u"دستیار غیرفعال"}},
        {QStringLiteral("aiUnknown"), {u"AI status unknown", u"وضعیت دستیار نامشخص"}},
        {QStringLiteral("notAnswering"), {u"Not answering: ", u"پاسخ‌گو نیست: "}},
        {QStringLiteral("joint"), {u" · ", u" ، "}},
        {QStringLiteral("missed"), {u" missed calls today", u" تماس بی‌پاسخ امروز"}},
        {QStringLiteral("guide"),
         {u"Connect your number using the phone setup guide",
          u"شماره خود را با راهنمای راه‌اندازی تلفن وصل کنید"}},
    };
    return table;
}

QString say(const QString& name, const QString& wording) {
    return twinText(phoneWords(), name, wording);
}

QString aiState(const std::optional<QString>& stop, const std::optional<Today>& today,
                const QString& wording) {
    if (stop)
        return say(QStringLiteral("notAnswering"), wording) + *stop;
    if (!today || !today->aiAnswering)
        return say(QStringLiteral("aiUnknown"), wording);
    return say(*today->aiAnswering ? QStringLiteral("aiOn") : QStringLiteral("aiOff"), wording);
}

} // namespace

std::optional<QString> phoneStopReason(const std::optional<CallCredit>& credit, const QString& wording) {
    if (!credit || !credit->line || !credit->stop)
        return std::nullopt;
    switch (*credit->stop) {
    case CallStop::demo:
        return say(QStringLiteral("demo"), wording);
    case CallStop::allowance:
        return say(QStringLiteral("allowance"), wording);
    case CallStop::credit:
        break;
    }
    return say(QStringLiteral("credit"), wording);
}

TodayPhoneTile todayPhoneTile(const HubScope& scope, const std::optional<CallCredit>& credit,
                              const std::optional<Today>& today, const QString& wording) {
    TodayPhoneTile tile;
    tile.busy = !scope.phoneKnown;
    const bool connected = !scope.phoneFailed && scope.phoneReady;
    if (scope.phoneFailed || (!connected && !scope.allows(QStringLiteral("page.lines"))))
        tile.title = say(QStringLiteral("unavailable"), wording);
    else if (connected)
        tile.title = say(QStringLiteral("line"), wording);
    else
        tile.title = say(QStringLiteral("setUp"), wording);

    if (scope.phoneFailed) {
        tile.value = say(QStringLiteral("check"), wording);
    } else if (connected) {
        const bool numberShown = scope.allows(QStringLiteral("tab.numbers")) && scope.phoneNumber &&
                                 !scope.phoneNumber->trimmed().isEmpty();
        const QString number = numberShown ? isolatedNumber(wording, *scope.phoneNumber)
                                           : say(QStringLiteral("connected"), wording);
        const QString missed = today && today->calls
                                   ? todayLocalDigits(wording, QString::number(today->calls->missed))
                                   : QStringLiteral("–");
        tile.value = number + say(QStringLiteral("joint"), wording) +
                     aiState(phoneStopReason(credit, wording), today, wording) + u'\n' + missed +
                     say(QStringLiteral("missed"), wording);
    } else {
        tile.value = say(QStringLiteral("guide"), wording);
    }
    return tile;
}

bool phoneTileLeadsToSetup(const HubScope& scope) {
    return !scope.phoneFailed && !scope.phoneReady && scope.allows(QStringLiteral("page.lines"));
}

} // namespace brenvik
