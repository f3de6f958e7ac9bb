/*
 * Holds the state behind a three-step guide: a step counter from 0 to 2, a buy-or-connect flag,
 * and getters that work out each text and button from those two, the wording and the session.
 * Nothing derived is stored, so a change to the counter or the flag ends in changed(), which makes
 * the view read the getters again. Texts come from one table through say(), and may() decides
 * which buttons the person gets. Only chooseStaff() waits for something: it asks the session for a
 * step-up and emits openStaff() if that is granted.
 */
#include "brenvik_app/src/cloud/business/hub/phone_setup_guide.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/team_scope.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QLoggingCategory>

#include <cstring>

namespace brenvik {

namespace {

// Shares the "brenvik.hub" category name, so a logging rule for that name also governs the
// messages written here.
Q_LOGGING_CATEGORY(lcPhoneSetup, "brenvik.hub")

struct GuideWords {
    // Plain ASCII, compared byte for byte by say(), so the case must match exactly.
    const char* key;
    // UTF-8 bytes, not Latin-1: some texts hold a curly apostrophe, so they have to be read with
    // fromUtf8.
    const char* english;
    const char* persian;
};

constexpr GuideWords kGuideWords[] = {
    {"pageTitle", "Call centre setup", "راه\u200Cاندازی مرکز تماس"},
    {"noWorkspace", "Your business", "کسب\u200Cوکار شما"},
    {"titleBuy", "Choose your number", "شماره خود را انتخاب کنید"},
    {"titleConnect", "Connect your phone or number", "اتصال تلفن یا شماره"},
    {"titleAnswer", "Choose who answers", "انتخاب پاسخ\u200Cگو"},
    {"titleTry", "Try a call", "تماس آزمایشی"},
    {"textBuy",
     "Choose a number for this business. You will see the price and payment choices before confirming. "
     "Buying a number costs money.",
     "برای کسب\u200Cوکار خود شماره انتخاب کنید. پیش از تأیید، قیمت و روش پرداخت را می\u200Cبینید. خرید شماره "
     "هزینه دارد."},
    {"textConnect",
     "Use your existing number or phone. Follow the connection screen, then return here. Your phone provider "
     "may charge for forwarding calls.",
     "از شماره یا تلفن فعلی خود استفاده کنید. مراحل اتصال را انجام دهید و به اینجا برگردید. ممکن است اپراتور "
     "برای انتقال تماس هزینه بگیرد."},
    {"connect", "Connect a phone or existing number", "اتصال تلفن یا شماره فعلی"},
    {"connectPage", "Connect a phone", "اتصال تلفن"},
    {"otherDevices",
     "To use another mobile or tablet: install Brenvik Business, sign in with your staff account and select "
     "this business. Ask the owner for a staff invitation if needed.",
     "برای استفاده از گوشی یا تبلت دیگر، برنامه برنویک بیزینس را نصب کنید، با حساب کارکنان وارد شوید و این "
     "کسب\u200Cوکار را انتخاب کنید. در صورت نیاز، از صاحب کسب\u200Cوکار دعوت\u200Cنامه بخواهید."},
    {"textAnswer",
     "Choose the assistant, your staff, or staff first with the assistant as backup in your line’s answering "
     "options. Staff sign in on the phones that should ring.",
     "در تنظیمات خط، دستیار یا کارکنان را برای پاسخ\u200Cگویی انتخاب کنید. می\u200Cتوانید کارکنان را در "
     "اولویت بگذارید و دستیار را پشتیبان کنید. کارکنان باید روی تلفن\u200Cهایی که زنگ می\u200Cخورند وارد "
     "حساب خود شوند."},
    {"staff", "Choose staff and ringing", "انتخاب کارکنان و زنگ تماس"},
    {"staffPage", "Staff and ringing", "کارکنان و زنگ تماس"},
    {"askOwner", "Ask the business owner to choose who takes calls.",
     "از صاحب کسب\u200Cوکار بخواهید پاسخگوی تماس\u200Cها را انتخاب کند."},
    {"textTry",
     "Call your business number from another phone. Check that the chosen phone or assistant answers. If it "
     "does not, return to the connection screen and check the number and answering choice. Call tools appear "
     "when a line is connected.",
     "از تلفن دیگری با شماره کسب\u200Cوکار خود تماس بگیرید و پاسخ\u200Cگویی تلفن یا دستیار را بررسی کنید. "
     "اگر پاسخی نگرفتید، به صفحه اتصال برگردید و شماره و پاسخ\u200Cگو را بررسی کنید. ابزارهای تماس پس از "
     "اتصال خط نمایش داده می\u200Cشوند."},
    {"back", "Back", "قبلی"},
    {"next", "Next", "بعدی"},
    {"finish", "Check connection", "بررسی اتصال"},
};

} // namespace

PhoneSetupGuide::PhoneSetupGuide(QObject* parent)
    : SessionView(parent) {
    // Gives say() and stepLine() a defined language before the view sets one. Both test for "en"
    // and "faDigits" and treat every other value as Persian with its digits left as written.
    setWording(QStringLiteral("en"));
}

// Leaves the step alone. The flag matters only to what step 0 shows, so changing it later in the
// guide alters nothing visible until the person goes back.
void PhoneSetupGuide::setBuy(bool buy) {
    // Setting the same value again stays silent, so a binding that writes back what it read
    // doesn't trigger another round of updates.
    if (buy == _buy)
        return;
    _buy = buy;
    emit changed();
}

// Picks the row by key, then the column by wording. For example, "next" gives "Next" in "en" and
// the Persian word otherwise, passed through persianDigits() for "faDigits". An unknown key gives
// a null string and no log message.
QString PhoneSetupGuide::say(const char* key) const {
    for (const GuideWords& words : kGuideWords) {
        // Compares the characters; == on two const char* would compare addresses, which needn't
        // match for equal literals.
        if (std::strcmp(words.key, key) != 0)
            continue;
        if (wording() == u"en")
            return QString::fromUtf8(words.english);
        const QString persian = QString::fromUtf8(words.persian);
        return wording() == u"faDigits" ? persianDigits(persian) : persian;
    }
    return {};
}

// Without a session or a workspace, canOpen() gets a null pointer and makes the decision for that
// case too. The pointer refers into the session's workspace and isn't kept beyond this call.
bool PhoneSetupGuide::may(const QString& key) const {
    const Workspace* workspace = session() && session()->workspace() ? &*session()->workspace() : nullptr;
    return canOpen(workspace, key);
}

// Builds the whole line for the wording. With _step 0 and a workspace named Rose Cafe, "en" gives
// "Step 1 of 3 · Rose Cafe"; without a workspace the name is "Your business" in the current
// wording.
QString PhoneSetupGuide::stepLine() const {
    const QString name =
        session() && session()->workspace() ? session()->workspace()->name : say("noWorkspace");
    // The counter starts at 0, while people count from 1.
    const QString number = QString::number(_step + 1);
    if (wording() == u"en")
        return QStringLiteral("Step ") + number + QStringLiteral(" of 3 · ") + name;
    const QString persian = QStringLiteral("مرحله ") + number + QStringLiteral(" از ۳ ، ") + name;
    return wording() == u"faDigits" ? persianDigits(persian) : persian;
}

QString PhoneSetupGuide::title() const {
    switch (_step) {
    case 0:
        return say(_buy ? "titleBuy" : "titleConnect");
    case 1:
        return say("titleAnswer");
    // Stands for step 2, the one value left, since next() and back() keep _step between 0 and 2. A
    // fourth step would need its own case here and in text(), and new limits in next(),
    // nextShown() and finishShown().
    default:
        return say("titleTry");
    }
}

QString PhoneSetupGuide::text() const {
    switch (_step) {
    case 0:
        return say(_buy ? "textBuy" : "textConnect");
    case 1:
        return say("textAnswer");
    default:
        return say("textTry");
    }
}

// An empty string means there is nothing to show. A person who is buying a number doesn't get this
// text, even on the first step.
QString PhoneSetupGuide::otherDevicesText() const {
    return _step == 0 && !_buy ? say("otherDevices") : QString();
}

bool PhoneSetupGuide::connectShown() const {
    return _step == 0 && !_buy && may(QStringLiteral("page.lines"));
}

// Also the gate for chooseStaff(), so the button and its action follow one rule.
bool PhoneSetupGuide::staffShown() const {
    return _step == 1 && may(QStringLiteral("tab.team"));
}

// The counterpart of staffShown(): on step 1 exactly one of the two applies, as both ask for the
// same "tab.team" right.
QString PhoneSetupGuide::askOwnerText() const {
    return _step == 1 && !may(QStringLiteral("tab.team")) ? say("askOwner") : QString();
}

QVariantMap PhoneSetupGuide::words() const {
    QVariantMap map;
    // These names are both the table keys and the names the view reads from the map, so renaming
    // one means changing the table, this list and the view together.
    for (const char* key :
         {"pageTitle", "back", "next", "finish", "connect", "connectPage", "staff", "staffPage"})
        map.insert(QString::fromLatin1(key), say(key));
    return map;
}

void PhoneSetupGuide::next() {
    // A call at the last step does nothing and emits nothing, so a quick double press can't push
    // the counter past 2.
    if (_step >= 2)
        return;
    ++_step;
    emit changed();
}

void PhoneSetupGuide::back() {
    if (_step <= 0)
        return;
    --_step;
    emit changed();
}

void PhoneSetupGuide::chooseStaff() {
    // Checked again here because the view can call this at any time, not just while the button is
    // visible.
    if (!session() || !staffShown())
        return;
    // The lambda captures nothing and takes both objects as parameters: a coroutine keeps its
    // parameters in its own frame, whereas captures would vanish with the temporary lambda at the
    // end of this statement.
    platform::startGuarded(
        this, [](QPointer<PhoneSetupGuide> self, QPointer<CloudSession> session) -> QCoro::Task<void> {
            // Stays false when the step-up throws a UserError, so a failure ends the same way as a
            // refusal.
            bool goOn = false;
            try {
                goOn = co_await session->needsStepUp(QStringLiteral("team"));
            } catch (const platform::UserError& error) {
                // The step-up shows its own failure; the guide only stays where it is.
                qCInfo(lcPhoneSetup) << "Team step-up failed:" << error.message();
            }
            // The guide may have been destroyed during the wait; the QPointer is null then and no
            // signal is sent.
            if (goOn && self)
                emit self->openStaff();
        }(this, session()));
}

} // namespace brenvik

#include "moc_phone_setup_guide.cpp"
