/*
 * Turns the chat page's labels into finished sentences. A method without "english" in its name
 * asks the matching `...Text` function field first and falls back to the static English wording
 * when that field is empty. The English functions use no object state, and the fields start out
 * pointing at them.
 */
#include "harlune_ui/ui/pages/chat/chat_page_labels.h"

namespace harlune::ui {

// Calling an empty std::function throws std::bad_function_call, so the field is tested before the
// call. A client that sets it to nullptr gets English back: tooManyPictures(4) gives "Up to 4
// pictures in one message."
QString ChatPageLabels::tooManyPictures(int max) const {
    return tooManyPicturesText ? tooManyPicturesText(max) : englishTooManyPictures(max);
}
QString ChatPageLabels::askAboutPictures(int count) const {
    return askAboutPicturesText ? askAboutPicturesText(count) : englishAskAboutPictures(count);
}
QString ChatPageLabels::picturesSent(int count) const {
    return picturesSentText ? picturesSentText(count) : englishPicturesSent(count);
}
QString ChatPageLabels::helpersWorking(int count) const {
    return helpersWorkingText ? helpersWorkingText(count) : englishHelpersWorking(count);
}
QString ChatPageLabels::usedTools(const QString& names) const {
    return usedToolsText ? usedToolsText(names) : englishUsedTools(names);
}
// A parameter called `name`, as in the header, would hide the field `name` inside this body.
QString ChatPageLabels::helper(const QString& helperName) const {
    return helperText ? helperText(helperName) : englishHelper(helperName);
}
QString ChatPageLabels::couldNotReply(const QString& error) const {
    return couldNotReplyText ? couldNotReplyText(error) : englishCouldNotReply(error);
}
QString ChatPageLabels::tools(int count) const {
    return toolsText ? toolsText(count) : englishTools(count);
}
QString ChatPageLabels::welcomeUses(const QString& provider) const {
    return welcomeUsesText ? welcomeUsesText(provider) : englishWelcomeUses(provider);
}
QString ChatPageLabels::helperFinished(const QString& seconds) const {
    return helperFinishedText ? helperFinishedText(seconds) : englishHelperFinished(seconds);
}

QString ChatPageLabels::englishTooManyPictures(int max) {
    return QStringLiteral("Up to %1 pictures in one message.").arg(max);
}
QString ChatPageLabels::englishAskAboutPictures(int count) {
    // Only exactly 1 takes the singular; 0 takes the plural wording as well.
    return count == 1 ? QStringLiteral("What do you see in this picture?")
                      : QStringLiteral("What do you see in these pictures?");
}
QString ChatPageLabels::englishPicturesSent(int count) {
    // The singular form carries no number: 1 gives "(📷 a picture)", 3 gives "(📷 3 pictures)".
    return count == 1 ? QStringLiteral("(📷 a picture)") : QStringLiteral("(📷 %1 pictures)").arg(count);
}
QString ChatPageLabels::englishHelpersWorking(int count) {
    return QStringLiteral("%1 helper agent(s) working…").arg(count);
}
QString ChatPageLabels::englishUsedTools(const QString& names) {
    // `names` is inserted as it comes, so the caller joins several tool names beforehand.
    return QStringLiteral("Used ") + names + QStringLiteral(" · writing the answer…");
}
QString ChatPageLabels::englishHelper(const QString& name) {
    return name + QStringLiteral(" (helper)");
}
QString ChatPageLabels::englishCouldNotReply(const QString& error) {
    return QStringLiteral("Couldn’t reply: ") + error;
}
QString ChatPageLabels::englishTools(int count) {
    return QStringLiteral("%1 tools").arg(count);
}
QString ChatPageLabels::englishWelcomeUses(const QString& provider) {
    return QStringLiteral("Ask me anything about your business, or tell me what to do. Uses ") + provider +
           QStringLiteral(".");
}
QString ChatPageLabels::englishHelperFinished(const QString& seconds) {
    // The seconds arrive as text, already rounded and formatted: "2.5" gives "2.5 s · finished,
    // removed".
    return seconds + QStringLiteral(" s · finished, removed");
}

} // namespace harlune::ui

#include "moc_chat_page_labels.cpp"
