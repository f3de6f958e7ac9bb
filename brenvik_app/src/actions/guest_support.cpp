/*
 * Opens help and support, and supplies the texts of the page that signed-out people see.
 * openSupport picks the way by whether the session holds tokens: without them it shows the guest
 * page as an overlay, with them it calls the replaceable signedInSupport hook. GuestSupportTexts
 * derives its texts from three inputs, the wording, the sign-in state and the customer form, and
 * announces a change of any of them through one signal.
 */
#include "brenvik_app/src/actions/guest_support.h"

#include "brenvik_app/src/actions/actions_log.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_environment/server_region.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QDesktopServices>
#include <QUrl>
#include <QVariantMap>

namespace brenvik {
namespace {

// One entry of the question table. The texts are plain UTF-16 literals, which lets the table be
// constexpr; they become QStrings only when the list is built.
struct Question {
    // Who sees the question.
    enum class Shown { always, customerOrGuest, customerGuest };
    // customerOrGuest needs one of the two conditions, the customer form or being signed out;
    // customerGuest needs both.
    Shown shown;
    const char* key;
    const char16_t* titleEn;
    const char16_t* titleFa;
    const char16_t* answerEn;
    const char16_t* answerFa;
};

// Signed out and in the customer form, all three questions show.
constexpr Question kQuestions[] = {
    {Question::Shown::always, "support-question-sign-in", u"Trouble signing in?", u"در ورود مشکل دارید؟",
     u"Use the same method you used to create your account. For email accounts, choose Forgot password on "
     u"the sign-in screen.",
     u"با همان روشی وارد شوید که حسابتان را با آن ساختید. اگر حسابتان با ایمیل است، در صفحهٔ ورود «رمز عبور "
     u"را فراموش کرده\u200Cام» را بزنید."},
    {Question::Shown::customerOrGuest, "support-question-order", u"Where is my order?", u"سفارش من کجاست؟",
     u"Open Orders to see its latest progress. Contact the restaurant from the order page for help with your "
     u"delivery.",
     u"بخش «سفارش\u200Cها» را باز کنید تا آخرین وضعیت آن را ببینید. برای کمک دربارهٔ تحویل، از صفحهٔ سفارش با "
     u"رستوران تماس بگیرید."},
    {Question::Shown::customerGuest, "support-question-browse", u"Can I browse without an account?",
     u"بدون حساب هم می\u200Cتوانم بگردم؟",
     u"Yes. Home shows the places and their menus; you only sign in to order, book a table or keep "
     u"favourites.",
     u"بله. صفحهٔ اصلی مکان\u200Cها و منوهایشان را نشان می\u200Cدهد؛ فقط برای سفارش، رزرو میز یا نگه داشتن "
     u"علاقه\u200Cمندی\u200Cها باید وارد شوید."},
};

// The Persian text comes first here, while Question lists the English first; swapped arguments
// would still compile and show the wrong language.
QString worded(const QString& wording, const char16_t* persian, const char16_t* english) {
    return inWording(wording, QString::fromUtf16(persian), QString::fromUtf16(english));
}

// The default for the hook below. The co_return makes it a coroutine, so the caller gets a task to
// await like that of a real page.
QCoro::Task<void> signedInSupportUnavailable(QQuickItem*, CloudSession&, QString) {
    qCInfo(lcActions) << "signed-in support is not available";
    co_return;
}

} // namespace

// openSupport calls whatever this holds at that moment. Until something else is assigned, a
// signed-in person's request ends in a log line and no page.
SignedInSupport signedInSupport = signedInSupportUnavailable;

// Only the host of the site's address is used, so a port or path in it does not get into the
// mailbox.
QString supportMailbox() {
    return QStringLiteral("support@") + QUrl(siteBaseUrl()).host();
}

// Setting the same value again is silent, so bindings to these texts are not evaluated anew for
// nothing. The new value is stored before the signal, since listeners read the texts from it.
void GuestSupportTexts::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

// The heading, the list of questions and the email text all depend on this flag.
void GuestSupportTexts::setSignedIn(bool signedIn) {
    if (signedIn == _signedIn)
        return;
    _signedIn = signedIn;
    emit changed();
}

// Of the texts here, only the list of questions reads this flag.
void GuestSupportTexts::setCustomerWording(bool customerWording) {
    if (customerWording == _customerWording)
        return;
    _customerWording = customerWording;
    emit changed();
}

QString GuestSupportTexts::title() const {
    return worded(_wording, u"راهنما و پشتیبانی", u"Help & support");
}

QString GuestSupportTexts::heading() const {
    if (_signedIn)
        return worded(_wording, u"پرسش\u200Cهای رایج", u"Common questions");
    return worded(_wording, u"چطور می\u200Cتوانیم کمک کنیم؟", u"How can we help?");
}

// The list keeps the table's order. Signed in without the customer form gives only the sign-in
// question; signed in with it adds the order question. Signed out without the form also gives
// those two, and signed out with it gives all three.
QVariantList GuestSupportTexts::questions() const {
    QVariantList list;
    for (const Question& question : kQuestions) {
        const bool shown =
            question.shown == Question::Shown::always ||
            (question.shown == Question::Shown::customerOrGuest && (_customerWording || !_signedIn)) ||
            (question.shown == Question::Shown::customerGuest && _customerWording && !_signedIn);
        if (!shown)
            continue;
        // Title and answer are already in the current wording, so the list has to be read again
        // after changed(). The key is the same in both languages.
        list.append(
            QVariantMap{{QStringLiteral("key"), QString::fromLatin1(question.key)},
                        {QStringLiteral("title"), worded(_wording, question.titleFa, question.titleEn)},
                        {QStringLiteral("answer"), worded(_wording, question.answerFa, question.answerEn)}});
    }
    return list;
}

QString GuestSupportTexts::emailTitle() const {
    return worded(_wording, u"به ما ایمیل بزنید", u"Email us");
}

QString GuestSupportTexts::emailText() const {
    if (_signedIn)
        return worded(_wording, u"ایمیل را ترجیح می\u200Cدهید؟ هر زمان برایمان بنویسید.",
                      u"Prefer email? Write to us any time.");
    return worded(
        _wording,
        u"حتی اگر نمی\u200Cتوانید وارد شوید، می\u200Cتوانید به ما ایمیل بزنید. برای شروع گفتگو با پشتیبانی "
        u"در برنامه، وارد شوید.",
        u"You can email us even if you cannot sign in. Sign in to start a support conversation in the app.");
}

// In Persian, U+2066 opens a left-to-right isolate around the mailbox and U+2069 closes it.
// inWording gets only the fixed words, with an empty English text because this branch is taken for
// Persian alone.
QString GuestSupportTexts::emailButton() const {
    // The address is kept apart from the Persian digits and isolated from the right-to-left text.
    if (persianWording(_wording))
        return inWording(_wording, QStringLiteral("ایمیل به "), {}) + QChar(0x2066) + supportMailbox() +
               QChar(0x2069);
    return QStringLiteral("Email ") + supportMailbox();
}

// The mailbox is set as the path because a mailto URL has no host part. True means the desktop
// accepted the request, not that a mail was written; false lets the caller react when no program
// took it.
bool GuestSupportTexts::emailUs() const {
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(supportMailbox());
    if (QDesktopServices::openUrl(mail))
        return true;
    qCWarning(lcActions) << "no mail program opened for the support mailbox";
    return false;
}

// The context and session are held as plain pointers across the waits, so both must stay alive
// until the task ends. The task lasts as long as the one that shows the page.
QCoro::Task<void> openSupport(QQuickItem* context, CloudSession* session, std::optional<QString> topic) {
    // A null session counts as signed out, so support can be opened before there is any session.
    const bool signedIn = session && session->auth().tokens().has_value();
    if (!signedIn) {
        // The wording is read once, at opening, and handed to the page as its starting property.
        QVariantMap properties{{QStringLiteral("wording"), wordingAt(context)}};
        auto showing = harlune::ui::showOverlayDialog(
            context, QUrl(QStringLiteral("qrc:/Brenvik/Actions/GuestSupportPage.qml")),
            std::move(properties));
        co_await std::move(showing);
        co_return;
    }
    // The coroutine works on its own copy, so assigning another hook while the page is open does
    // not touch this call.
    const SignedInSupport open = signedInSupport;
    // An empty hook ends the request quietly; calling it would fail.
    if (!open)
        co_return;
    // A missing topic reaches the hook as an empty string, so the hook cannot tell the two apart.
    auto showing = open(context, *session, topic.value_or(QString()));
    co_await std::move(showing);
}

} // namespace brenvik

#include "moc_guest_support.cpp"
