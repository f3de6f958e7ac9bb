#pragma once

#include "brenvik_app/src/cloud/account.h"
#include "brenvik_app/src/gates/gate_texts.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace brenvik {

class BrenvikAppState;

// A full-screen gate before the home: a title, an explanation, the agreement sentence, a button that runs
// the gate's action and a way out. The action's account goes to `onDone`; its failure shows as a brief
// message and leaves the gate usable. Once the screen is gone, an action that still runs changes nothing.
class AgreeScreenState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AgreeScreenState)
    // The root state the gate is for; with `kind` it fills the texts, the action and the ways out.
    Q_PROPERTY(QObject* appState READ appStateObject WRITE setAppStateObject NOTIFY changed)
    // "joinApp" or "terms".
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(QString agreementLead READ agreementLead NOTIFY changed)
    // The primary button's label: the busy one while the action runs.
    Q_PROPERTY(QString agreeLabel READ agreeLabel NOTIFY changed)
    Q_PROPERTY(QString otherLabel READ otherLabel NOTIFY changed)
    Q_PROPERTY(QString agreeKey READ agreeKey NOTIFY changed)
    Q_PROPERTY(QString otherKey READ otherKey NOTIFY changed)
    Q_PROPERTY(QString screenKey READ screenKey NOTIFY changed)
    Q_PROPERTY(QString pausedTitle READ pausedTitle CONSTANT)

public:
    using QObject::QObject;

    // Runs when the primary button is pressed; its account goes to onDone.
    std::function<QCoro::Task<Account>()> action{};
    std::function<void(const Account&)> onDone{};
    // The secondary button: signing out.
    std::function<void()> onOther{};

    const AgreeScreenTexts& texts() const { return _texts; }
    void setTexts(AgreeScreenTexts texts);
    BrenvikAppState* appState() const;
    void setAppState(BrenvikAppState* appState);
    const QString& kind() const { return _kind; }
    void setKind(const QString& kind);
    bool busy() const { return _busy; }
    QString title() const { return _texts.title; }
    QString body() const { return _texts.body; }
    QString agreementLead() const { return _texts.agreementLead; }
    QString agreeLabel() const { return _busy ? _texts.busyLabel : _texts.agreeLabel; }
    QString otherLabel() const { return _texts.otherLabel; }
    QString agreeKey() const { return _texts.agreeKey; }
    QString otherKey() const { return _texts.otherKey; }
    QString screenKey() const { return _texts.screenKey; }
    QString pausedTitle() const { return QStringLiteral("Finish setting up your account"); }

    // The primary button; nothing while busy.
    Q_INVOKABLE void agree();
    // The secondary button, at any time.
    Q_INVOKABLE void other();
    // The screen is gone: nothing of a running action reaches it or its callbacks afterwards.
    Q_INVOKABLE void leave();
    // The frame's ways out sign out as the secondary button does.
    Q_INVOKABLE void useExit(QObject* exitState);

    QCoro::Task<void> _agree();

Q_SIGNALS:
    void changed();
    // A failure of the action, as the sentence a brief message shows.
    void errorShown(const QString& message);

private:
    QObject* appStateObject() const;
    void setAppStateObject(QObject* appState);
    void bindRoot();

    AgreeScreenTexts _texts{};
    QPointer<BrenvikAppState> _appState{};
    QString _kind{};
    bool _busy = false;
    bool _left = false;
};

} // namespace brenvik
