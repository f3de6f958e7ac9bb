#pragma once

#include "brenvik_app/src/cloud/call_credit_view.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The button that runs the fix of the current workspace's stopped line, with the explaining sentence
// when asked for. Shows nothing while the line answers or when the person can do nothing about it.
class CallLineFixModel : public CallCreditView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool withText READ withText WRITE setWithText NOTIFY changed)
    Q_PROPERTY(bool buttonShown READ buttonShown NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString iconName READ iconName NOTIFY changed)
    // The stop's body, shown muted; empty without withText or without a stop.
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    explicit CallLineFixModel(QObject* parent = nullptr);

    bool withText() const { return _withText; }
    void setWithText(bool withText);

    bool buttonShown() const;
    QString label() const;
    QString iconName() const;
    QString text() const;

    Q_INVOKABLE void run();

private:
    std::optional<CallStop> stop() const;
    std::optional<CallStopTexts> texts() const;

    bool _withText = false;
};

} // namespace brenvik
