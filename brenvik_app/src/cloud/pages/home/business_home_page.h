#pragma once

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/pages/calls/rows.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The first page of the owners' frame: which of its parts a person sees, read from the engine's phone
// lines and the host's feature gate, and the answering switch and page buttons. The host's top cards and
// the today card never wait for the lines; the parts that depend on a connected line appear once the lines
// were read, and stay away while that read fails.
class BusinessHomePage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    // The view BusinessHomePage.qml carries the page's name.
    QML_NAMED_ELEMENT(BusinessHomePageState)
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY modelChanged)
    // Found above the view when not set.
    Q_PROPERTY(harlune::ui::UiExtras* extras READ extras WRITE setExtras NOTIFY changed)
    // "en", "fa" or "faDigits".
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

    Q_PROPERTY(bool linesLoaded READ linesLoaded NOTIFY changed)
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY changed)
    Q_PROPERTY(bool phoneSetupShown READ phoneSetupShown NOTIFY changed)
    Q_PROPERTY(bool answeringShown READ answeringShown NOTIFY changed)
    Q_PROPERTY(bool answeringChangeable READ answeringChangeable NOTIFY changed)
    Q_PROPERTY(bool answering READ answering NOTIFY changed)
    Q_PROPERTY(QString linesText READ linesText NOTIFY changed)
    Q_PROPERTY(bool callFlowShown READ callFlowShown NOTIFY changed)
    Q_PROPERTY(bool liveShown READ liveShown NOTIFY changed)
    Q_PROPERTY(bool assistantShown READ assistantShown NOTIFY changed)
    Q_PROPERTY(bool chatShown READ chatShown NOTIFY changed)
    Q_PROPERTY(bool talkShown READ talkShown NOTIFY changed)

public:
    explicit BusinessHomePage(QObject* parent = nullptr);
    ~BusinessHomePage() override;

    harlune::ui::AppModel* model() const { return _model; }
    QObject* modelObject() const;
    void setModelObject(QObject* model);
    harlune::ui::UiExtras* extras() const { return _extras.data(); }
    void setExtras(harlune::ui::UiExtras* extras);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QVariantMap words() const;

    // The host's gate; allowed without one.
    bool allows(const QString& key) const;

    bool linesLoaded() const { return _lines.loaded(); }
    // Some line's "status" is "connected".
    bool connected() const;
    int lineCount() const { return _lines.count(); }
    bool phoneSetupShown() const;
    bool answeringShown() const;
    bool answeringChangeable() const;
    // The engine's answering setting; on without a model.
    bool answering() const;
    QString linesText() const;
    bool callFlowShown() const;
    bool liveShown() const;
    bool assistantShown() const;
    bool chatShown() const;
    bool talkShown() const;

    // Asks the engine to answer or not; the switch follows the engine's state, so nothing is awaited here.
    Q_INVOKABLE void changeAnswering(bool on);
    Q_INVOKABLE void openCallFlow();
    // An open chat starts over before the shell shows it again.
    Q_INVOKABLE void openChat();
    Q_INVOKABLE void openTalk();

    void classBegin() override { _complete = false; }
    void componentComplete() override;

signals:
    void modelChanged();
    void changed();

private:
    void showPage(harlune::ui::PageId page);

    QPointer<harlune::ui::AppModel> _model{};
    QMetaObject::Connection _modelConnection{};
    QPointer<harlune::ui::UiExtras> _extras{};
    bool _extrasSet = false;
    bool _complete = true;
    QString _wording = QStringLiteral("en");
    harlune::ui::Rows _lines;
};

} // namespace brenvik
