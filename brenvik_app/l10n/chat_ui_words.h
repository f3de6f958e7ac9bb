#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace brenvik {

class AppLocalizations;

using MessageFunction = std::function<QString(const QVariant&)>;
using TimeText = std::function<QString(const QDateTime& time, const QDateTime& now)>;

// The six texts of the note under a tool step.
struct ToolNoteLabels {
    QString refused;
    QString retrying;
    QString used;
    QString failed;
    QString inputHeading;
    QString resultHeading;
};

// How the history panel draws its date headers in Persian; the colour lies inkBlend of the way from the
// theme's muted colour to its ink colour.
struct DateHeaderStyle {
    double fontSize = 12.5;
    double letterSpacing = 0;
    double inkBlend = 0.45;
};

struct ChatHistoryLabels {
    QString panelTitle;
    QString newChat;
    QString newChatHint;
    QString searchHint;
    QString clearSearch;
    QString close;
    QString closeHint;
    QString groupToday;
    QString groupYesterday;
    QString groupLastWeek;
    QString groupOlder;
    QString openChatMarker;
    QString rename;
    QString renameTitle;
    QString nameField;
    QString cancel;
    QString deleteLabel;
    QString deleteQuestion;
    QString keep;
    QString deleteFailed;
    QString emptyList;
    MessageFunction more;
    MessageFunction deletedForGood;
    MessageFunction noMatch;
    // Persian only; absent in English, where the view words times itself.
    TimeText chatTime;
    std::optional<DateHeaderStyle> dateHeaderStyle;
};

struct ChatLabels {
    QString remove;
    QString stop;
    QString send;
    // Persian only.
    TimeText messageTime;
    MessageFunction seconds;
    ChatHistoryLabels history;
};

struct ChatPageLabels {
    QString assistantName;
    QString title;
    QString pictureTooLarge;
    QString speechNotCaught;
    QString microphoneRefused;
    QString noAiSetUp;
    QString thinking;
    QString writingTheAnswer;
    QString emptyAnswer;
    QString stoppedAnswer;
    QString confirmTitle;
    QString confirmText;
    QString refuseButton;
    QString allowButton;
    QString assistantSubtitle;
    QString talkButton;
    QString chatButton;
    QString welcomeTitle;
    QString welcomeText;
    QString addPicture;
    QString listening;
    QString transcribing;
    QString messageHint;
    QString answering;
    QString voiceMessageButton;
    QString stopAndSendButton;
    QString writing;
    QString planHeading;
    QString subAgentsHeading;
    QStringList suggestions;
    MessageFunction tooManyPictures;
    MessageFunction askAboutPictures;
    MessageFunction picturesSent;
    MessageFunction helpersWorking;
    MessageFunction usedTools;
    MessageFunction helper;
    MessageFunction couldNotReply;
    MessageFunction tools;
    MessageFunction welcomeUses;
    MessageFunction helperFinished;
    ChatLabels chat;
    ToolNoteLabels toolNotes;
};

// The label records of the shared chat views, filled from one wording.
class ChatUiWords {
public:
    static ChatPageLabels pageLabels(const QObject* context);
    static ChatLabels chatLabels(const QObject* context);
    static ChatHistoryLabels historyLabels(const QObject* context);

    static ChatPageLabels pageLabels(const AppLocalizations& l10n);
    static ChatLabels chatLabels(const AppLocalizations& l10n);
    static ChatHistoryLabels historyLabels(const AppLocalizations& l10n);

    // Persian time stamp of a chat message: "HH:mm" on the same day, else Solar Hijri "d MMM، HH:mm".
    static QString messageTime(const QDateTime& time, const QDateTime& now);
    // Persian time of a chat in the history list.
    static QString historyTime(const QDateTime& time, const QDateTime& now);
};

} // namespace brenvik
