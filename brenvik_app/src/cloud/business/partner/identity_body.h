#pragma once

#include "brenvik_app/src/cloud/business/partner/partner_api.h"
#include "brenvik_app/src/cloud/business/partner/partner_step_body.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace brenvik {

// Whether the company search of the identity step shows: the details may change, the business is in Great
// Britain (no workspace or no country counts as GB, case ignored) and the structure is not one that has no
// company ("sole_trader", "partnership", "other").
bool identitySearchShown(bool editable, const std::optional<QString>& country, const QString& structure);

// The first onboarding step, who sells: the business structure, the legal and trading names, the company's
// register details, the trading address, the person acting for the business and the food safety contact.
// The inputs are read from the profile once, when the body starts; choosing a company from the register
// fills its details and offers its officers, and the inputs are stored when the screen moves on.
class IdentityBodyState : public PartnerStepBodyState {
    Q_OBJECT
    QML_ELEMENT
    // The text of every identity input, by its key.
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)
    // The company search's text; the company picker listens to it.
    Q_PROPERTY(harlune::ui::TextController* searchController READ searchController CONSTANT)
    // "ltd", "llp", "sole_trader", "partnership", "other" or "" for none chosen.
    Q_PROPERTY(QString structure READ structure NOTIFY changed)
    // The drop-down's entries, [{value, label}], and the shown one's index (-1: none).
    Q_PROPERTY(QVariantList structures READ structures NOTIFY changed)
    Q_PROPERTY(int structureIndex READ structureIndex NOTIFY changed)
    Q_PROPERTY(bool authority READ authority NOTIFY changed)
    Q_PROPERTY(bool isCompany READ isCompany NOTIFY changed)
    Q_PROPERTY(bool searchShown READ searchShown NOTIFY changed)
    // The company number and the registered office show (for a company only).
    Q_PROPERTY(bool companyShown READ companyShown NOTIFY changed)
    // The company number the picker marks as chosen: the profile's.
    Q_PROPERTY(QString chosenNumber READ chosenNumber NOTIFY changed)
    // One map per officer: key, name, role, label. Empty while hidden.
    Q_PROPERTY(QVariantList officerRows READ officerRows NOTIFY changed)
    // The company number being applied; null while none is.
    Q_PROPERTY(QVariant lookingUp READ lookingUpValue NOTIFY changed)
    Q_PROPERTY(bool lookingUpShown READ lookingUpShown NOTIFY changed)
    Q_PROPERTY(QString legalNameLabel READ legalNameLabel NOTIFY changed)
    // Every fixed text of the step, by name.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    // The identity keys, in the order they are stored.
    static const QStringList& identityKeys();

    explicit IdentityBodyState(QObject* parent = nullptr);

    QVariantMap texts() const;
    // The input of `key`; "" for a key that is none of the identity keys.
    QString text(const QString& key) const;
    // Typing into an input; ignored for unknown keys and while the details may not change.
    Q_INVOKABLE void setText(const QString& key, const QString& text);

    harlune::ui::TextController* searchController() { return &_search; }
    QString search() const { return _search.text(); }

    const QString& structure() const { return _structure; }
    QVariantList structures() const;
    int structureIndex() const;
    // The drop-down's choice; ignored while the details may not change.
    Q_INVOKABLE void chooseStructure(const QString& structure);
    bool authority() const { return _authority; }
    Q_INVOKABLE void setAuthority(bool authority);

    bool isCompany() const;
    bool searchShown() const;
    bool companyShown() const { return isCompany(); }
    QString chosenNumber() const;
    const std::vector<CompanyOfficer>& officers() const { return _officers; }
    QVariantList officerRows() const;
    const std::optional<QString>& lookingUp() const { return _lookingUp; }
    QVariant lookingUpValue() const;
    bool lookingUpShown() const { return _lookingUp.has_value(); }
    QString legalNameLabel() const;
    QVariantMap words() const;

    // A chip: the officer becomes the person acting for the business.
    Q_INVOKABLE void pickOfficer(int row);
    // The picker's tap on an open company.
    Q_INVOKABLE void pickCompany(const QString& number);
    // The picker's way out for a business that is not a company.
    Q_INVOKABLE void notCompany();

    // Applies the register's details of the company: the six inputs it fills, the structure when the answer
    // has one, and the officers; then the screen reads the record again. A failure goes to the snack bar and,
    // when the company request itself failed, leaves the inputs as they were.
    QCoro::Task<void> useCompany(QString number);
    // Stores the trimmed inputs with the structure and the authority; a failure reaches the screen.
    QCoro::Task<bool> save() override;

protected:
    void started() override;

private:
    // The body is still shown on the screen it was started on.
    bool stillOn(const PartnerOnboardingState* screen) const;

    std::vector<QString> _texts{};
    harlune::ui::TextController _search{};
    QString _structure{};
    bool _authority = false;
    std::vector<CompanyOfficer> _officers{};
    std::optional<QString> _lookingUp{};
};

} // namespace brenvik
