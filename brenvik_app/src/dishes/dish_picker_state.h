#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The dish picker's state: it shows the selection its owner gives and hands every change back as a new
// selection (`picked`); the owner sets `selected` again. Only the search text is its own.
class DishPickerState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DishPickerState)
    // DishChoice.toVariant() maps, in menu order.
    Q_PROPERTY(QVariantList dishes READ dishes WRITE setDishes NOTIFY inputChanged)
    // DishPickerLabels.toVariant() of the owner.
    Q_PROPERTY(QVariantMap labels READ labels WRITE setLabels NOTIFY inputChanged)
    Q_PROPERTY(QStringList selected READ selected WRITE setSelected NOTIFY inputChanged)
    Q_PROPERTY(bool multiple READ multiple WRITE setMultiple NOTIFY inputChanged)
    Q_PROPERTY(bool categories READ categories WRITE setCategories NOTIFY inputChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY inputChanged)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY inputChanged)
    Q_PROPERTY(QString keyPrefix READ keyPrefix WRITE setKeyPrefix NOTIFY inputChanged)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY inputChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY inputChanged)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)

public:
    explicit DishPickerState(QObject* parent = nullptr);

    QVariantList dishes() const { return _dishes; }
    void setDishes(const QVariantList& dishes);
    QVariantMap labels() const { return _labels; }
    void setLabels(const QVariantMap& labels);
    QStringList selected() const { return _selected; }
    void setSelected(const QStringList& selected);
    bool multiple() const { return _multiple; }
    void setMultiple(bool multiple);
    bool categories() const { return _categories; }
    void setCategories(bool categories);
    QString title() const { return _title; }
    void setTitle(const QString& title);
    QString currency() const { return _currency; }
    void setCurrency(const QString& currency);
    QString keyPrefix() const { return _keyPrefix; }
    void setKeyPrefix(const QString& keyPrefix);
    QString wording() const { return _wording; }
    void setWording(const QString& wording);
    QString search() const { return _search; }
    void setSearch(const QString& search);
    QVariantMap view() const { return _view; }

    // Choosing (or dropping) a dish id, or a category name in category mode: emits `picked`.
    Q_INVOKABLE void choose(const QString& value, bool choosing);

signals:
    void inputChanged();
    void viewChanged();
    void picked(const QStringList& selection);

private:
    template <typename T>
    void assign(T& field, const T& value);
    void rebuild();

    QVariantList _dishes{};
    QVariantMap _labels{};
    QStringList _selected{};
    bool _multiple = true;
    bool _categories = false;
    QString _title{};
    QString _currency = QStringLiteral("£");
    QString _keyPrefix = QStringLiteral("dish");
    QString _wording = QStringLiteral("en");
    QString _search{};
    QVariantMap _view{};
};

} // namespace brenvik
