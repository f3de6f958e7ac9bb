/*
 * Holds the wording of the chat page as plain values that C++ fills and QML reads. Fixed texts are
 * string fields, and texts with a number or name in them are std::function fields reached through
 * invokable methods. ChatPageModel::setLabels() copies a whole value and passes it on to the
 * input, the messages and the history feed. Changing a field of the caller's own value afterwards
 * therefore shows nothing until setLabels() is called again.
 */
#pragma once

#include "harlune_ui/ui/chat_history/chat_history_labels.h"
#include "harlune_ui/ui/chat_parts/chat_labels.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace harlune::ui {

/** @brief The texts of one tool note; a default-made value holds the English ones. */
struct ToolNoteLabels {
    // Q_GADGET gives a plain struct properties without making it a QObject, so it can be copied
    // freely. It has no signals, so a change to one field is not announced by the value itself.
    Q_GADGET
    QML_VALUE_TYPE(toolNoteLabels)
    Q_PROPERTY(QString notAllowed MEMBER notAllowed)
    Q_PROPERTY(QString fixing MEMBER fixing)
    Q_PROPERTY(QString used MEMBER used)
    Q_PROPERTY(QString errorFrom MEMBER errorFrom)
    Q_PROPERTY(QString input MEMBER input)
    Q_PROPERTY(QString result MEMBER result)

public:
    QString notAllowed{QStringLiteral("Not allowed")};
    // Like "Used" and "Error from", this is the beginning of a phrase and has no placeholder. A
    // translation has to read well with the rest following it.
    QString fixing{QStringLiteral("Fixing inputs for")};
    QString used{QStringLiteral("Used")};
    QString errorFrom{QStringLiteral("Error from")};
    QString input{QStringLiteral("Input:")};
    QString result{QStringLiteral("Result:")};
};

/**
 * @brief Every text of the chat page. A default-made value holds the English texts; another client passes
 * its own wording. Texts with a value are functions (the `...Text` fields); the invokables of the same
 * name without "Text" call them, so QML reads `labels.tools(3)`.
 */
struct ChatPageLabels {
    // A field added below also needs a Q_PROPERTY line here, otherwise QML cannot read it. A text
    // that takes a value needs a function field, an invokable and an English default instead.
    Q_GADGET
    QML_VALUE_TYPE(chatPageLabels)
    Q_PROPERTY(harlune::ui::ChatLabels chat MEMBER chat CONSTANT)
    Q_PROPERTY(harlune::ui::ChatHistoryLabels history MEMBER history CONSTANT)
    Q_PROPERTY(harlune::ui::ToolNoteLabels toolNote MEMBER toolNote CONSTANT)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString untitled MEMBER untitled)
    Q_PROPERTY(QString pictureTooBig MEMBER pictureTooBig)
    Q_PROPERTY(QString notCaught MEMBER notCaught)
    Q_PROPERTY(QString micRefused MEMBER micRefused)
    Q_PROPERTY(QString setUpAi MEMBER setUpAi)
    Q_PROPERTY(QString thinking MEMBER thinking)
    Q_PROPERTY(QString writing MEMBER writing)
    Q_PROPERTY(QString noAnswer MEMBER noAnswer)
    Q_PROPERTY(QString stopped MEMBER stopped)
    Q_PROPERTY(QString allowTitle MEMBER allowTitle)
    Q_PROPERTY(QString allowBody MEMBER allowBody)
    Q_PROPERTY(QString dontAllow MEMBER dontAllow)
    Q_PROPERTY(QString allow MEMBER allow)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QString talk MEMBER talk)
    Q_PROPERTY(QString backToChat MEMBER backToChat)
    Q_PROPERTY(QString hello MEMBER hello)
    Q_PROPERTY(QString welcome MEMBER welcome)
    Q_PROPERTY(QString addPicture MEMBER addPicture)
    Q_PROPERTY(QString listening MEMBER listening)
    Q_PROPERTY(QString transcribing MEMBER transcribing)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString answering MEMBER answering)
    Q_PROPERTY(QString voiceMessage MEMBER voiceMessage)
    Q_PROPERTY(QString stopAndSend MEMBER stopAndSend)
    Q_PROPERTY(QString typing MEMBER typing)
    Q_PROPERTY(QString plan MEMBER plan)
    Q_PROPERTY(QString helpers MEMBER helpers)
    Q_PROPERTY(QStringList ideas MEMBER ideas)

public:
    // The three nested groups are CONSTANT properties: QML only reads them, and C++ sets their
    // fields before handing the labels to the page.
    ChatLabels chat{};
    /** The history panel's texts (kept beside `chat`, which holds only the input's texts). */
    ChatHistoryLabels history{};
    ToolNoteLabels toolNote{};
    QString name{QStringLiteral("Duz")};
    // Stands in for a stored chat whose title is empty or absent when the history entries are
    // built.
    QString untitled{QStringLiteral("Chat")};
    // The size is part of the sentence and not a parameter, so a changed limit needs this text
    // changed too, in each translation.
    QString pictureTooBig{QStringLiteral("A picture over 6 MB was left out.")};
    QString notCaught{QStringLiteral("I didn’t catch that. Try again a little closer to the microphone.")};
    QString micRefused{
        QStringLiteral("Microphone access was refused. Allow it in System Settings → Privacy → Microphone.")};
    QString setUpAi{QStringLiteral("Set up the AI first (Settings).")};
    // The top bar's second line while a turn runs and has not yet set a status of its own.
    QString thinking{QStringLiteral("Thinking…")};
    QString writing{QStringLiteral("Writing the answer…")};
    QString noAnswer{QStringLiteral("(No answer.)")};
    QString stopped{QStringLiteral("(Stopped.)")};
    QString allowTitle{QStringLiteral("Allow this action?")};
    QString allowBody{QStringLiteral("This tool can change data. Duz only runs it if you allow.")};
    QString dontAllow{QStringLiteral("Don’t allow")};
    QString allow{QStringLiteral("Allow")};
    // Shown under the title only for a hosted model that is not busy. Other models get the tool
    // count and the model label there.
    QString subtitle{QStringLiteral("Your business assistant")};
    QString talk{QStringLiteral("Talk")};
    QString backToChat{QStringLiteral("Chat")};
    QString hello{QStringLiteral("Hi, I’m Duz")};
    // The greeting used when no cloud provider is configured; otherwise welcomeUses() names the
    // provider.
    QString welcome{QStringLiteral("Ask me anything about your business, or tell me what to do.")};
    QString addPicture{QStringLiteral("Add a picture")};
    QString listening{QStringLiteral("Listening… tap the red button to send")};
    QString transcribing{QStringLiteral("Writing out your voice message…")};
    QString message{QStringLiteral("Message Duz")};
    QString answering{QStringLiteral("Duz is answering")};
    QString voiceMessage{QStringLiteral("Send a voice message")};
    QString stopAndSend{QStringLiteral("Stop and send")};
    QString typing{QStringLiteral("Duz is writing")};
    QString plan{QStringLiteral("Plan")};
    QString helpers{QStringLiteral("Helper agents")};
    // The position in this list is the index that ChatPageModel::useIdea() expects. The text is
    // both what the card says and what is sent as the owner's message, so a translation must work
    // as a request to the assistant. The list may have another length, since useIdea() checks the
    // index against its size.
    QStringList ideas{QStringLiteral("Write a friendly voicemail greeting for my business"),
                      QStringLiteral("What should you ask callers you don’t know?"),
                      QStringLiteral("Summarise my latest calls"),
                      QStringLiteral("Draft a kind reply to a customer whose order was late")};

    // These fields can hold lambdas with captures, for example one that looks up a translator.
    // Copying the labels copies the captures too, so whatever they point to must live as long as
    // the page uses the labels.
    std::function<QString(int max)> tooManyPicturesText{&ChatPageLabels::englishTooManyPictures};
    std::function<QString(int count)> askAboutPicturesText{&ChatPageLabels::englishAskAboutPictures};
    std::function<QString(int count)> picturesSentText{&ChatPageLabels::englishPicturesSent};
    std::function<QString(int count)> helpersWorkingText{&ChatPageLabels::englishHelpersWorking};
    std::function<QString(const QString& names)> usedToolsText{&ChatPageLabels::englishUsedTools};
    std::function<QString(const QString& name)> helperText{&ChatPageLabels::englishHelper};
    std::function<QString(const QString& error)> couldNotReplyText{&ChatPageLabels::englishCouldNotReply};
    std::function<QString(int count)> toolsText{&ChatPageLabels::englishTools};
    // `provider` is the display name made by cloudProviderLabel(), not the stored provider value.
    std::function<QString(const QString& provider)> welcomeUsesText{&ChatPageLabels::englishWelcomeUses};
    std::function<QString(const QString& seconds)> helperFinishedText{&ChatPageLabels::englishHelperFinished};

    Q_INVOKABLE QString tooManyPictures(int max) const;
    Q_INVOKABLE QString askAboutPictures(int count) const;
    Q_INVOKABLE QString picturesSent(int count) const;
    Q_INVOKABLE QString helpersWorking(int count) const;
    Q_INVOKABLE QString usedTools(const QString& names) const;
    Q_INVOKABLE QString helper(const QString& name) const;
    Q_INVOKABLE QString couldNotReply(const QString& error) const;
    // The page's subtitle calls this only for a count above 0, so a wording for "no tools" would
    // not appear there.
    Q_INVOKABLE QString tools(int count) const;
    Q_INVOKABLE QString welcomeUses(const QString& provider) const;
    Q_INVOKABLE QString helperFinished(const QString& seconds) const;

    // Static, because a pointer to a non-static method would not fit the function fields above.
    // They can also be called without a labels value, for instance by a client that rewords only
    // some cases.
    static QString englishTooManyPictures(int max);
    static QString englishAskAboutPictures(int count);
    static QString englishPicturesSent(int count);
    static QString englishHelpersWorking(int count);
    static QString englishUsedTools(const QString& names);
    static QString englishHelper(const QString& name);
    static QString englishCouldNotReply(const QString& error);
    static QString englishTools(int count);
    static QString englishWelcomeUses(const QString& provider);
    static QString englishHelperFinished(const QString& seconds);
};

} // namespace harlune::ui
