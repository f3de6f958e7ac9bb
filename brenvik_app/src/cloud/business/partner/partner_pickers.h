#pragma once

#include "brenvik_app/src/cloud/business/partner/partner_lookups.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/async/clock_timers.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

class CloudSession;
class ControlApi;

// The text for the person of a food hygiene rating as the register gives it.
QString ratingText(const QString& wording, const QString& rating);
// A text from a public register as it may be shown: the bidirectional embeddings, overrides and isolates
// it holds are taken out, so that a name cannot turn the text around it (markup stays text: views show it
// as plain text).
QString registerText(const QString& text);

// The company picker: searches the UK company register for what the person types into the host's input,
// 450 ms after the last change and only from three characters on, and lists the matches; closed companies
// are listed but cannot be picked. Only the latest search may fill the list: an answer overtaken by more
// typing is dropped. A search that does not answer within `lookupTimeout` ends as a failure.
class CompanyPickerState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    // A CloudSession: the look-ups go through its API (C++ hosts may give an API instead).
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    // The host's input; the picker only listens to it.
    Q_PROPERTY(harlune::ui::TextController* controller READ controller WRITE setController NOTIFY changed)
    // A platform::ClockTimers the wait is measured on; the system clock when unset.
    Q_PROPERTY(QObject* timers READ timers WRITE setTimers NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // The company number the host has chosen; empty for none.
    Q_PROPERTY(QString selected READ selected WRITE setSelected NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    // The problem is that the register cannot be searched now: shown muted, not as an error.
    Q_PROPERTY(bool problemMuted READ problemMuted NOTIFY changed)
    Q_PROPERTY(bool nothingFound READ nothingFound NOTIFY changed)
    // key, number, title, line, closed, chosen, icon.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // nothingFound, heading, notCompany.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds defaultDebounce{450};
    static constexpr std::chrono::milliseconds defaultLookupTimeout{20'000};
    static constexpr int shortestQuery = 3;

    explicit CompanyPickerState(QObject* parent = nullptr);
    ~CompanyPickerState() override;

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    void setApi(ControlApi* api) { _api = api; }
    harlune::ui::TextController* controller() const { return _controller; }
    void setController(harlune::ui::TextController* controller);
    QObject* timers() const { return _timers; }
    void setTimers(QObject* timers);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    const QString& selected() const { return _selected; }
    void setSelected(const QString& number);
    void setDebounce(std::chrono::milliseconds debounce) { _debounce = debounce; }
    void setLookupTimeout(std::chrono::milliseconds timeout) { _lookupTimeout = timeout; }
    void setOnPicked(std::function<void(const CompanyMatch&)> onPicked) { _onPicked = std::move(onPicked); }
    void setOnNotCompany(std::function<void()> onNotCompany) { _onNotCompany = std::move(onNotCompany); }

    bool searching() const { return _searching; }
    QString problem() const;
    bool problemMuted() const { return _unavailable; }
    bool nothingFound() const { return _results && _results->empty() && !_searching; }
    const std::optional<std::vector<CompanyMatch>>& results() const { return _results; }
    const QString& query() const { return _query; }
    QVariantList rows() const;
    QVariantMap words() const;

    // Every change report of the host's input (its text, or only its selection).
    Q_INVOKABLE void typed();
    // An open company's row; a closed one's does nothing.
    Q_INVOKABLE void pick(int row);
    Q_INVOKABLE void notCompany();

signals:
    void picked(const QVariantMap& company);
    void notACompany();

private:
    QCoro::Task<void> search(QString query, quint64 serial);
    platform::ClockTimers& clockTimers();
    void cancelTimer();

    QPointer<CloudSession> _session{};
    ControlApi* _api = nullptr;
    QPointer<harlune::ui::TextController> _controller{};
    QMetaObject::Connection _listening{};
    QPointer<platform::ClockTimers> _timers{};
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    QString _wording = QStringLiteral("en");
    QString _selected{};
    std::chrono::milliseconds _debounce = defaultDebounce;
    std::chrono::milliseconds _lookupTimeout = defaultLookupTimeout;
    std::function<void(const CompanyMatch&)> _onPicked{};
    std::function<void()> _onNotCompany{};
    std::optional<platform::ClockTimers::Id> _timer{};
    QString _query{};
    std::optional<std::vector<CompanyMatch>> _results{};
    // The failure's own sentence ("Couldn't look it up: " is put before it in the wording).
    std::optional<QString> _failure{};
    bool _unavailable = false;
    bool _searching = false;
    // Counts the searches and the typing: only the latest search may change what is shown.
    quint64 _serial = 0;
};

// The premises picker: the food hygiene rating register's establishments with the host's name at its
// postcode. Each change of the name or the postcode replaces the search; only the latest one's answer is
// shown, and the last successful answer stays on show while the next runs.
class PremisesPickerState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString postcode READ postcode WRITE setPostcode NOTIFY changed)
    // The chosen rating id; null for none.
    Q_PROPERTY(QVariant selected READ selectedValue WRITE setSelectedValue NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // A search runs and no matches are at hand: the skeleton alone shows.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    Q_PROPERTY(bool nothingFound READ nothingFound NOTIFY changed)
    // key, id, title, line, chosen, icon.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // nothingFound, notListed.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds defaultLookupTimeout{20'000};
    static constexpr int shortestPart = 2;

    explicit PremisesPickerState(QObject* parent = nullptr);
    ~PremisesPickerState() override;

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    void setApi(ControlApi* api) { _api = api; }
    const QString& name() const { return _name; }
    void setName(const QString& name);
    const QString& postcode() const { return _postcode; }
    void setPostcode(const QString& postcode);
    const std::optional<qint64>& selected() const { return _selected; }
    void setSelected(std::optional<qint64> id);
    QVariant selectedValue() const;
    void setSelectedValue(const QVariant& id);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    void setLookupTimeout(std::chrono::milliseconds timeout) { _lookupTimeout = timeout; }
    void setOnPicked(std::function<void(const std::optional<PremisesMatch>&)> onPicked) {
        _onPicked = std::move(onPicked);
    }

    bool loading() const { return _running && !_results; }
    QString failure() const;
    bool nothingFound() const { return _results && _results->empty(); }
    const std::optional<std::vector<PremisesMatch>>& results() const { return _results; }
    QVariantList rows() const;
    QVariantMap words() const;

    // The view is shown: the first search starts.
    Q_INVOKABLE void start();
    Q_INVOKABLE void pick(int row);
    Q_INVOKABLE void notListed();

signals:
    // The match's fields; an empty map for premises that are not listed yet.
    void picked(const QVariantMap& premises);

private:
    void refind();
    QCoro::Task<void> find(QString name, QString postcode, quint64 serial);

    QPointer<CloudSession> _session{};
    ControlApi* _api = nullptr;
    QString _name{};
    QString _postcode{};
    std::optional<qint64> _selected{};
    QString _wording = QStringLiteral("en");
    std::chrono::milliseconds _lookupTimeout = defaultLookupTimeout;
    std::function<void(const std::optional<PremisesMatch>&)> _onPicked{};
    bool _started = false;
    bool _running = false;
    std::optional<std::vector<PremisesMatch>> _results{};
    std::optional<QString> _failure{};
    quint64 _serial = 0;
};

} // namespace brenvik
