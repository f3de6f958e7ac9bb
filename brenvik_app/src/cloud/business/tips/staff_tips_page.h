#pragma once

#include "brenvik_app/src/cloud/business/settings/setting_section.h"
#include "brenvik_app/src/cloud/business/tips/staff_tip_allocation.h"
#include "platform/async/owned_work.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace brenvik {

// "/api/t/" + the tenant as one path segment + "/staff-tips".
QString staffTipsPath(const QString& tenant);

// The business's service charge and staff tips: one answer of the service for the page's offset of
// captured payments, the charge settings as the page's own copy (sent only by Save), and the actions that
// record cash received, allocate a payment and record a share paid. Each action asks first in the page's
// open dialog, sets busy, sends one request and reloads. Loads are numbered: when they overlap, only the
// newest one's answer (or failure) is applied, and nothing is applied once the page is gone. Whether the
// person manages tips here is the answer's "can_manage", never the client's guess.
class StaffTipsPageState : public SettingSection {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(int offset READ offset NOTIFY changed)
    Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(QString publishedPolicy READ publishedPolicy NOTIFY changed)
    Q_PROPERTY(QString agreement READ agreement NOTIFY changed)
    // The form: the page's own copy of the settings.
    Q_PROPERTY(QString policyText READ policyText WRITE setPolicyText NOTIFY changed)
    Q_PROPERTY(QString valueText READ valueText WRITE setValueText NOTIFY changed)
    Q_PROPERTY(QString minimumGuestsText READ minimumGuestsText WRITE setMinimumGuestsText NOTIFY changed)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(bool optional READ optional WRITE setOptional NOTIFY changed)
    Q_PROPERTY(bool staffTips READ staffTips WRITE setStaffTips NOTIFY changed)
    Q_PROPERTY(QStringList contexts READ contexts NOTIFY changed)
    Q_PROPERTY(QString enabledStatus READ enabledStatus NOTIFY changed)
    Q_PROPERTY(QString valueLabel READ valueLabel NOTIFY changed)
    // The sections below the legal duties, as texts ready to show.
    Q_PROPERTY(bool nothingYet READ nothingYet NOTIFY changed)
    Q_PROPERTY(QVariantList recordRows READ recordRows NOTIFY changed)
    Q_PROPERTY(QVariantList cashRows READ cashRows NOTIFY changed)
    Q_PROPERTY(QVariantList dailyRows READ dailyRows NOTIFY changed)
    Q_PROPERTY(QVariantList sourceRows READ sourceRows NOTIFY changed)
    Q_PROPERTY(QVariantList allocationRows READ allocationRows NOTIFY changed)
    Q_PROPERTY(bool pagerShown READ pagerShown NOTIFY changed)
    Q_PROPERTY(bool hasOlder READ hasOlder NOTIFY changed)
    // The open question: "", "allocate", "paid" or "cash".
    Q_PROPERTY(QString dialog READ dialog NOTIFY changed)
    Q_PROPERTY(QString dialogTitle READ dialogTitle NOTIFY changed)
    Q_PROPERTY(QString dialogBody READ dialogBody NOTIFY changed)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY changed)
    Q_PROPERTY(brenvik::StaffTipAllocationState* allocation READ allocation NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    // The step of the pager and the furthest offset it goes to.
    static constexpr int kPageStep = 1000;
    static constexpr int kMostOffset = 10'000'000;

    explicit StaffTipsPageState(QObject* parent = nullptr);
    ~StaffTipsPageState() override;

    bool loaded() const { return _data.has_value(); }
    QString error() const { return _error.value_or(QString()); }
    bool busy() const { return _busy; }
    int offset() const { return _offset; }
    bool canManage() const;
    bool available() const;
    QString publishedPolicy() const;
    QString agreement() const;
    const QString& policyText() const { return _policy; }
    void setPolicyText(const QString& text);
    const QString& valueText() const { return _value; }
    void setValueText(const QString& text);
    const QString& minimumGuestsText() const { return _minimumGuests; }
    void setMinimumGuestsText(const QString& text);
    const QString& mode() const { return _mode; }
    void setMode(const QString& mode);
    bool enabled() const { return _enabled; }
    void setEnabled(bool on);
    bool optional() const { return _optional; }
    void setOptional(bool on);
    bool staffTips() const { return _staffTips; }
    void setStaffTips(bool on);
    const QStringList& contexts() const { return _contexts; }
    QString enabledStatus() const;
    QString valueLabel() const;
    bool nothingYet() const;
    QVariantList recordRows() const;
    QVariantList cashRows() const;
    QVariantList dailyRows() const;
    QVariantList sourceRows() const;
    QVariantList allocationRows() const;
    bool pagerShown() const;
    bool hasOlder() const;
    const QString& dialog() const { return _dialog; }
    // A question is open or its answer is on its way to the action that asked; no other action starts.
    bool asking() const { return _asking; }
    const QString& dialogTitle() const { return _dialogTitle; }
    const QString& dialogBody() const { return _dialogBody; }
    const QString& reference() const { return _reference; }
    void setReference(const QString& text);
    StaffTipAllocationState* allocation() const { return _allocation; }
    QVariantMap words() const;
    const std::optional<Json>& data() const { return _data; }

    // Selecting adds the context at the end; "collection" and "delivery" change only while optional.
    Q_INVOKABLE void setContext(const QString& context, bool on);
    Q_INVOKABLE void load();
    Q_INVOKABLE void save();
    Q_INVOKABLE void newer();
    Q_INVOKABLE void older();
    // By the row's index in the lists of the answer ("sources", "allocations" with its "shares", "cash_due").
    Q_INVOKABLE void allocate(int source);
    Q_INVOKABLE void recordPaid(int allocation, int share);
    Q_INVOKABLE void recordCashReceived(int cash);
    // The open dialog's answer; any way of closing it other than its confirming button is no.
    Q_INVOKABLE void answerDialog(bool yes);

    QCoro::Task<void> _load();
    QCoro::Task<void> _save();
    QCoro::Task<void> _allocate(Json payment);
    QCoro::Task<void> _recordPaid(Json allocation, Json share);
    QCoro::Task<void> _recordCashReceived(Json cash);

    // The charge settings and policy as Save sends them; none (with the page's refusal sentence as the
    // error) when the charge is not a finite amount of at least 0 or the group size not a whole number of
    // at least 1.
    std::optional<Json> settingsBody();

signals:
    void dialogAnswered(bool yes);

protected:
    void opened() override;
    void reworded() override;

private:
    QCoro::Task<void> _run(QByteArray method, QString suffix, Json body);
    QCoro::Task<bool> ask(QString dialog);
    void applyLoaded(const Json& answer, const Json& config);
    void settleContexts();
    Json entry(const char* key, int index) const;

    std::optional<Json> _data{};
    std::optional<QString> _error{};
    bool _busy = false;
    int _offset = 0;
    QString _policy{};
    QString _value{};
    QString _minimumGuests{};
    QString _mode = QStringLiteral("percent");
    bool _enabled = false;
    bool _optional = true;
    bool _staffTips = false;
    QStringList _contexts{QStringLiteral("table")};
    // The open dialog and what it shows.
    QString _dialog{};
    QString _dialogTitle{};
    QString _dialogBody{};
    QString _reference{};
    StaffTipAllocationState* _allocation = nullptr;
    // What the allocation dialog's yes sends.
    std::optional<Json> _allocationRequest{};
    quint64 _loads = 0;
    bool _asking = false;
    bool _closing = false;
    // Last: the page's loads and actions end before the rest of it goes.
    platform::OwnedWork _work;
};

} // namespace brenvik
