#pragma once

#include "harlune_apps/manager/apps_manager.h"
#include "harlune_model/apps/app_draft.h"
#include "harlune_model/apps/built_app.h"
#include "harlune_ui/ui/shared/voice_note_file.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQuickItem;

namespace harlune::ui {

class AppModel;
class FilePicker;

/**
 * @brief The page on which the owner changes one app's website by chatting: it opens the app's draft, sends
 * typed, spoken and photo requests to the apps service one at a time, and publishes or drops the draft.
 * Set `model` (the AppModel) and `appId`, then start(). Every answer that comes back after the page went is
 * dropped.
 */
class ModifyPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY changed)
    Q_PROPERTY(qint64 appId READ appId WRITE setAppId NOTIFY changed)
    /** @brief The item the file picker and dialogs open over. */
    Q_PROPERTY(QObject* view READ view WRITE setView NOTIFY changed)
    Q_PROPERTY(harlune::ui::TextController* request READ request CONSTANT)
    Q_PROPERTY(QVariantMap words READ words CONSTANT)
    Q_PROPERTY(QStringList examples READ examples CONSTANT)

    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(int rev READ rev NOTIFY changed)
    Q_PROPERTY(QString pillText READ pillText NOTIFY changed)
    /** @brief "neutral" or "amber". */
    Q_PROPERTY(QString pillTone READ pillTone NOTIFY changed)
    /** @brief The draft's chat: {text, mine, error} each. */
    Q_PROPERTY(QVariantList messages READ messages NOTIFY changed)
    Q_PROPERTY(QString pending READ pending NOTIFY changed)
    Q_PROPERTY(bool pendingBubble READ pendingBubble NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(QString workingLabel READ workingLabel NOTIFY changed)
    Q_PROPERTY(bool showExamples READ showExamples NOTIFY changed)
    Q_PROPERTY(QString allowanceText READ allowanceText NOTIFY changed)
    Q_PROPERTY(bool listening READ listening NOTIFY changed)
    Q_PROPERTY(bool transcribing READ transcribing NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(QString previewUrl READ previewUrl NOTIFY changed)
    Q_PROPERTY(QString llmLabel READ llmLabel NOTIFY changed)
    Q_PROPERTY(QString fieldHint READ fieldHint NOTIFY changed)
    Q_PROPERTY(QString micTip READ micTip NOTIFY changed)
    Q_PROPERTY(bool canBack READ canBack NOTIFY changed)
    Q_PROPERTY(bool canDecline READ canDecline NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    Q_PROPERTY(bool canType READ canType NOTIFY changed)
    Q_PROPERTY(bool canPhoto READ canPhoto NOTIFY changed)
    Q_PROPERTY(bool canMic READ canMic NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    /** @brief The lines of the publish question (the fallback line when there are none). */
    Q_PROPERTY(QStringList summary READ summary NOTIFY changed)
    Q_PROPERTY(bool phonePreview READ phonePreview WRITE setPhonePreview NOTIFY changed)
    Q_PROPERTY(bool showPreview READ showPreview WRITE setShowPreview NOTIFY changed)

public:
    explicit ModifyPageModel(QObject* parent = nullptr);
    ~ModifyPageModel() override;

    QObject* model() const;
    void setModel(QObject* model);
    qint64 appId() const { return _appId; }
    void setAppId(qint64 id);
    QObject* view() const;
    void setView(QObject* view);
    TextController* request() const { return _request.get(); }
    static QVariantMap words();
    static QStringList examples();
    /** @brief Where photos are picked; the Qt Quick file dialog over `view` when none is set. */
    void setFilePicker(FilePicker* picker) { _picker = picker; }

    QString error() const { return _error.value_or(QString()); }
    bool hasError() const { return _error.has_value(); }
    bool loading() const { return !_error && (!_app || !_draft); }
    QString title() const;
    int rev() const { return _draft ? static_cast<int>(_draft->rev) : 0; }
    QString pillText() const;
    QString pillTone() const;
    QVariantList messages() const;
    QString pending() const { return _pending.value_or(QString()); }
    bool pendingBubble() const;
    bool working() const;
    QString workingLabel() const;
    bool showExamples() const;
    QString allowanceText() const;
    bool listening() const { return _listening; }
    bool transcribing() const { return _transcribing; }
    bool busy() const { return _busy; }
    bool running() const;
    QString previewUrl() const;
    QString llmLabel() const;
    QString fieldHint() const;
    QString micTip() const;
    bool canBack() const { return !_busy; }
    bool canDecline() const { return !_busy && !working(); }
    bool canConfirm() const { return !_busy && !working() && rev() >= 1; }
    bool canType() const { return !_listening && !_transcribing; }
    bool canPhoto() const { return !working() && !_listening && !_transcribing; }
    bool canMic() const { return !working() && !_transcribing; }
    bool canSend() const { return canPhoto(); }
    QStringList summary() const;
    bool phonePreview() const { return _phonePreview; }
    void setPhonePreview(bool on);
    bool showPreview() const { return _showPreview; }
    void setShowPreview(bool on);

    /** @brief Loads the app, opens its draft and the allowance (once). */
    Q_INVOKABLE void start();
    /** @brief Leaves the page; the draft stays in the engine. */
    Q_INVOKABLE void back();
    /** @brief Sends `text`, or the field's text when it is empty. */
    Q_INVOKABLE void send(const QString& text = QString());
    /** @brief Starts recording, or stops it and sends what was said. */
    Q_INVOKABLE void voice();
    /** @brief Picks a photo, then asks what to do with it (askPhotoUse). */
    Q_INVOKABLE void photo();
    /** @brief The answer to askPhotoUse: "ai", "hero", "logo", "gallery", or anything else for none. */
    Q_INVOKABLE void usePhoto(const QString& use);
    /** @brief Asks the publish question (askConfirm) when there is a draft. */
    Q_INVOKABLE void confirm();
    /** @brief The publish question answered yes. */
    Q_INVOKABLE void publish();
    /** @brief Asks the discard question (askDiscard) when the draft holds changes, else discards. */
    Q_INVOKABLE void decline();
    /** @brief The discard question answered yes. */
    Q_INVOKABLE void discard();
    Q_INVOKABLE void startApp();
    Q_INVOKABLE void openInBrowser();

    // The steps, awaitable for tests.
    QCoro::Task<void> load();
    QCoro::Task<void> sendNow(QString text);
    QCoro::Task<void> voiceNow();
    QCoro::Task<void> usePhotoNow(QByteArray bytes, QString use);
    QCoro::Task<void> publishNow();
    QCoro::Task<void> discardNow();
    QCoro::Task<void> reloadAllowance();
    /** @brief The photo waiting for its use, if any. */
    bool hasPickedPhoto() const { return _picked.has_value(); }

signals:
    void changed();
    /** @brief The page is done: leave it. */
    void done();
    void askPhotoUse();
    void askConfirm();
    void askDiscard();
    /** @brief After the next frame, scroll the chat to its end. */
    void scrollToEnd();
    void focusRequest();

private:
    AppModel* app() const;
    QCoro::Task<void> pickPhoto();
    QCoro::Task<void> startAppNow();
    void run(QCoro::Task<void> task);
    void showError(const std::exception& error);
    void showText(const QString& text);

    QPointer<AppModel> _model{};
    qint64 _appId = 0;
    QPointer<QQuickItem> _view{};
    std::unique_ptr<TextController> _request;
    FilePicker* _picker = nullptr;
    std::unique_ptr<FilePicker> _ownPicker;
    bool _started = false;

    std::optional<BuiltApp> _app{};
    std::optional<AppDraft> _draft{};
    std::optional<QString> _error{};
    std::optional<QString> _pending{};
    std::optional<AiChangeCount> _allowance{};
    bool _listening = false;
    bool _transcribing = false;
    bool _busy = false;
    bool _phonePreview = false;
    bool _showPreview = false;
    VoiceNoteFile _note{};
    std::optional<QByteArray> _picked{};
};

} // namespace harlune::ui
