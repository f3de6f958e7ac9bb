#pragma once

#include "harlune_model/apps/setup_answers.h"
#include "harlune_model/apps/setup_map.h"
#include "harlune_model/apps/site_features.h"
#include "harlune_model/apps/table_spec.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_ui/ui/address_picker/address_spot.h"
#include "harlune_ui/ui/menu_import/menu_draft.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace harlune::ui {

class CountEachModel;
class FilePicker;
class MenuReadingSource;

/** @brief The pages of the setup steps, in the order they can appear. */
enum class SetupStep { Business, Place, Menu, Look, Features, Work, Finish };

/** @brief The menu table of a template's plan read as an app, or none. */
std::optional<TableSpec> templateMenuTable(const AppTemplate& from);
/** @brief Each controller's text trimmed, under the same keys in the same order. */
std::vector<std::pair<QString, QString>>
trimmedTexts(const std::vector<std::pair<QString, TextController*>>& texts);

/**
 * @brief The state of the business setup steps over one template: every field, answer and switch the owner
 * sets, the page shown, and the answers record it all becomes on approval. Nothing leaves it before then.
 * Views bind to its properties, which notify through changed() after every change.
 */
class SetupStepsModel : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("showSetupSteps makes the steps.")
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(bool dialog READ dialog WRITE setDialog NOTIFY changed)
    Q_PROPERTY(int step READ step NOTIFY changed)
    Q_PROPERTY(int stepCount READ stepCount CONSTANT)
    Q_PROPERTY(QString stepId READ stepId NOTIFY changed)
    Q_PROPERTY(QStringList stepIds READ stepIds CONSTANT)
    Q_PROPERTY(QString stepText READ stepText NOTIFY changed)
    Q_PROPERTY(QString stepTitle READ stepTitle NOTIFY changed)
    Q_PROPERTY(QString stepLine READ stepLine NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool backVisible READ backVisible NOTIFY changed)
    Q_PROPERTY(bool cancelVisible READ cancelVisible NOTIFY changed)
    Q_PROPERTY(bool skipVisible READ skipVisible NOTIFY changed)
    Q_PROPERTY(QString skipLabel READ skipLabel NOTIFY changed)
    Q_PROPERTY(QString nextLabel READ nextLabel NOTIFY changed)
    Q_PROPERTY(QString nextIcon READ nextIcon NOTIFY changed)
    Q_PROPERTY(bool nextEnabled READ nextEnabled NOTIFY changed)

    Q_PROPERTY(harlune::ui::TextController* nameText READ nameText CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* phoneText READ phoneText CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* emailText READ emailText CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* radiusText READ radiusText CONSTANT)
    Q_PROPERTY(QVariantMap socialTexts READ socialTexts CONSTANT)
    Q_PROPERTY(harlune::ui::AddressSpot* spot READ spot CONSTANT)
    Q_PROPERTY(harlune::ui::MenuDraft* draft READ draft CONSTANT)
    Q_PROPERTY(QObject* reading READ reading CONSTANT)
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder CONSTANT)
    Q_PROPERTY(QString currency READ currency CONSTANT)
    Q_PROPERTY(bool showLarge READ showLarge CONSTANT)
    Q_PROPERTY(bool showAllergens READ showAllergens CONSTANT)
    Q_PROPERTY(bool showPhoto READ showPhoto CONSTANT)

    Q_PROPERTY(QString styleId READ styleId NOTIFY changed)
    Q_PROPERTY(QString autoStyle READ autoStyle NOTIFY changed)
    /** @brief {id, selected, recommended}: the recommended style first. */
    Q_PROPERTY(QVariantList styleCards READ styleCards NOTIFY changed)
    Q_PROPERTY(QString accent READ accent NOTIFY changed)
    Q_PROPERTY(QString styleAccent READ styleAccent NOTIFY changed)
    /** @brief {colour, key, selected}. */
    Q_PROPERTY(QVariantList swatches READ swatches NOTIFY changed)
    Q_PROPERTY(QString accentNote READ accentNote NOTIFY changed)
    Q_PROPERTY(QString logo READ logo NOTIFY changed)
    Q_PROPERTY(QString cover READ cover NOTIFY changed)
    Q_PROPERTY(QString businessName READ businessName NOTIFY changed)

    /** @brief The features shown: {id, key, title, description, on, questions (rows), radius}. */
    Q_PROPERTY(QVariantList featureRows READ featureRows NOTIFY changed)
    Q_PROPERTY(QVariantList yesnoRows READ yesnoRows NOTIFY changed)
    Q_PROPERTY(QVariantList workRows READ workRows NOTIFY changed)
    Q_PROPERTY(bool deliveryBlock READ deliveryBlock NOTIFY changed)
    Q_PROPERTY(QVariantList deliveryRows READ deliveryRows NOTIFY changed)

    /** @brief {label, value, key}. */
    Q_PROPERTY(QVariantList summaryRows READ summaryRows NOTIFY changed)
    Q_PROPERTY(bool examples READ examples WRITE setExamples NOTIFY changed)
    Q_PROPERTY(QString examplesLabel READ examplesLabel NOTIFY changed)
    Q_PROPERTY(QString examplesNote READ examplesNote NOTIFY changed)

    Q_PROPERTY(QString previewName READ previewName NOTIFY changed)
    Q_PROPERTY(QString previewTagline READ previewTagline CONSTANT)
    Q_PROPERTY(QVariantList previewDishes READ previewDishes NOTIFY changed)
    Q_PROPERTY(QStringList previewFeatures READ previewFeatures NOTIFY changed)

public:
    SetupStepsModel(AppTemplate from, bool marketAllowed, MenuReading readMenu, QObject* parent = nullptr);
    ~SetupStepsModel() override;

    /** @brief Where photos are picked; none: picking does nothing. */
    void setPicker(std::shared_ptr<FilePicker> picker) { _picker = std::move(picker); }

    const std::vector<SetupStep>& steps() const { return _steps; }
    QString heading() const;
    bool dialog() const { return _dialog; }
    void setDialog(bool dialog);
    int step() const { return _step; }
    int stepCount() const { return static_cast<int>(_steps.size()); }
    SetupStep current() const { return _steps.at(static_cast<std::size_t>(_step)); }
    QString stepId() const;
    QStringList stepIds() const;
    QString stepText() const;
    QString stepTitle() const;
    QString stepLine() const;
    QString error() const { return _error.value_or(QString()); }
    bool backVisible() const { return _step > 0; }
    bool cancelVisible() const { return _step == 0 && _dialog; }
    bool skipVisible() const;
    QString skipLabel() const;
    QString nextLabel() const;
    QString nextIcon() const;
    bool nextEnabled() const;

    TextController* nameText() const { return _nameText; }
    TextController* phoneText() const { return _phoneText; }
    TextController* emailText() const { return _emailText; }
    TextController* radiusText() const { return _radiusText; }
    QVariantMap socialTexts() const;
    AddressSpot* spot() const { return _spot; }
    MenuDraft* draft() const { return _draft; }
    QObject* reading() const;
    QString namePlaceholder() const;
    QString currency() const;
    bool showLarge() const;
    bool showAllergens() const;
    bool showPhoto() const;
    const std::optional<TableSpec>& menuTable() const { return _menuTable; }
    const std::vector<SiteFeature>& features() const { return _features; }
    const OfferedFeatures& on() const { return _on; }
    const std::vector<QString>& later() const { return _later; }

    QString styleId() const;
    QString autoStyle() const;
    QVariantList styleCards() const;
    QString accent() const { return _accent; }
    QString styleAccent() const;
    QVariantList swatches() const;
    QString accentNote() const;
    QString logo() const { return _logo; }
    QString cover() const { return _cover; }
    QString businessName() const;

    QVariantList featureRows() const;
    QVariantList yesnoRows() const;
    QVariantList workRows() const;
    bool deliveryBlock() const;
    QVariantList deliveryRows() const;

    QVariantList summaryRows() const;
    bool examples() const { return _examples; }
    void setExamples(bool examples);
    QString examplesLabel() const;
    QString examplesNote() const;

    QString previewName() const;
    QString previewTagline() const;
    QVariantList previewDishes() const;
    QStringList previewFeatures() const;

    /** @brief The answer controller of a question (by its text); null when the template has no such one. */
    Q_INVOKABLE harlune::ui::TextController* answer(const QString& question) const;
    /** @brief The ticked dishes of an approved menu, else none. */
    std::vector<MenuDish> approvedMenu() const;
    /** @brief Everything set so far as the answers record. */
    SetupAnswers answers() const;

    Q_INVOKABLE void next();
    Q_INVOKABLE void skip();
    Q_INVOKABLE void back();
    Q_INVOKABLE void go(int by);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void setFeature(const QString& id, bool on);
    Q_INVOKABLE void setYes(const QString& question, bool yes);
    Q_INVOKABLE void setLater(const QStringList& questions);
    Q_INVOKABLE void setNow(const QStringList& questions);
    Q_INVOKABLE void pickStyle(const QString& id);
    Q_INVOKABLE void setAccent(const QString& colour);
    Q_INVOKABLE void pickPhoto(bool logo);
    QCoro::Task<void> pickPhotoNow(bool logo);
    Q_INVOKABLE void removePhoto(bool logo);
    /** @brief The name field was edited: a shown error goes. */
    Q_INVOKABLE void nameEdited();
    /** @brief The view that showed the steps went away, however it was closed. */
    Q_INVOKABLE void viewClosed();

Q_SIGNALS:
    /** @brief The owner approved: answers() holds the record. */
    void finished();
    void cancelled();
    /** @brief The focused field should let go (the page moved). */
    void focusDropped();
    /** @brief The step content should scroll to its top. */
    void scrolledToTop();
    void ended();

private:
    QVariantMap rowOf(const SetupQuestion& question) const;
    QVariantMap laterRow(const QString& label, const QStringList& questions) const;
    bool isLater(const std::string& question) const;
    bool featureOn(std::string_view id) const;
    bool requiredOn(const SiteFeature& feature) const;
    QuestionAnswers answerTexts() const;
    CountEachModel* countEditor(const SetupQuestion& count, const SetupQuestion& values) const;
    void setError(std::optional<QString> error);
    void rebuild();

    AppTemplate _template;
    bool _marketAllowed{false};
    MenuReadingSource* _reading{nullptr};
    std::shared_ptr<FilePicker> _picker{};
    bool _dialog{true};

    TextController* _nameText{nullptr};
    TextController* _phoneText{nullptr};
    TextController* _emailText{nullptr};
    TextController* _radiusText{nullptr};
    std::vector<std::pair<QString, TextController*>> _socialTexts{};
    AddressSpot* _spot{nullptr};
    std::map<std::string, TextController*, std::less<>> _answers{};
    std::optional<TableSpec> _menuTable{};
    QString _style{};
    std::vector<SiteFeature> _features{};
    OfferedFeatures _on{};
    MenuDraft* _draft{nullptr};
    bool _styleChosen{false};
    QString _accent{};
    QString _logo{};
    QString _cover{};
    std::vector<QString> _later{};
    bool _examples{false};
    std::optional<QString> _error{};
    int _step{0};
    std::vector<SetupStep> _steps{};
    // One editor per count question while it is shown; "Set later" ends it, "Set now" makes a new one.
    mutable std::map<std::string, QPointer<CountEachModel>, std::less<>> _editors{};
};

} // namespace harlune::ui
