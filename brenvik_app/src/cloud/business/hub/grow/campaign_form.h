#pragma once

#include "brenvik_app/src/cloud/business/hub/grow/campaign_draft.h"
#include "brenvik_app/src/cloud/business/hub/grow/grow_screen.h"
#include "platform/async/clock.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQuickItem;

namespace brenvik {

// The "New campaign" page: the draft as typed, the first problem found on "Start campaign" (or the cloud's
// refusal), and whether the create is on its way; one create at a time.
class CampaignFormState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CampaignFormState)
    Q_PROPERTY(brenvik::GrowScreenState* screen READ screen WRITE setScreen NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString audience READ audience WRITE setAudience NOTIFY changed)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY changed)
    Q_PROPERTY(QString maxOff READ maxOff WRITE setMaxOff NOTIFY changed)
    Q_PROPERTY(QString minOrder READ minOrder WRITE setMinOrder NOTIFY changed)
    Q_PROPERTY(QString budget READ budget WRITE setBudget NOTIFY changed)
    Q_PROPERTY(QString perCustomer READ perCustomer WRITE setPerCustomer NOTIFY changed)
    Q_PROPERTY(bool hasEnd READ hasEnd NOTIFY changed)
    Q_PROPERTY(QString endsText READ endsText NOTIFY changed)
    // Empty when there is none.
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // [{value, label}] in the form's order.
    Q_PROPERTY(QVariantList audiences READ audiences NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    // The first, last and first-shown days a picker offers, and what it answers (none: dismissed).
    struct DayChoice {
        QDate first;
        QDate last;
        QDate initial;
    };
    using DayPicker =
        std::function<void(DayChoice, QQuickItem* context, std::function<void(std::optional<QDate>)>)>;
    // Replaces the platform's date picker (empty: none); returns the one it had.
    static DayPicker setDayPicker(DayPicker picker);

    explicit CampaignFormState(QObject* parent = nullptr);

    GrowScreenState* screen() const { return _screen; }
    void setScreen(GrowScreenState* screen);
    const CampaignDraft& draft() const { return _draft; }
    QString name() const { return _draft.name; }
    void setName(const QString& text) { edit(_draft.name, text); }
    QString audience() const { return _draft.audience; }
    void setAudience(const QString& word);
    QString kind() const { return _draft.kind; }
    void setKind(const QString& word);
    QString value() const { return _draft.value; }
    void setValue(const QString& text) { edit(_draft.value, text); }
    QString maxOff() const { return _draft.maxOff; }
    void setMaxOff(const QString& text) { edit(_draft.maxOff, text); }
    QString minOrder() const { return _draft.minOrder; }
    void setMinOrder(const QString& text) { edit(_draft.minOrder, text); }
    QString budget() const { return _draft.budget; }
    void setBudget(const QString& text) { edit(_draft.budget, text); }
    QString perCustomer() const { return _draft.perCustomer; }
    void setPerCustomer(const QString& text) { edit(_draft.perCustomer, text); }
    bool hasEnd() const { return _draft.endsAt.has_value(); }
    QString endsText() const;
    QString problem() const { return _problem; }
    bool busy() const { return _busy; }
    QVariantList audiences() const;
    QVariantMap words() const;

    // Where "now" comes from; the system clock unless a test gives its own (kept by the caller).
    void setClock(const platform::Clock* clock) { _clock = clock ? clock : &platform::systemClock(); }
    QDateTime now() const;

    // The end becomes that day at 23:59 local time.
    Q_INVOKABLE void setEndDay(QDate day);
    Q_INVOKABLE void clearEnd();
    // The picker's days for now; the current end or 30 days on shown first.
    DayChoice dayChoice() const;
    // The same days for the page's own picker: "first", "last", "initial" as "yyyy-MM-dd".
    Q_INVOKABLE QVariantMap dayRange() const;
    // A picked day as "yyyy-MM-dd"; anything else changes nothing.
    Q_INVOKABLE void setEndDayText(const QString& day) { setEndDay(QDate::fromString(day, Qt::ISODate)); }
    // Hands the choice to the installed platform picker; false without one (the page shows its own).
    Q_INVOKABLE bool pickEnd(QQuickItem* context);
    // Checks the draft; with no problem sends it, unless a create is already on its way.
    Q_INVOKABLE void save();

    QCoro::Task<void> _save();

signals:
    void changed();
    // The create succeeded: the page closes with the campaign ({id, name, status}).
    void created(QVariantMap campaign);

private:
    void edit(QString& field, const QString& text);
    QString wording() const;

    QPointer<GrowScreenState> _screen{};
    CampaignDraft _draft{};
    QString _problem{};
    bool _busy = false;
    const platform::Clock* _clock = &platform::systemClock();
};

} // namespace brenvik
