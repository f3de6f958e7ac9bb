/*
 * Fills the label records of the chat views from one wording. The overloads taking a QObject find
 * the wording and pass it to those taking an AppLocalizations, and the records nest: page labels
 * contain chat labels, which contain history labels. Fixed texts are copied as strings, while
 * messages with a value become functions that form their text when called. A filled record
 * therefore keeps its wording, and a change of language needs a new record.
 */
#include "brenvik_app/l10n/chat_ui_words.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"

namespace brenvik {
namespace {

// A mistyped name still compiles; the name itself then appears on the screen and a warning is
// logged.
QString word(const AppLocalizations& l10n, const char* name) {
    return l10n.word(QString::fromLatin1(name));
}
// Each bound function keeps a wording alive by itself, so the record stays usable after l10n is
// gone.
MessageFunction bound(const AppLocalizations& l10n, const char* name) {
    return l10n.bind(QString::fromLatin1(name));
}

} // namespace

ChatPageLabels ChatUiWords::pageLabels(const QObject* context) {
    // The dereference relies on of() falling back to English when no scope has a wording. The
    // temporary pointer lives until the whole record has been filled.
    return pageLabels(*AppLocalizations::of(context));
}

ChatLabels ChatUiWords::chatLabels(const QObject* context) {
    return chatLabels(*AppLocalizations::of(context));
}

ChatHistoryLabels ChatUiWords::historyLabels(const QObject* context) {
    return historyLabels(*AppLocalizations::of(context));
}

ChatPageLabels ChatUiWords::pageLabels(const AppLocalizations& l10n) {
    ChatPageLabels labels;
    labels.assistantName = word(l10n, "chatPageAssistantName");
    labels.title = word(l10n, "chatPageTitle");
    labels.pictureTooLarge = word(l10n, "chatPagePictureTooLarge");
    labels.speechNotCaught = word(l10n, "chatPageSpeechNotCaught");
    labels.microphoneRefused = word(l10n, "chatPageMicrophoneRefused");
    labels.noAiSetUp = word(l10n, "chatPageNoAiSetUp");
    labels.thinking = word(l10n, "chatPageThinking");
    labels.writingTheAnswer = word(l10n, "chatPageWritingTheAnswer");
    labels.emptyAnswer = word(l10n, "chatPageEmptyAnswer");
    labels.stoppedAnswer = word(l10n, "chatPageStoppedAnswer");
    labels.confirmTitle = word(l10n, "chatPageConfirmTitle");
    labels.confirmText = word(l10n, "chatPageConfirmText");
    labels.refuseButton = word(l10n, "chatPageRefuseButton");
    labels.allowButton = word(l10n, "chatPageAllowButton");
    labels.assistantSubtitle = word(l10n, "chatPageAssistantSubtitle");
    labels.talkButton = word(l10n, "chatPageTalkButton");
    labels.chatButton = word(l10n, "chatPageChatButton");
    labels.welcomeTitle = word(l10n, "chatPageWelcomeTitle");
    labels.welcomeText = word(l10n, "chatPageWelcomeText");
    labels.addPicture = word(l10n, "chatPageAddPicture");
    labels.listening = word(l10n, "chatPageListening");
    labels.transcribing = word(l10n, "chatPageTranscribing");
    labels.messageHint = word(l10n, "chatPageMessageHint");
    labels.answering = word(l10n, "chatPageAnswering");
    labels.voiceMessageButton = word(l10n, "chatPageVoiceMessageButton");
    labels.stopAndSendButton = word(l10n, "chatPageStopAndSendButton");
    labels.writing = word(l10n, "chatPageWriting");
    labels.planHeading = word(l10n, "chatPagePlanHeading");
    labels.subAgentsHeading = word(l10n, "chatPageSubAgentsHeading");
    labels.suggestions = {word(l10n, "chatPageSuggestion1"), word(l10n, "chatPageSuggestion2"),
                          word(l10n, "chatPageSuggestion3"), word(l10n, "chatPageSuggestion4")};
    // These take one value at call time, which goes to the first parameter the catalogue lists for
    // the message.
    labels.tooManyPictures = bound(l10n, "chatuiTooManyPictures");
    labels.askAboutPictures = bound(l10n, "chatuiAskAboutPictures");
    labels.picturesSent = bound(l10n, "chatuiPicturesSent");
    labels.helpersWorking = bound(l10n, "chatuiHelpersWorking");
    labels.usedTools = bound(l10n, "chatuiUsedTools");
    labels.helper = bound(l10n, "chatuiHelper");
    labels.couldNotReply = bound(l10n, "chatuiCouldNotReply");
    labels.tools = bound(l10n, "chatuiTools");
    labels.welcomeUses = bound(l10n, "chatuiWelcomeUses");
    labels.helperFinished = bound(l10n, "chatuiHelperFinished");
    labels.chat = chatLabels(l10n);
    // Filled by position, so the order must match the members of ToolNoteLabels: refused,
    // retrying, used, failed, input heading, result heading. All are strings, so a swapped pair
    // would compile and show the wrong text.
    labels.toolNotes = {word(l10n, "toolNoteRefused"),      word(l10n, "toolNoteRetryingWithFixedInputs"),
                        word(l10n, "toolNoteToolUsed"),     word(l10n, "toolNoteToolFailed"),
                        word(l10n, "toolNoteInputHeading"), word(l10n, "toolNoteResultHeading")};
    return labels;
}

ChatLabels ChatUiWords::chatLabels(const AppLocalizations& l10n) {
    ChatLabels labels;
    labels.remove = word(l10n, "chatInputRemove");
    labels.stop = word(l10n, "chatInputStop");
    labels.send = word(l10n, "chatInputSend");
    // In English the function stays empty, and calling an empty std::function throws, so a view
    // has to test it first. messageTime is static, so no object has to be kept for it.
    if (l10n.isPersian())
        labels.messageTime = &ChatUiWords::messageTime;
    labels.seconds = bound(l10n, "chatuiSeconds");
    labels.history = historyLabels(l10n);
    return labels;
}

ChatHistoryLabels ChatUiWords::historyLabels(const AppLocalizations& l10n) {
    ChatHistoryLabels labels;
    labels.panelTitle = word(l10n, "chatHistoryPanelTitle");
    labels.newChat = word(l10n, "chatHistoryNewChat");
    labels.newChatHint = word(l10n, "chatHistoryNewChatHint");
    labels.searchHint = word(l10n, "chatHistorySearchHint");
    labels.clearSearch = word(l10n, "chatHistoryClearSearch");
    labels.close = word(l10n, "chatHistoryClose");
    labels.closeHint = word(l10n, "chatHistoryCloseHint");
    labels.groupToday = word(l10n, "chatHistoryGroupToday");
    labels.groupYesterday = word(l10n, "chatHistoryGroupYesterday");
    labels.groupLastWeek = word(l10n, "chatHistoryGroupLastWeek");
    labels.groupOlder = word(l10n, "chatHistoryGroupOlder");
    labels.openChatMarker = word(l10n, "chatHistoryOpenChatMarker");
    labels.rename = word(l10n, "chatHistoryRename");
    labels.renameTitle = word(l10n, "chatHistoryRenameTitle");
    labels.nameField = word(l10n, "chatHistoryNameField");
    labels.cancel = word(l10n, "chatHistoryCancel");
    labels.deleteLabel = word(l10n, "chatHistoryDelete");
    labels.deleteQuestion = word(l10n, "chatHistoryDeleteQuestion");
    labels.keep = word(l10n, "chatHistoryKeep");
    labels.deleteFailed = word(l10n, "chatHistoryDeleteFailed");
    labels.emptyList = word(l10n, "chatHistoryEmptyList");
    labels.more = bound(l10n, "chatuiMore");
    labels.deletedForGood = bound(l10n, "chatuiDeletedForGood");
    labels.noMatch = bound(l10n, "chatuiNoMatch");
    // Both members stay unset in English, which is how the view can tell that it should word times
    // and draw headers its own way.
    if (l10n.isPersian()) {
        labels.chatTime = &ChatUiWords::historyTime;
        // The type is spelled out on purpose: assigning bare braces would leave the optional empty
        // instead of holding the default style of size 12.5 and blend 0.45.
        labels.dateHeaderStyle = DateHeaderStyle{};
    }
    return labels;
}

QString ChatUiWords::messageTime(const QDateTime& time, const QDateTime& now) {
    // The calendar day decides, not the time passed: at 10:00, a message from 23:50 the evening
    // before already gets the form with a date.
    if (sameDay(time, now))
        return timeOfDay(time);
    // The pattern has no year, so messages from the same day and month of different years look
    // alike. The comma in it is the Persian one.
    return LocalDateFormat::forPattern(QStringLiteral("d MMM، HH:mm"), QStringLiteral("fa"))->format(time);
}

QString ChatUiWords::historyTime(const QDateTime& time, const QDateTime& now) {
    return dayOrTime(time, now);
}

} // namespace brenvik
