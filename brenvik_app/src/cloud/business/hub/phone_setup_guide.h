#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The three steps of setting up the business's phone: get a number (buy one, or connect an existing number
// or phone), choose who answers, try a call. It explains each step and opens the pages where they are done;
// it sends nothing itself.
class PhoneSetupGuide : public SessionView {
    Q_OBJECT
    // The view PhoneSetupGuide.qml carries the guide's name.
    QML_NAMED_ELEMENT(PhoneSetupGuideState)
    // The first step is about buying a number; else about connecting one.
    Q_PROPERTY(bool buy READ buy WRITE setBuy NOTIFY changed)
    Q_PROPERTY(int step READ step NOTIFY changed)
    Q_PROPERTY(QString stepLine READ stepLine NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // Step 1 when connecting: the text about another mobile or tablet.
    Q_PROPERTY(QString otherDevicesText READ otherDevicesText NOTIFY changed)
    Q_PROPERTY(bool connectShown READ connectShown NOTIFY changed)
    Q_PROPERTY(bool staffShown READ staffShown NOTIFY changed)
    // Step 2 for a person who may not choose the staff.
    Q_PROPERTY(QString askOwnerText READ askOwnerText NOTIFY changed)
    Q_PROPERTY(bool backShown READ backShown NOTIFY changed)
    Q_PROPERTY(bool nextShown READ nextShown NOTIFY changed)
    Q_PROPERTY(bool finishShown READ finishShown NOTIFY changed)
    // Button labels and page titles: back, next, finish, connect, connectPage, staff, staffPage, pageTitle.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit PhoneSetupGuide(QObject* parent = nullptr);

    bool buy() const { return _buy; }
    void setBuy(bool buy);

    int step() const { return _step; }
    QString stepLine() const;
    QString title() const;
    QString text() const;
    QString otherDevicesText() const;
    bool connectShown() const;
    bool staffShown() const;
    QString askOwnerText() const;
    bool backShown() const { return _step > 0; }
    bool nextShown() const { return _step < 2; }
    bool finishShown() const { return _step == 2; }
    QVariantMap words() const;

    Q_INVOKABLE void next();
    Q_INVOKABLE void back();
    // Passes the "team" step-up first; openStaff() follows when the person may go on.
    Q_INVOKABLE void chooseStaff();

signals:
    // The view opens "Staff and ringing" with the staff page.
    void openStaff();

private:
    QString say(const char* key) const;
    bool may(const QString& key) const;

    bool _buy = false;
    int _step = 0;
};

} // namespace brenvik
