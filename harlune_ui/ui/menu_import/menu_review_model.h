#pragma once

#include "harlune_ui/ui/shared/keyed_list_model.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace harlune::ui {

class MenuDraft;

/**
 * @brief The rows of the menu review: a head per category (the dishes' trimmed categories in first-seen
 * order) followed by that category's dish rows, flattened into one list. It follows its draft and changes
 * only the rows that changed: an edit of one dish touches that row (and its head's count), never the whole
 * list. The texts typed into a row stay as typed ("12,50" stays, the dish holds 12.50).
 */
class MenuReviewModel : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the menu import.")
    Q_PROPERTY(bool onlyUnpriced READ onlyUnpriced WRITE setOnlyUnpriced NOTIFY filterChanged)
    /** @brief Ticked dishes without a price. */
    Q_PROPERTY(int unpriced READ unpriced NOTIFY countsChanged)
    Q_PROPERTY(QStringList categories READ categories NOTIFY countsChanged)
    /** @brief Every text the views show, by name (menu_import_words). */
    Q_PROPERTY(QVariantMap words READ words CONSTANT)

public:
    static QVariantMap words();
    enum Role {
        KindRole = Qt::UserRole + 1, // "head" or "dish"
        CategoryRole,
        CountRole,
        KeyRole, // "cat-<category>" or the dish's key
        NameRole,
        AboutRole,
        SizesRole,
        PriceRole,
        LargeRole,
        AllergensRole,
        KeepRole,
        VegetarianRole,
        VeganRole,
        GlutenFreeRole,
        SpicyRole,
        MissingPriceRole,
        HasPhotoRole,
        PhotoSourceRole, // a data address of the dish's own picture; empty for a reference or none
    };
    Q_ENUM(Role)

    explicit MenuReviewModel(QObject* parent = nullptr);

    void setDraft(MenuDraft* draft);
    MenuDraft* draft() const { return _draft; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool onlyUnpriced() const { return _onlyUnpriced; }
    void setOnlyUnpriced(bool on);
    int unpriced() const { return _unpriced; }
    QStringList categories() const { return _categories; }

    // Edits of a dish row (row = the list row).
    Q_INVOKABLE void setKeep(int row, bool keep);
    Q_INVOKABLE void setName(int row, const QString& text);
    Q_INVOKABLE void setAbout(int row, const QString& text);
    /** @brief Keeps digits, "." and "," only; answers the text as kept. The dish gets the price it reads
     * as, or none. */
    Q_INVOKABLE QString setPrice(int row, const QString& text);
    Q_INVOKABLE QString setLarge(int row, const QString& text);
    Q_INVOKABLE void setAllergens(int row, const QString& text);
    /** @brief `flag`: "V", "VG", "GF" or "🌶". */
    Q_INVOKABLE void toggleFlag(int row, const QString& flag);
    Q_INVOKABLE void setPhoto(int row, const QString& base64);
    Q_INVOKABLE void removePhoto(int row);
    /** @brief The categories a dish may move to: every category but its own. */
    Q_INVOKABLE QStringList moveTargets(int row) const;
    Q_INVOKABLE void moveTo(int row, const QString& category);
    Q_INVOKABLE void remove(int row);
    // Heads.
    Q_INVOKABLE void renameCategory(int row, const QString& name);
    Q_INVOKABLE void addDish(int row);

    /** @brief The draft's dish index of a dish row, -1 for a head. */
    int dishIndexAt(int row) const;
    /** @brief The list row of the dish with that draft index, or -1. */
    int rowOfDish(int dishIndex) const;

    /** @brief Only digits, "." and ",". */
    static QString moneyText(const QString& typed);
    /** @brief "" for none, else two decimals ("9.50"). */
    static QString priceText(std::optional<std::int64_t> hundredths);

Q_SIGNALS:
    void filterChanged();
    void countsChanged();

private:
    struct Row {
        bool head{false};
        QString category{};
        int count{0};
        int dish{-1};
        quint64 dishKey{0};
        quint64 revision{0};
        QString key{};
    };
    struct Typed {
        QString name{};
        QString about{};
        QString price{};
        QString large{};
        QString allergens{};
        QString photoSource{};
    };
    std::vector<Row> build() const;
    void sync();
    Typed& typed(int dishIndex);
    const Typed* typedOf(quint64 key) const;
    QString photoSourceOf(const std::string& photo) const;

    QPointer<MenuDraft> _draft{};
    QMetaObject::Connection _watch{};
    std::vector<Row> _rows{};
    QHash<quint64, Typed> _typed{};
    bool _onlyUnpriced{false};
    int _unpriced{0};
    QStringList _categories{};
};

} // namespace harlune::ui
