/*
 * Maps the app's chat wording onto the label set that the engine's chat page reads.
 * chatPageLabelsFor() finds the wording for a context object, and chatPageLabelsFrom() converts it
 * with the help of chatFrom() and historyFrom(). Plain texts are copied across as they are, while
 * a function replaces the default only if the wording has one. The closures built here hold copies
 * of the functions they call, so they do not depend on the wording object afterwards.
 */
#include "brenvik_app/src/chat_page/persian_chat_labels.h"

#include <QDateTime>
#include <QVariant>

namespace brenvik {
namespace {

namespace ui = harlune::ui;

// A message of one value as a text function; an absent message keeps the English default.
template <typename Arg>
void bindInto(std::function<QString(Arg)>& field, const MessageFunction& message) {
    // The decay strips const and reference from the argument type, so a label function taking
    // `const QString&` hands over a QVariant holding a plain QString.
    if (message)
        field = [message](Arg value) { return message(QVariant::fromValue(std::decay_t<Arg>(value))); };
}

// A count written as text ("12") reaches the message as a number, so its digits follow the wording.
QVariant numberOf(const QString& text) {
    // Text that is no whole number in int range, such as "1.5" or an empty string, goes on
    // unchanged as text.
    bool whole = false;
    const int count = text.toInt(&whole);
    return whole ? QVariant(count) : QVariant(text);
}

// The two sides name the same text differently, for instance groupLastWeek and previous7Days. A
// label with no line here silently keeps its default, so a new text needs its own assignment.
ui::ChatHistoryLabels historyFrom(const ChatHistoryLabels& words) {
    ui::ChatHistoryLabels labels;
    labels.title = words.panelTitle;
    labels.newChat = words.newChat;
    labels.startNewChat = words.newChatHint;
    labels.search = words.searchHint;
    labels.clear = words.clearSearch;
    labels.close = words.close;
    labels.closeHistory = words.closeHint;
    labels.today = words.groupToday;
    labels.yesterday = words.groupYesterday;
    labels.previous7Days = words.groupLastWeek;
    labels.older = words.groupOlder;
    labels.openNow = words.openChatMarker;
    labels.rename = words.rename;
    labels.renameChat = words.renameTitle;
    labels.name = words.nameField;
    labels.cancel = words.cancel;
    labels.delete_ = words.deleteLabel;
    labels.deleteThisChat = words.deleteQuestion;
    labels.keep = words.keep;
    labels.couldNotDelete = words.deleteFailed;
    labels.empty = words.emptyList;
    bindInto(labels.moreText, words.more);
    bindInto(labels.deletedForGoodText, words.deletedForGood);
    bindInto(labels.noMatchText, words.noMatch);
    if (words.chatTime)
        labels.historyTime = words.chatTime;
    // The heading colour is the list's own: the blend needs the theme, which the list has.
    if (words.dateHeaderStyle)
        labels.groupStyle =
            ui::HistoryTextStyle{words.dateHeaderStyle->fontSize, words.dateHeaderStyle->letterSpacing,
                                 std::nullopt, std::nullopt};
    return labels;
}

ui::ChatLabels chatFrom(const ChatLabels& words) {
    ui::ChatLabels labels;
    labels.remove = words.remove;
    labels.stopAnswer = words.stop;
    labels.send = words.send;
    if (words.messageTime) {
        const TimeText time = words.messageTime;
        // The wording's function wants the present time as well. It is read on each call, not when
        // the labels are built, so labels kept for hours still compare with the real now.
        labels.messageTime = [time](const QDateTime& at) { return time(at, QDateTime::currentDateTime()); };
    }
    if (words.seconds) {
        const MessageFunction seconds = words.seconds;
        // The page passes the seconds as text; "12" becomes the number 12 and can come out as "۱۲
        // ثانیه" in Persian.
        labels.secondsText = [seconds](const QString& number) { return seconds(numberOf(number)); };
    }
    return labels;
}

} // namespace

harlune::ui::ChatPageLabels chatPageLabelsFrom(const ChatPageLabels& words) {
    harlune::ui::ChatPageLabels labels;
    labels.chat = chatFrom(words.chat);
    labels.history = historyFrom(words.chat.history);
    // Filled by position with six texts, so the order must match the struct's fields; two swapped
    // texts would still compile.
    labels.toolNote = ui::ToolNoteLabels{words.toolNotes.refused,      words.toolNotes.retrying,
                                         words.toolNotes.used,         words.toolNotes.failed,
                                         words.toolNotes.inputHeading, words.toolNotes.resultHeading};
    labels.name = words.assistantName;
    labels.untitled = words.title;
    labels.pictureTooBig = words.pictureTooLarge;
    labels.notCaught = words.speechNotCaught;
    labels.micRefused = words.microphoneRefused;
    labels.setUpAi = words.noAiSetUp;
    labels.thinking = words.thinking;
    // Easily mixed up with `typing` below: this label takes writingTheAnswer, and that one takes
    // words.writing.
    labels.writing = words.writingTheAnswer;
    labels.noAnswer = words.emptyAnswer;
    labels.stopped = words.stoppedAnswer;
    labels.allowTitle = words.confirmTitle;
    labels.allowBody = words.confirmText;
    labels.dontAllow = words.refuseButton;
    labels.allow = words.allowButton;
    labels.subtitle = words.assistantSubtitle;
    labels.talk = words.talkButton;
    labels.backToChat = words.chatButton;
    labels.hello = words.welcomeTitle;
    labels.welcome = words.welcomeText;
    labels.addPicture = words.addPicture;
    labels.listening = words.listening;
    labels.transcribing = words.transcribing;
    labels.message = words.messageHint;
    labels.answering = words.answering;
    labels.voiceMessage = words.voiceMessageButton;
    labels.stopAndSend = words.stopAndSendButton;
    labels.typing = words.writing;
    labels.plan = words.planHeading;
    labels.helpers = words.subAgentsHeading;
    // Fewer than four suggestions leave the default ideas in place as a whole, so the two sets
    // never mix; three, for example, are ignored.
    if (words.suggestions.size() >= 4)
        labels.ideas = words.suggestions;
    bindInto(labels.tooManyPicturesText, words.tooManyPictures);
    bindInto(labels.askAboutPicturesText, words.askAboutPictures);
    bindInto(labels.picturesSentText, words.picturesSent);
    bindInto(labels.helpersWorkingText, words.helpersWorking);
    bindInto(labels.usedToolsText, words.usedTools);
    bindInto(labels.helperText, words.helper);
    bindInto(labels.couldNotReplyText, words.couldNotReply);
    bindInto(labels.toolsText, words.tools);
    bindInto(labels.welcomeUsesText, words.welcomeUses);
    bindInto(labels.helperFinishedText, words.helperFinished);
    return labels;
}

// The plain texts are copied at the time of the call, so labels made earlier keep their language
// after a change of locale and must be built again.
harlune::ui::ChatPageLabels chatPageLabelsFor(const QObject* context) {
    return chatPageLabelsFrom(ChatUiWords::pageLabels(context));
}

} // namespace brenvik
