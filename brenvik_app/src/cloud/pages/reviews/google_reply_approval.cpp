/*
 * Puts a reply text into an editable dialog and hands back what the owner chose to post. The
 * wording is read from the context item, the labels are picked for that wording, and everything
 * travels to the QML dialog in one property map. The dialog's single result value then becomes
 * either a text or nothing.
 */
#include "brenvik_app/src/cloud/pages/reviews/google_reply_approval.h"

#include "brenvik_app/src/cloud/pages/reviews/reviews_texts.h"
#include "brenvik_app/src/views/dialog_rules.h"
#include "brenvik_app/src/views/dialogs.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QQuickItem>
#include <QUrl>

namespace brenvik {

QVariantMap googleReplyApprovalTexts(const QString& wording, bool suggested, bool replacing) {
    using reviews_texts::word;
    QString title = word(wording, QStringLiteral("approvalPlain"));
    QString note;
    if (suggested) {
        title = word(wording, QStringLiteral("approvalSuggested"));
        note = word(wording, QStringLiteral("noteSuggested"));
    } else if (replacing) {
        title = word(wording, QStringLiteral("approvalReplacing"));
        note = word(wording, QStringLiteral("noteReplacing"));
    }
    // Chosen apart from the title, so both flags can show at once: a suggestion for a review that
    // already has a reply is titled "Suggested reply" while its button says "Replace reply on
    // Google".
    const QString post = replacing ? word(wording, QStringLiteral("replaceOnGoogle"))
                                   : word(wording, QStringLiteral("postToGoogle"));
    return QVariantMap{{QStringLiteral("title"), title},
                       {QStringLiteral("note"), note},
                       {QStringLiteral("post"), post},
                       {QStringLiteral("cancel"), DialogRules::refuseLabel(wording)}};
}

QCoro::Task<std::optional<QString>> showGoogleReplyApproval(QQuickItem* context, QString text, bool suggested,
                                                            bool replacing) {
    const QString wording = wordingAt(context);
    const QVariantMap texts = googleReplyApprovalTexts(wording, suggested, replacing);
    // The same limit of 4096 is passed to DialogRules::admit for the start text and to the field
    // as maxLength.
    QVariantMap properties{
        {QStringLiteral("title"), texts.value(QStringLiteral("title"))},
        {QStringLiteral("note"), texts.value(QStringLiteral("note"))},
        {QStringLiteral("postLabel"), texts.value(QStringLiteral("post"))},
        {QStringLiteral("cancelLabel"), texts.value(QStringLiteral("cancel"))},
        {QStringLiteral("startText"), DialogRules::admit(QString(), text, kGoogleReplyMaxLength)},
        {QStringLiteral("maxLength"), kGoogleReplyMaxLength},
        {QStringLiteral("wording"), wording},
    };
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Reviews/GoogleReplyApproval.qml")), std::move(properties));
    const QVariant value = co_await std::move(showing);
    // The type of the result tells posting from cancelling, not its content: an emptied field
    // still arrives as a string and is returned as "", while a value of another type means that
    // nothing was posted.
    if (value.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return value.toString();
}

} // namespace brenvik
