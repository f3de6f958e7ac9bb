#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"
#include "harlune_core/services/companion/found_host.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QCoroTask>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace harlune::desk {

// The screen that makes this computer a companion of the business's main computer: it looks for main
// computers on the local network as it opens, and pairs with the typed (or found) address and the code the
// main computer shows. A search only fills an empty address field; one pairing runs at a time.
class CompanionSetupModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(harlune::ui::TextController* address READ address CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* code READ code CONSTANT)
    // [{name, address, port, text ("address:port"), selected (the address field holds its text)}].
    Q_PROPERTY(QVariantList hosts READ hosts NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // Empty while there is none.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString connectLabel READ connectLabel NOTIFY changed)
    // The screen's title, naming the app as the set-up's "Connect to my … computer" button does.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The application's name in the messages; the view passes the host's.
    Q_PROPERTY(QString appName READ appName WRITE setAppName NOTIFY changed)
public:
    explicit CompanionSetupModel(QObject* parent = nullptr);

    harlune::ui::TextController* address() const { return _address; }
    harlune::ui::TextController* code() const { return _code; }
    QVariantList hosts() const;
    const std::vector<FoundHost>& foundHosts() const { return _hosts; }
    bool searching() const { return _searching; }
    bool busy() const { return _busy; }
    const QString& error() const { return _error; }
    QString connectLabel() const;
    QString title() const;
    const QString& appName() const { return _appName; }
    void setAppName(const QString& name);

    // The address field's text for a found host.
    static QString hostText(const FoundHost& host);

    // Looks on the local network again ("Search again").
    Q_INVOKABLE void search();
    // Checks the address, then pairs with the code (Connect, or Enter in the code field).
    Q_INVOKABLE void pair();
    // Puts a found host's address and port into the address field.
    Q_INVOKABLE void pick(int index);

protected:
    void attached() override;

private:
    QCoro::Task<void> runSearch();
    QCoro::Task<void> runPair();

    harlune::ui::TextController* _address = nullptr;
    harlune::ui::TextController* _code = nullptr;
    std::vector<FoundHost> _hosts;
    bool _searching = true;
    // A search is under way (searching is already true before the first one starts).
    bool _searchRunning = false;
    bool _busy = false;
    QString _error;
    QString _appName;
};

} // namespace harlune::desk
