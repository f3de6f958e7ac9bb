#pragma once

#include "brenvik_app/src/frame/frame_items.h"
#include "harlune_ui/state/page_id.h"
#include "harlune_ui/ui/extras/ui_extras.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

class CloudSession;

// The frame of the signed-in cloud application for the people who run the business: which main pages the
// person may move between and in which order, which one is current, and the night, answering and
// "Show all features" switches. Everything it shows lives in the engine model and the session; the only
// thing it waits for is whether the business has a phone ready, asked again for every workspace.
class OwnerFrame : public QObject, public QQmlParserStatus {
    Q_OBJECT
    // The view OwnerFrame.qml carries the frame's name.
    QML_NAMED_ELEMENT(OwnerFrameModel)
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QObject* model READ modelObject WRITE setModel NOTIFY changed)
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSession NOTIFY changed)
    // Found above the view when not set.
    Q_PROPERTY(harlune::ui::UiExtras* extras READ extras WRITE setExtras NOTIFY changed)
    // "en" or "fa"; empty: the wording installed above the frame.
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed)
    // Set while the settings page shows its account tab: that tab shows the account, so the page area
    // carries no account menu button.
    Q_PROPERTY(bool accountTabOpen READ accountTabOpen WRITE setAccountTabOpen NOTIFY changed)

    // Maps of icon, selectedIcon, label and id (the page's name); they change only when the entries do.
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
    // The marked entry; the number of entries when none is.
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY changed)
    // The position of the settings entry; -1 without one.
    Q_PROPERTY(int settingsIndex READ settingsIndex NOTIFY itemsChanged)
    Q_PROPERTY(int bottomBarMost READ bottomBarMost CONSTANT)
    Q_PROPERTY(bool phoneReady READ phoneReady NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(bool advanced READ advanced NOTIFY changed)
    Q_PROPERTY(bool answeringShown READ answeringShown NOTIFY changed)
    Q_PROPERTY(bool answering READ answering NOTIFY changed)
    Q_PROPERTY(bool answeringChangeable READ answeringChangeable NOTIFY changed)
    Q_PROPERTY(bool menuButtonShown READ menuButtonShown NOTIFY changed)
    Q_PROPERTY(QString showAllText READ showAllText NOTIFY changed)
    Q_PROPERTY(QString nightText READ nightText NOTIFY changed)
    Q_PROPERTY(QString answeringText READ answeringText NOTIFY changed)

public:
    // Whether the business of the session's workspace has a phone number ready for calls.
    using PhoneReady = std::function<QCoro::Task<bool>(CloudSession& session, harlune::ui::AppModel& model)>;

    // The check every frame asks; the business hub installs its own. Without one the phone counts as not
    // ready wherever there is a workspace.
    static void setPhoneAvailability(PhoneReady check);

    explicit OwnerFrame(QObject* parent = nullptr);
    ~OwnerFrame() override;

    QObject* modelObject() const;
    harlune::ui::AppModel* model() const;
    void setModel(QObject* model);
    QObject* sessionObject() const;
    CloudSession* session() const;
    void setSession(QObject* session);
    harlune::ui::UiExtras* extras() const { return _extras.data(); }
    void setExtras(harlune::ui::UiExtras* extras);
    const QString& language() const { return _language; }
    void setLanguage(const QString& language);
    bool accountTabOpen() const { return _accountTabOpen; }
    void setAccountTabOpen(bool open);

    const QList<NavItem>& navItems() const { return _navItems; }
    // The pages of the entries, in their order.
    const QList<harlune::ui::PageId>& pages() const { return _pages; }
    QVariantList items() const;
    int currentIndex() const;
    std::optional<int> settingsPosition() const;
    int settingsIndex() const { return settingsPosition().value_or(-1); }
    int bottomBarMost() const { return 4; }
    bool phoneReady() const;
    bool dark() const;
    bool advanced() const;
    bool answering() const;
    bool answeringShown() const { return phoneReady(); }
    bool answeringChangeable() const;
    bool menuButtonShown() const;
    QString showAllText() const;
    QString nightText() const;
    QString answeringText() const;

    FrameNight night();
    // None while the phone is not ready.
    std::optional<FrameAnswering> answeringItem();

    // Picks the entry at index: the page already open under it is told to scroll back to the top first.
    Q_INVOKABLE void select(int index);
    Q_INVOKABLE void toggleNight();
    // Only when the person may change answering.
    Q_INVOKABLE void changeAnswering(bool on);
    Q_INVOKABLE void changeAdvanced(bool on);

    // Made by a view: the frame reads the host additions above it once it is complete.
    void classBegin() override { _complete = false; }
    void componentComplete() override;

Q_SIGNALS:
    void changed();
    void itemsChanged();

private:
    void refresh();
    // Holds `next` (when it is a Source) and listens to its changes; false when it held it already.
    template <typename Source>
    bool follow(QPointer<Source>& held, QMetaObject::Connection& link, QObject* next);
    bool persian() const;
    QString text(const char* english, const char* persianText) const;
    // Starts a new phone check when the workspace moved on; drops the answer of the one before.
    void followWorkspace();
    static QCoro::Task<void> checkPhone(QPointer<OwnerFrame> self, int ask, PhoneReady check,
                                        QPointer<CloudSession> session,
                                        QPointer<harlune::ui::AppModel> model);

    QPointer<harlune::ui::AppModel> _model{};
    QMetaObject::Connection _modelConnection{};
    QPointer<CloudSession> _session{};
    QMetaObject::Connection _sessionConnection{};
    QPointer<harlune::ui::UiExtras> _extras{};
    bool _extrasSet = false;
    bool _complete = true;
    QString _language{};
    bool _accountTabOpen = false;

    // The workspace the phone answer belongs to; none before a check started.
    std::optional<QString> _phoneFor{};
    bool _phoneAnswer = false;
    int _phoneAsk = 0;

    QList<harlune::ui::PageId> _pages{};
    QList<NavItem> _navItems{};
};

} // namespace brenvik
