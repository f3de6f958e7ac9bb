#pragma once

#include "brenvik_app/src/cloud/business/details/business_profile.h"
#include "brenvik_app/src/cloud/business/details/hours_editor.h"
#include "brenvik_app/src/cloud/business/details/opening_hours.h"
#include "brenvik_app/src/cloud/business/details/panel_saving.h"
#include "harlune_ui/ui/address_picker/address_spot.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

class RpcBusinessApi;

// "Details and hours": the business's details, place, hours and pictures, loaded once when the screen is
// first shown and saved panel by panel, one panel at a time, each save sending only its own fields.
class DetailsScreenState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DetailsScreenState)
    // The business's engine model (the remote one).
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // Where "Saved." and failures show (the screen's item).
    Q_PROPERTY(QQuickItem* context READ context WRITE setContext NOTIFY changed)
    // The base address "/files/" pictures are shown from; empty for none.
    Q_PROPERTY(QString pictureBase READ pictureBase WRITE setPictureBase NOTIFY changed)
    // "loading", "error" or "ready".
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    Q_PROPERTY(harlune::ui::TextController* name READ name CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* phone READ phone CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* email READ email CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* about READ about CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* cuisine READ cuisine CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* companyName READ companyName CONSTANT)
    Q_PROPERTY(harlune::ui::AddressSpot* spot READ spot CONSTANT)
    Q_PROPERTY(brenvik::HoursEditorState* hoursEditor READ hoursEditor CONSTANT)
    // The code that saving "Your business" sends; empty for automatic.
    Q_PROPERTY(QString websiteLanguage READ websiteLanguage NOTIFY changed)
    // The choice on show: the website language when listed, else "" (automatic).
    Q_PROPERTY(QString languageChoice READ languageChoice NOTIFY changed)
    // {value, label}: automatic first, then the profile's languages in order; empty when it lists none.
    Q_PROPERTY(QVariantList languageItems READ languageItems NOTIFY changed)
    Q_PROPERTY(QString logo READ logo NOTIFY changed)
    Q_PROPERTY(QString cover READ cover NOTIFY changed)
    Q_PROPERTY(QString aboutCounter READ aboutCounter NOTIFY changed)
    Q_PROPERTY(QString companyCounter READ companyCounter NOTIFY changed)
    // The screen's texts by name.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    // Save key ("details", "company-name", "cuisine", "place", "hours") to its button's label.
    Q_PROPERTY(QVariantMap saveLabels READ saveLabels NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(int aboutLimit MEMBER aboutLimitValue CONSTANT)
    Q_PROPERTY(int companyLimit MEMBER companyLimitValue CONSTANT)

public:
    static constexpr int aboutLimit = 1500;
    static constexpr int companyLimit = 300;
    const int aboutLimitValue = aboutLimit;
    const int companyLimitValue = companyLimit;

    explicit DetailsScreenState(QObject* parent = nullptr);

    QObject* engine() const { return _engine; }
    void setEngine(QObject* engine);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QQuickItem* context() const { return _context; }
    void setContext(QQuickItem* context);
    const QString& pictureBase() const { return _pictureBase; }
    void setPictureBase(const QString& base);

    QString state() const;
    QString loadError() const { return _loadError.value_or(QString()); }
    harlune::ui::TextController* name() const { return _name; }
    harlune::ui::TextController* phone() const { return _phone; }
    harlune::ui::TextController* email() const { return _email; }
    harlune::ui::TextController* about() const { return _about; }
    harlune::ui::TextController* cuisine() const { return _cuisine; }
    harlune::ui::TextController* companyName() const { return _companyName; }
    harlune::ui::AddressSpot* spot() const { return _spot; }
    HoursEditorState* hoursEditor() const { return _hoursEditor; }
    const OpeningHours& hours() const { return _hours; }
    const std::optional<BusinessProfile>& profile() const { return _profile; }
    const QString& websiteLanguage() const { return _language; }
    QString languageChoice() const;
    QVariantList languageItems() const;
    QString logo() const { return _profile && _profile->logo ? *_profile->logo : QString(); }
    QString cover() const { return _profile && _profile->cover ? *_profile->cover : QString(); }
    QString aboutCounter() const;
    QString companyCounter() const;
    QVariantMap words() const;
    QVariantMap saveLabels() const;
    bool saving() const { return _saving.busy(); }
    const PanelSaving& panelSaving() const { return _saving; }

    // Loads once, when the screen is first shown.
    Q_INVOKABLE void load();
    Q_INVOKABLE void chooseLanguage(const QString& code);
    // The Save button of a panel, by its save key.
    Q_INVOKABLE void save(const QString& key);

    QCoro::Task<void> _load();
    QCoro::Task<void> _save(QString key);

signals:
    void engineChanged();
    void changed();

private:
    RpcBusinessApi api() const;
    QString counter(int length, int limit) const;

    QPointer<QObject> _engine{};
    QString _wording = QStringLiteral("en");
    QPointer<QQuickItem> _context{};
    QString _pictureBase{};
    bool _loadStarted = false;
    std::optional<BusinessProfile> _profile{};
    std::optional<QString> _loadError{};
    OpeningHours _hours{};
    QString _language{};
    PanelSaving _saving{};
    harlune::ui::TextController* _name = nullptr;
    harlune::ui::TextController* _phone = nullptr;
    harlune::ui::TextController* _email = nullptr;
    harlune::ui::TextController* _about = nullptr;
    harlune::ui::TextController* _cuisine = nullptr;
    harlune::ui::TextController* _companyName = nullptr;
    harlune::ui::AddressSpot* _spot = nullptr;
    HoursEditorState* _hoursEditor = nullptr;
};

} // namespace brenvik
