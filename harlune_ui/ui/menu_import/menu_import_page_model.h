#pragma once

#include "harlune_model/apps/built_app.h"
#include "harlune_ui/ui/menu_import/menu_import_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace harlune::ui {

class AppModel;
class MenuDraft;

/**
 * @brief The full page that reads a menu into one app: its own draft, the reading through the engine's
 * apps service, and the approval that saves the ticked dishes into the app's menu, added to the dishes
 * there or in their place.
 */
class MenuImportPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened with openMenuImport.")
    Q_PROPERTY(harlune::ui::MenuDraft* draft READ draft CONSTANT)
    Q_PROPERTY(harlune::ui::MenuReadingSource* reading READ reading CONSTANT)
    Q_PROPERTY(QObject* model READ model CONSTANT)
    Q_PROPERTY(QString currency READ currency CONSTANT)
    Q_PROPERTY(bool showLarge READ showLarge CONSTANT)
    Q_PROPERTY(bool showAllergens READ showAllergens CONSTANT)
    Q_PROPERTY(bool showPhoto READ showPhoto CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    /** @brief The replace-or-add question while it is asked. */
    Q_PROPERTY(bool asking READ asking NOTIFY changed)
    Q_PROPERTY(QString questionTitle READ questionTitle NOTIFY changed)
    Q_PROPERTY(QString questionText READ questionText NOTIFY changed)
    /** @brief Every text the views show, by name (menu_import_words). */
    Q_PROPERTY(QVariantMap words READ words CONSTANT)

public:
    static QVariantMap words();
    enum class Answer { Cancel, Replace, Add };
    Q_ENUM(Answer)

    MenuImportPageModel(AppModel* model, BuiltApp app, QObject* parent = nullptr);
    ~MenuImportPageModel() override;

    MenuDraft* draft() const { return _draft; }
    MenuReadingSource* reading() const { return _reading; }
    QObject* model() const;
    QString currency() const { return _currency; }
    bool showLarge() const { return _columns.large; }
    bool showAllergens() const { return _columns.allergens; }
    bool showPhoto() const { return _columns.photo; }
    bool saving() const { return _saving; }
    QString saveLabel() const;
    bool canSave() const;
    bool asking() const { return _asking; }
    QString questionTitle() const { return _questionTitle; }
    QString questionText() const { return _questionText; }

    Q_INVOKABLE void approveAndSave();
    Q_INVOKABLE void answer(harlune::ui::MenuImportPageModel::Answer answer);
    Q_INVOKABLE void close();
    /** @brief Saves as approveAndSave() does; completes once the dishes are saved, refused or cancelled. */
    QCoro::Task<void> save();

Q_SIGNALS:
    void changed();
    void answered();
    /** @brief The page is to close. */
    void closed();

private:
    QPointer<AppModel> _model{};
    BuiltApp _app{};
    MenuDraft* _draft{nullptr};
    MenuReadingSource* _reading{nullptr};
    QString _currency{};
    MenuColumns _columns{};
    bool _hasTable{false};
    bool _saving{false};
    bool _asking{false};
    bool _closed{false};
    QString _questionTitle{};
    QString _questionText{};
    Answer _answer{Answer::Cancel};
};

} // namespace harlune::ui
