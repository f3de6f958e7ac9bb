/*
 * Turns a live call's lines into plain text and puts that text on the clipboard. copyConversation
 * looks up the wording once, so the copied text and the snack message share a language.
 */
#include "brenvik_app/src/actions/conversation_copy.h"

#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QStringList>

namespace brenvik {
namespace {

QString noteSpeaker(const QString& wording) {
    return inWording(wording, QStringLiteral("یادداشت"), QStringLiteral("Note"));
}

QString callerSpeaker(const QString& wording) {
    return inWording(wording, QStringLiteral("تماس‌گیرنده"), QStringLiteral("Caller"));
}

QString aiSpeaker(const QString& wording) {
    return inWording(wording, QStringLiteral("دستیار"), QStringLiteral("AI"));
}

} // namespace

QString conversationText(const QList<harlune::LiveLine>& lines, const QString& wording) {
    QStringList out;
    for (const harlune::LiveLine& line : lines) {
        const QString text = line.text.trimmed();
        // A line of nothing but spaces is dropped, so no speaker stands without words.
        if (text.isEmpty())
            continue;
        const bool note = line.who == u"note";
        // The note test comes first, so a note that carries a name still speaks as "Note". Without
        // a name, whoever is not "caller" reads as the assistant: in English " Hello " from
        // "caller" gives "Caller: Hello".
        QString speaker;
        if (note)
            speaker = noteSpeaker(wording);
        else if (line.name && !line.name->isEmpty())
            speaker = *line.name;
        else
            speaker = line.who == u"caller" ? callerSpeaker(wording) : aiSpeaker(wording);
        // Only a note is translated; a caller who says "Call ended" keeps those words.
        const QString shown =
            note && text == u"Call ended"
                ? inWording(wording, QStringLiteral("تماس تمام شد"), QStringLiteral("Call ended"))
                : text;
        out.append(speaker + QStringLiteral(": ") + shown);
    }
    return out.join(QLatin1Char('\n'));
}

void copyConversation(QQuickItem* context, const QList<harlune::LiveLine>& lines) {
    const QString wording = wordingAt(context);
    QGuiApplication::clipboard()->setText(conversationText(lines, wording));
    harlune::ui::showSnack(
        context, inWording(wording, QStringLiteral("گفتگو کپی شد"), QStringLiteral("Conversation copied")));
}

} // namespace brenvik
