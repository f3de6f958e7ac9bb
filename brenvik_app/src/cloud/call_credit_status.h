#pragma once

#include "brenvik_app/src/cloud/call_credit_view.h"

#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The call-credit status of the current workspace: nothing, the warning of a stopped line, or the credit
// line with the minutes left. Asks for the call credit when it is first shown.
class CallCreditStatusModel : public CallCreditView, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool showCredit READ showCredit WRITE setShowCredit NOTIFY changed)
    // "none", "warning" or "credit".
    Q_PROPERTY(QString shows READ shows NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The note on what callers hear, then the stop's body.
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(QString creditText READ creditText NOTIFY changed)
    // "ordinary", "warning" or "danger".
    Q_PROPERTY(QString tone READ tone NOTIFY changed)
    // The border colour of the tone; empty: the panel's own.
    Q_PROPERTY(QString borderColor READ borderColor NOTIFY changed)
    Q_PROPERTY(bool tappable READ tappable NOTIFY changed)
    Q_PROPERTY(QString tapLabel READ tapLabel NOTIFY changed)

public:
    explicit CallCreditStatusModel(QObject* parent = nullptr);

    bool showCredit() const { return _showCredit; }
    void setShowCredit(bool show);

    QString shows() const;
    QString title() const;
    QString body() const;
    QString creditText() const;
    QString tone() const;
    QString borderColor() const;
    // Only a person who may open billing can add credit from the line.
    bool tappable() const;
    QString tapLabel() const;

    // The credit line was tapped: the credit fix when it can be tapped.
    Q_INVOKABLE void tap();

    void classBegin() override {}
    void componentComplete() override;

protected:
    void sessionSet() override;

private:
    enum class Shows { none, warning, credit };
    Shows showing() const;
    void load();

    bool _showCredit = true;
    bool _complete = false;
};

} // namespace brenvik
