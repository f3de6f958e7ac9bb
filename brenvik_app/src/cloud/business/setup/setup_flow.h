#pragma once

#include "brenvik_app/src/cloud/business/hub/business_overview.h"
#include "brenvik_app/src/cloud/business/setup/setup_draft.h"
#include "brenvik_app/src/cloud/business/setup/setup_steps.h"
#include "brenvik_app/src/cloud/session.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

class SetupBodyState;
struct BusinessProfile;

// The business set-up flow: twelve steps, one body at a time, with Back, Skip and Next. Without an engine
// (new-business mode) it asks the type and the name and creates the business through the cloud session,
// keeping a draft for "Continue later"; with one (existing-business mode) it opens the business, creates
// its engine app when the session still holds a pending business, resumes at the first step not done,
// records each step in the engine and ends with finish.
class SetupFlowState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSession NOTIFY changed)
    // The business's engine model; null in new-business mode.
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // Off: the view does not open the flow when it is made; open() does (a test that sets its seams first).
    Q_PROPERTY(bool autoOpen READ autoOpen WRITE setAutoOpen NOTIFY changed)
    Q_PROPERTY(bool existing READ existing NOTIFY changed)
    // The business has its engine app, so its owner may leave the set-up for the business and come back.
    Q_PROPERTY(bool canLeave READ canLeave NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(QString stepId READ stepId NOTIFY changed)
    Q_PROPERTY(QString stepTitle READ stepTitle NOTIFY changed)
    Q_PROPERTY(QString stepSubtitle READ stepSubtitle NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    // "Next: " and the title of the step after this one; empty on "done" and before it.
    Q_PROPERTY(QString nextUp READ nextUp NOTIFY changed)
    Q_PROPERTY(bool showBack READ showBack NOTIFY changed)
    Q_PROPERTY(bool showSkip READ showSkip NOTIFY changed)
    Q_PROPERTY(bool atDone READ onDoneStep NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    // The loading view: existing-business mode while nothing is open or the engine app is being made.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY changed)
    // The flow's fixed words by name ("back", "skip", "next", "tryAgain", "loading").
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    // The business's address, the base of its "/files/" pictures; empty until the overview is read.
    Q_PROPERTY(QString address READ address NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY answersChanged)
    Q_PROPERTY(QString brand READ brand WRITE setBrand NOTIFY answersChanged)
    Q_PROPERTY(QString country READ country WRITE setCountry NOTIFY answersChanged)
    Q_PROPERTY(QString company READ companyText NOTIFY answersChanged)
    Q_PROPERTY(QString businessType READ businessTypeText NOTIFY answersChanged)
    Q_PROPERTY(QString kind READ kindText NOTIFY answersChanged)
    Q_PROPERTY(bool brandEdited READ brandEdited NOTIFY answersChanged)
    Q_PROPERTY(bool foodConnectorAllowed READ foodConnectorAllowed WRITE setFoodConnectorAllowed NOTIFY
                   answersChanged)
    Q_PROPERTY(bool businessConnectorAllowed READ businessConnectorAllowed WRITE setBusinessConnectorAllowed
                   NOTIFY answersChanged)

public:
    // The flow's outside calls that tests may replace; unset ones take the real ones.
    struct Seams {
        // The "profile" object of the business's partner record; {} when there is none.
        std::function<QCoro::Task<Json>(CloudSession& session, QString tenant)> partnerProfile{};
    };

    explicit SetupFlowState(QObject* parent = nullptr);
    ~SetupFlowState() override;

    void classBegin() override {}
    void componentComplete() override;

    QObject* sessionObject() const;
    CloudSession* session() const { return _session; }
    void setSession(QObject* session);
    QObject* engine() const { return _engine; }
    void setEngine(QObject* engine);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool autoOpen() const { return _autoOpen; }
    void setAutoOpen(bool on);
    void setSeams(Seams seams) { _seams = std::move(seams); }
    // Called with true when the done step's finish runs, with false when the set-up is left for later.
    void setOnDone(std::function<void(bool done)> onDone) { _onDone = std::move(onDone); }

    bool existing() const { return _engine != nullptr; }
    bool canLeave() const { return existing() && hasApp(); }
    RpcBusinessApi api() const;
    int index() const { return _answers.index; }
    QString stepId() const;
    QString stepTitle() const;
    QString stepSubtitle() const;
    QString progressText() const;
    double progress() const;
    QString nextUp() const;
    bool showBack() const;
    bool showSkip() const;
    bool onDoneStep() const;
    bool busy() const { return _busy; }
    QString errorText() const { return _error.value_or(QString()); }
    bool hasError() const { return _error.has_value(); }
    bool loading() const;
    QString loadingText() const;
    QVariantMap words() const;
    const std::optional<BusinessOverview>& overview() const { return _overview; }
    QString address() const { return _overview ? _overview->address.value_or(QString()) : QString(); }
    // A newer overview a step was answered with (the website step's switch).
    void keepOverview(BusinessOverview overview);
    bool placeKnown() const { return _placeKnown; }
    const std::optional<QString>& making() const { return _making; }

    // What the first steps collect; bodies read and change it.
    const SetupAnswers& answers() const { return _answers; }
    QString name() const { return _answers.name; }
    // The company name: forgets a picked company and, unless the brand was typed, derives the brand.
    void setName(const QString& name);
    QString brand() const { return _answers.brand; }
    // The brand typed by the person: later company names no longer change it.
    void setBrand(const QString& brand);
    // The brand filled in from the company name, not typed.
    void fillBrand(const QString& brand);
    const QString& country() const { return _country; }
    // Outside Great Britain no company from the register is kept.
    void setCountry(const QString& country);
    QString companyText() const { return _answers.company.value_or(QString()); }
    // A company picked from the register: its number, its name, and the brand derived from it.
    void pickCompany(const QString& number, const QString& name);
    void forgetCompany();
    QString businessTypeText() const { return _answers.businessType.value_or(QString()); }
    void setBusinessType(const std::optional<QString>& type);
    QString kindText() const { return _answers.kind.value_or(QString()); }
    // A kind other than the current one starts from its type's features for that kind.
    void chooseKind(const QString& kind, const QList<BusinessFeature>& defaults);
    bool brandEdited() const { return _answers.brandEdited; }
    bool foodConnectorAllowed() const { return _answers.foodConnectorAllowed; }
    void setFoodConnectorAllowed(bool allowed);
    bool businessConnectorAllowed() const { return _answers.businessConnectorAllowed; }
    void setBusinessConnectorAllowed(bool allowed);
    const QList<BusinessFeature>& features() const { return _answers.features; }
    void setFeature(const QString& id, bool on);

    // The body on show; the flow saves it on Next and "Continue later".
    void registerBody(SetupBodyState* body);
    void releaseBody(SetupBodyState* body);
    SetupBodyState* body() const { return _body; }

    // Reads the draft (new-business mode) or loads the business (existing mode); once.
    Q_INVOKABLE void open();
    Q_INVOKABLE void next();
    Q_INVOKABLE void skip();
    Q_INVOKABLE void back();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void finish();
    // Leaves the set-up unfinished for the business (only while canLeave): the flow ends with false.
    Q_INVOKABLE void leave();
    // The exit frame around the flow (a SetupExitState): its "Continue later" saves the set-up for later.
    Q_INVOKABLE void useExit(QObject* exitState);

    QCoro::Task<void> _open();
    QCoro::Task<void> load();
    QCoro::Task<void> _next();
    QCoro::Task<void> _skip();
    // "Continue later": the draft (new-business mode) or the body's own save-for-later.
    QCoro::Task<void> _saveForLater();
    // The name step's save: the business through the cloud session, or its engine app.
    QCoro::Task<void> createBusiness();
    // The partner record's "profile", asked once per flow; {} without a workspace or on any failure.
    QCoro::Task<Json> partnerProfile();
    // The typed address, else the partner record's trading (or registered) address with its postcode.
    QCoro::Task<QString> companyAddress(QString typed);
    // The engine's "business_kind".
    QCoro::Task<QString> businessKind();
    // Moves one step (+1 or -1), passing over the steps the flow skips on its own.
    void go(int direction);

signals:
    void changed();
    void answersChanged();
    // The scroll area goes back to the top.
    void scrolledToTop();
    // Next was refused (the body's message or the flow's error says why): the view brings the end of the
    // step, where both lines are, into sight.
    void refused();
    // finish ran (`done` true) or the set-up was left for later (false).
    void ended(bool done);
    void partnerProfileReady();

private:
    QCoro::Task<void> checkPlace(BusinessProfile profile);
    void setError(std::optional<QString> error);
    void setBusy(bool busy);
    bool hasApp() const { return _overview && _overview->app.has_value(); }
    const SetupStep& currentStep() const;

    QPointer<CloudSession> _session{};
    QPointer<QObject> _engine{};
    QString _wording = QStringLiteral("en");
    bool _autoOpen = true;
    bool _opened = false;
    Seams _seams{};
    std::function<void(bool)> _onDone{};
    SetupAnswers _answers{};
    QString _country{};
    std::optional<BusinessOverview> _overview{};
    bool _busy = false;
    bool _placeKnown = false;
    bool _placeMarked = false;
    std::optional<QString> _error{};
    std::optional<QString> _making{};
    std::optional<Json> _partnerProfile{};
    bool _partnerAsked = false;
    QPointer<SetupBodyState> _body{};
};

} // namespace brenvik
