/*
 * Runs the menu for reporting a piece of content or blocking its author, from the chosen entry to
 * the brief message at the end. choose() starts a flow, which shows its dialog, waits, and hands
 * the answer to _sendBlock or _sendReport; both go through send(). Request failures come back from
 * send() as text to show, so the flows do not catch them. The model, the dialog's state and the
 * context item can go away during a wait, so each is held in a QPointer and checked afterwards.
 */
#include "brenvik_app/src/safety/content_actions.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/safety/safety_words.h"
#include "brenvik_app/src/views/dialogs.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include "platform/async/start_guarded.h"

#include <QQuickItem>
#include <QUrl>

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace brenvik {

ReportDialogState::ReportDialogState(QString wording, QObject* parent)
    : platform::Notifier(parent)
    , _wording(std::move(wording)) {}

QVariantList ReportDialogState::reasons() const {
    // Each label is looked up as "reason." plus the value, so "spam" takes the word "reason.spam";
    // a reason added to reportReasons() needs such a word too.
    QVariantList list;
    for (const QString& reason : reportReasons())
        list.append(
            QVariantMap{{QStringLiteral("value"), reason},
                        {QStringLiteral("label"), safetyWord(QStringLiteral("reason.") + reason, _wording)}});
    return list;
}

void ReportDialogState::setReason(const QString& reason) {
    // An unknown reason leaves the previous one standing, and repeating the current one sends no
    // change signal.
    if (reason == _reason || !reportReasons().contains(reason))
        return;
    _reason = reason;
    notifyListeners();
}

QVariantMap ReportDialogState::answer() const {
    // _report reads these two keys by name, so both places must change together. A detail of
    // spaces alone becomes an empty string.
    return {{QStringLiteral("reason"), _reason}, {QStringLiteral("detail"), _detail.text().trimmed()}};
}

void ContentActionsModel::setSession(QObject* session) {
    if (_session == session)
        return;
    _session = session;
    emit inputsChanged();
}

QString ContentActionsModel::word(const QString& name) const {
    return safetyWord(name, wording);
}

QString ContentActionsModel::menuKey() const {
    // Kind "review" with contentId "12" gives "content-menu-review-12".
    return QStringLiteral("content-menu-") + kind + u'-' + contentId;
}

QString ContentActionsModel::tooltip() const {
    return word(kind == u"review" ? QStringLiteral("moreActions") : QStringLiteral("reportOrBlock"));
}

QVariantList ContentActionsModel::entries() const {
    // Kinds other than "review" and "reply", such as "sms", keep the message wording. The values
    // "report" and "block" below are what choose() compares with.
    QString report = QStringLiteral("reportMessage");
    if (kind == u"review")
        report = QStringLiteral("reportReview");
    else if (kind == u"reply")
        report = QStringLiteral("reportReply");
    return {QVariantMap{{QStringLiteral("value"), QStringLiteral("report")},
                        {QStringLiteral("label"), word(report)}},
            QVariantMap{{QStringLiteral("value"), QStringLiteral("block")},
                        {QStringLiteral("label"), word(QStringLiteral("blockPerson"))}}};
}

ControlApi* ContentActionsModel::client() const {
    // The replacement client wins over the session. A session that is null, destroyed or not a
    // CloudSession gives nullptr, which send() turns into a failure.
    if (api)
        return api;
    auto* cloudSession = qobject_cast<CloudSession*>(_session.data());
    return cloudSession ? &cloudSession->api() : nullptr;
}

QString ContentActionsModel::failureText(const std::exception_ptr& error) const {
    // Rethrowing brings back the type of the stored exception, so `error` must not be null. An
    // ApiException is shown in its own words, anything else as the general "couldNotSave"
    // sentence.
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& refused) {
        return refused.message();
    } catch (...) {
        return word(QStringLiteral("couldNotSave"));
    }
}

void ContentActionsModel::choose(const QString& value, QQuickItem* context) {
    if (value == u"block")
        platform::startGuarded(this, _block(context));
    else if (value == u"report")
        platform::startGuarded(this, _report(context));
}

QCoro::Task<void> ContentActionsModel::_block(QPointer<QQuickItem> context) {
    const QPointer<ContentActionsModel> self(this);
    ConfirmOptions options;
    options.no = word(QStringLiteral("cancel"));
    auto asking = askConfirm(context, word(QStringLiteral("blockBody")), word(QStringLiteral("blockTitle")),
                             word(QStringLiteral("block")), std::move(options));
    const bool yes = co_await std::move(asking);
    // The model may have been destroyed while the question was open, so this comes before the
    // member call below.
    if (!yes || !self)
        co_return;
    auto sending = _sendBlock();
    const QString message = co_await std::move(sending);
    if (context && !message.isEmpty())
        harlune::ui::showSnack(context, message);
}

QCoro::Task<void> ContentActionsModel::_report(QPointer<QQuickItem> context) {
    const QPointer<ContentActionsModel> self(this);
    auto* state = new ReportDialogState(wording);
    const QPointer<ReportDialogState> guard(state);
    QVariantMap properties{{QStringLiteral("state"), QVariant::fromValue<QObject*>(state)},
                           {QStringLiteral("wording"), wording}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Safety/ReportDialog.qml")), std::move(properties), state);
    const QVariant sent = co_await std::move(showing);
    std::optional<QVariantMap> chosen;
    // Anything but a true Bool counts as not sent, and a state that is already gone gives no
    // answer to send.
    if (guard && sent.typeId() == QMetaType::Bool && sent.toBool())
        chosen = guard->answer();
    if (!chosen || !self)
        co_return;
    auto sending = _sendReport(ReportAnswer{chosen->value(QStringLiteral("reason")).toString(),
                                            chosen->value(QStringLiteral("detail")).toString()});
    const QString message = co_await std::move(sending);
    if (context && !message.isEmpty())
        harlune::ui::showSnack(context, message);
}

QCoro::Task<QString> ContentActionsModel::_sendBlock() {
    // The lambda captures copies instead of `this`, so it does not depend on the model or on later
    // changes of its properties.
    const QString kindSent = kind;
    const QString idSent = contentId;
    auto sending = send([kindSent, idSent](ControlApi& via) { return blockAuthor(via, kindSent, idSent); },
                        word(QStringLiteral("blocked")));
    co_return co_await std::move(sending);
}

QCoro::Task<QString> ContentActionsModel::_sendReport(ReportAnswer answer) {
    const QString kindSent = kind;
    const QString idSent = contentId;
    auto sending = send(
        [kindSent, idSent, answer](ControlApi& via) {
            return reportContent(via, kindSent, idSent, answer.reason, answer.detail);
        },
        word(QStringLiteral("reported")));
    co_return co_await std::move(sending);
}

QCoro::Task<QString> ContentActionsModel::send(std::function<QCoro::Task<void>(ControlApi&)> request,
                                               QString success) {
    ControlApi* via = client();
    const QPointer<ContentActionsModel> self(this);
    std::exception_ptr failure;
    try {
        // A missing client is thrown inside the try, so it ends in the same "couldNotSave" message
        // as other unexpected errors.
        if (!via)
            throw std::runtime_error("no client");
        auto sending = request(*via);
        co_await std::move(sending);
    } catch (...) {
        // The error is only stored here: failureText reads members, and the model may be gone by
        // now, so the check of `self` has to come first.
        failure = std::current_exception();
    }
    if (!self)
        co_return QString();
    if (failure)
        co_return failureText(failure);
    if (onDone)
        onDone();
    emit done();
    co_return success;
}

} // namespace brenvik

#include "moc_content_actions.cpp"
