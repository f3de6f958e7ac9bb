#pragma once

#include "harlune_model/apps/menu_dish.h"
#include "harlune_ui/ui/shared/keyed_list_model.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace brenvik {

class BusinessMenuDraft;

// A price in hundredths as text with two decimals ("12.50"); empty for none.
QString menuPriceText(const std::optional<std::int64_t>& hundredths);

// The menu import's review as one list: a head per category (distinct trimmed categories in order, the
// empty one included) followed by that category's dish rows. It follows its draft and keeps the rows of
// dishes that stay, so a field being typed in keeps its focus while other dishes come and go. A row keeps
// the texts typed into it ("12,50" stays while the dish holds 12.50).
class SavedMenuReviewModel : public harlune::ui::KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the menu import page.")

public:
    enum Role {
        KindRole = Qt::UserRole + 1, // "head" or "dish"
        KeyRole,                     // "cat-<category>" or the dish's key
        CategoryRole,
        LabelRole, // the category, "No category" for the empty one
        CountRole, // the category's dishes, ticked or not, in the wording's digits
        NameRole,
        DescriptionRole,
        SizesRole,
        PriceRole,
        LargeRole,
        AllergensRole,
        KeepRole,
        MissingPriceRole,
        VegetarianRole,
        VeganRole,
        GlutenFreeRole,
        SpicyRole,
        HasPhotoRole,
        PhotoSourceRole, // an address the view can show; empty when the photo is none or cannot be shown
        MovesRole,       // "category" and "label" ("Move to {category}") of every other category
        SizesLineRole,   // "Sizes as printed: {sizes}" in the wording's digits; empty without sizes
    };
    Q_ENUM(Role)

    explicit SavedMenuReviewModel(QObject* parent = nullptr);

    void setDraft(BusinessMenuDraft* draft);
    void setWording(const QString& wording);
    void setOnlyPriceless(bool on);

    // The text shown in a dish row's field (NameRole … AllergensRole) from now on, whatever its dish holds.
    void keepTyped(quint64 dishKey, Role field, const QString& text);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The rows' keys in order.
    QStringList keys() const;

private:
    struct Row {
        bool head = false;
        QString key;
        QString category;
        int count = 0;
        quint64 dishKey = 0;
        harlune::MenuDish dish;
        QString photoSource;
        QStringList others;
    };
    std::vector<Row> build() const;
    void sync();
    QString label(const QString& category) const;

    QPointer<BusinessMenuDraft> _draft;
    QMetaObject::Connection _watch;
    QString _wording = QStringLiteral("en");
    bool _onlyPriceless = false;
    std::vector<Row> _rows;
    QHash<quint64, QHash<int, QString>> _typed;
};

} // namespace brenvik
