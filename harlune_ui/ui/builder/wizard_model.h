#pragma once

#include "harlune_model/apps/build_job.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace harlune::ui {

class AppModel;

// The text controllers and picks of one question of the wizard.
class WizardQuestion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the wizard")
    Q_PROPERTY(int number READ number CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(bool choice READ choice CONSTANT)
    Q_PROPERTY(bool multi READ multi CONSTANT)
    Q_PROPERTY(QStringList options READ options CONSTANT)
    Q_PROPERTY(QString otherHint READ otherHint CONSTANT)
    // The free answer, or the "other" text of a choice question.
    Q_PROPERTY(harlune::ui::TextController* text READ text CONSTANT)
    Q_PROPERTY(QStringList picks READ picks NOTIFY picksChanged)
    // "Select all" / "Clear" is offered for multi questions of more than 6 options.
    Q_PROPERTY(bool offersAll READ offersAll CONSTANT)
    Q_PROPERTY(QString allLabel READ allLabel NOTIFY picksChanged)
    Q_PROPERTY(QString pickNote READ pickNote CONSTANT)

public:
    WizardQuestion(int number, QString question, std::optional<BuildChoice> choice, QString stored,
                   QObject* parent);

    int number() const { return _number; }
    QString question() const { return _question; }
    QString label() const;
    bool choice() const { return _choice.has_value(); }
    bool multi() const { return _choice && _choice->multi; }
    QStringList options() const { return _options; }
    QString otherHint() const;
    TextController* text() const { return _text; }
    QStringList picks() const { return _picks; }
    bool offersAll() const;
    QString allLabel() const;
    QString pickNote() const;

    Q_INVOKABLE void toggle(const QString& option);
    Q_INVOKABLE void pickAllOrClear();
    // The answer to store for the current picks and texts.
    QString answer() const;

Q_SIGNALS:
    void picksChanged();
    // The answer changed (picks or a text).
    void edited();

private:
    int _number = 1;
    QString _question;
    std::optional<BuildChoice> _choice;
    QStringList _options;
    QStringList _picks;
    TextController* _text = nullptr;
};

// The view model of the create-app wizard: it reads everything from the apps service's build job on every
// change of the engine model and writes the owner's edits into the job at once; the AI steps run in the
// service. It keeps only its text controllers and picks.
class WizardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The views' fixed texts by name.
    Q_PROPERTY(QVariantMap words READ words CONSTANT)
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    // The view the wizard's dialogs open over.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY modelChanged)
    Q_PROPERTY(bool hasJob READ hasJob NOTIFY changed)
    Q_PROPERTY(QString stage READ stage NOTIFY changed)
    Q_PROPERTY(int step READ step NOTIFY changed)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QStringList stepNames READ stepNames CONSTANT)
    Q_PROPERTY(QString headAction READ headAction NOTIFY changed)
    Q_PROPERTY(bool headActionShown READ headActionShown NOTIFY changed)
    Q_PROPERTY(bool aiReady READ aiReady NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString busyText READ busyText NOTIFY changed)
    Q_PROPERTY(QString modelNote READ modelNote NOTIFY changed)
    Q_PROPERTY(QString errorLine READ errorLine NOTIFY changed)
    // Describe.
    Q_PROPERTY(harlune::ui::TextController* request READ request CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* business READ business CONSTANT)
    Q_PROPERTY(QStringList ideas READ ideas CONSTANT)
    Q_PROPERTY(bool canNext READ canNext NOTIFY changed)
    // Questions.
    Q_PROPERTY(QList<QObject*> questions READ questions NOTIFY questionsChanged)
    Q_PROPERTY(QString questionsTitle READ questionsTitle NOTIFY questionsChanged)
    Q_PROPERTY(QString questionsNote READ questionsNote NOTIFY questionsChanged)
    Q_PROPERTY(bool website READ website NOTIFY changed)
    Q_PROPERTY(bool duz READ duz NOTIFY changed)
    Q_PROPERTY(bool exampleData READ exampleData NOTIFY changed)
    Q_PROPERTY(QString selectedStyle READ selectedStyle NOTIFY changed)
    Q_PROPERTY(QStringList styleIds READ styleIds NOTIFY changed)
    Q_PROPERTY(bool canMakePlan READ canMakePlan NOTIFY changed)
    // Plan.
    Q_PROPERTY(QString planName READ planName NOTIFY changed)
    Q_PROPERTY(QString planSummary READ planSummary NOTIFY changed)
    // {id, title, line, single, access (index of accessChoices)}
    Q_PROPERTY(QVariantList tables READ tables NOTIFY changed)
    Q_PROPERTY(QStringList accessChoices READ accessChoices CONSTANT)
    // {id, title, text: TextController}; its list changes only with the plan's tables.
    Q_PROPERTY(QVariantList setupRows READ setupRows NOTIFY setupRowsChanged)
    Q_PROPERTY(bool showPages READ showPages NOTIFY changed)
    // {id, title, purpose}
    Q_PROPERTY(QVariantList pages READ pages NOTIFY changed)
    Q_PROPERTY(harlune::ui::TextController* changeText READ changeText CONSTANT)
    Q_PROPERTY(bool canBuild READ canBuild NOTIFY changed)
    // Build.
    Q_PROPERTY(QString buildTitle READ buildTitle NOTIFY changed)
    // {title, state (the state's name), note, working}
    Q_PROPERTY(QVariantList steps READ steps NOTIFY changed)
    Q_PROPERTY(bool anyFailed READ anyFailed NOTIFY changed)
    Q_PROPERTY(bool finished READ finished NOTIFY changed)
    Q_PROPERTY(bool websiteKnown READ websiteKnown NOTIFY changed)

public:
    // Asks the owner for a text: (title, hint, initial) → the trimmed answer, none when cancelled.
    using TextPrompt =
        std::function<QCoro::Task<std::optional<QString>>(QString title, QString hint, QString initial)>;
    // Opens the business details page of a new app and completes when it closes.
    using DetailsOpener = std::function<QCoro::Task<void>(qint64 appId)>;

    explicit WizardModel(QObject* parent = nullptr);
    ~WizardModel() override;

    QVariantMap words() const;
    QObject* model() const;
    void setModel(QObject* model);
    QQuickItem* view() const { return _view; }
    void setView(QQuickItem* view);
    // For tests and hosts; the defaults use the builder's dialogs over the view.
    void setPrompt(TextPrompt prompt) { _prompt = std::move(prompt); }
    void setDetailsOpener(DetailsOpener opener) { _details = std::move(opener); }

    bool hasJob() const { return static_cast<bool>(_job); }
    QString stage() const;
    int step() const;
    QString heading() const;
    QString subtitle() const;
    QStringList stepNames() const;
    QString headAction() const;
    bool headActionShown() const;
    bool aiReady() const;
    bool busy() const;
    QString busyText() const;
    QString modelNote() const;
    QString errorLine() const;
    TextController* request() const { return _request; }
    TextController* business() const { return _business; }
    QStringList ideas() const;
    bool canNext() const;
    QList<QObject*> questions() const;
    QString questionsTitle() const;
    QString questionsNote() const;
    bool website() const;
    bool duz() const;
    bool exampleData() const;
    QString selectedStyle() const;
    QStringList styleIds() const;
    bool canMakePlan() const { return !busy(); }
    QString planName() const;
    QString planSummary() const;
    QVariantList tables() const;
    QStringList accessChoices() const;
    QVariantList setupRows() const;
    bool showPages() const;
    QVariantList pages() const;
    TextController* changeText() const { return _change; }
    bool canBuild() const;
    QString buildTitle() const;
    QVariantList steps() const;
    bool anyFailed() const;
    bool finished() const;
    bool websiteKnown() const { return _siteUrl.has_value(); }

    // Describe.
    Q_INVOKABLE void useIdea(int index);
    Q_INVOKABLE void next();
    // Questions.
    Q_INVOKABLE void setWebsite(bool on);
    Q_INVOKABLE void setDuz(bool on);
    Q_INVOKABLE void setExampleData(bool on);
    Q_INVOKABLE void pickStyle(const QString& id);
    Q_INVOKABLE void backTo(const QString& stage);
    Q_INVOKABLE void makePlan();
    // Plan.
    Q_INVOKABLE void rename();
    Q_INVOKABLE void setAccess(const QString& tableId, int choice);
    Q_INVOKABLE void removeTable(const QString& tableId);
    Q_INVOKABLE void removePage(const QString& pageId);
    Q_INVOKABLE void changePlan();
    Q_INVOKABLE void build();
    // Build.
    Q_INVOKABLE void tryAgain();
    Q_INVOKABLE void addDetails();
    Q_INVOKABLE void openWebsite();
    Q_INVOKABLE void manageIt();
    // Frame.
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void openSettings();

    // The awaitable forms of the actions, for tests.
    QCoro::Task<void> nextTask();
    QCoro::Task<void> makePlanTask();
    QCoro::Task<void> changePlanTask();
    QCoro::Task<void> renameTask();
    QCoro::Task<void> buildTask();
    QCoro::Task<void> tryAgainTask();

Q_SIGNALS:
    void modelChanged();
    void changed();
    void questionsChanged();
    void setupRowsChanged();
    // "Manage it": the job is dropped and the builder shows the new app.
    void done(qint64 appId);

private:
    void reread();
    void syncQuestions();
    void syncSetup();
    void lookUpWebsite();
    void launch(QCoro::Task<void> work);
    // Runs one AI step of the service on the current job, its failure shown in the snack bar.
    QCoro::Task<void> aiStep(std::function<QCoro::Task<void>(std::shared_ptr<BuildJob>)> step);
    void storeAnswer(const QString& question, const QString& answer);

    QPointer<AppModel> _model;
    QMetaObject::Connection _listening;
    QPointer<QQuickItem> _view;
    std::shared_ptr<BuildJob> _job;
    TextController* _request = nullptr;
    TextController* _business = nullptr;
    TextController* _change = nullptr;
    // By question text; made on first use and kept while the view lives.
    std::map<QString, WizardQuestion*> _questionStates;
    QList<QObject*> _questions;
    std::vector<std::string> _questionKey;
    std::map<QString, TextController*> _setup;
    QVariantList _setupRows;
    QStringList _setupKey;
    std::optional<qint64> _siteFor;
    std::optional<QString> _siteUrl;
    TextPrompt _prompt;
    DetailsOpener _details;
};

} // namespace harlune::ui
