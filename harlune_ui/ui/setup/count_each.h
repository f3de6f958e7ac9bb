#pragma once

#include "harlune_model/apps/templates/app_template.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace harlune::ui {

class TextController;

/** @brief The most items the count-each editor holds. */
inline constexpr int maxCountEach = 200;

/** @brief The digits of a count answer as a number held in 0..200; 0 without digits. */
int countFromText(const QString& text);
/** @brief One value per item from a values answer: one number for all, else by position, else `fallback`. */
std::vector<int> valuesFromText(const QString& text, int n, int fallback);
/** @brief The default value per item: the value question's answer as a whole number, else 2. */
int defaultValue(const QString& answer);
/** @brief `each` at `count` items (held in 0..200): kept by position, new ones repeat the last, else
 * `fallback`. */
std::vector<int> resized(std::vector<int> each, int count, int fallback);
/** @brief A typed count as a whole number; none when it does not read as one. */
std::optional<int> typedCount(const QString& text);

/**
 * @brief How many items of something the business has and one value per item ("How many tables" and the
 * seats at each). Reads both answers once, then owns the numbers and writes them back after every change:
 * the count in digits and the values joined by ",".
 */
class CountEachModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The setup steps make the editors.")
    Q_PROPERTY(int n READ n NOTIFY changed)
    Q_PROPERTY(QVariantList each READ eachList NOTIFY changed)
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(QString laterKey READ laterKey CONSTANT)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString howMany READ howMany CONSTANT)
    Q_PROPERTY(QString allLabel READ allLabel CONSTANT)
    Q_PROPERTY(QString tapLine READ tapLine CONSTANT)
    /** @brief {value, label, key, selected} for 2, 4, 6 and 8. */
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
    /** @brief {title, value, key} per item. */
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(bool canLower READ canLower NOTIFY changed)
    Q_PROPERTY(bool canRaise READ canRaise NOTIFY changed)
    /** @brief Seats get a seat icon, anything else a person. */
    Q_PROPERTY(QString valueIcon READ valueIcon CONSTANT)

public:
    CountEachModel(SetupQuestion question, SetupQuestion valueQuestion, TextController* countText,
                   TextController* valuesText, QObject* parent = nullptr);

    int n() const { return _n; }
    const std::vector<int>& each() const { return _each; }
    QVariantList eachList() const;
    QString key() const;
    QString laterKey() const;
    QString itemWord() const;
    QString itemsWord() const;
    QString valueWords() const;
    QString heading() const;
    QString howMany() const;
    QString allLabel() const;
    QString tapLine() const;
    QVariantList chips() const;
    QVariantList cards() const;
    bool canLower() const { return _n > 0; }
    bool canRaise() const { return _n < maxCountEach; }
    QString valueIcon() const;

    Q_INVOKABLE void setCount(int count);
    Q_INVOKABLE void setAll(int value);
    Q_INVOKABLE void setItem(int index, int value);
    /** @brief The count dialog's answer; nothing changes when it does not read as a number. */
    Q_INVOKABLE void typeCount(const QString& text);
    /** @brief "Table 3: how many seats?" for index 2. */
    Q_INVOKABLE QString pickerTitle(int index) const;

Q_SIGNALS:
    void changed();
    /** @brief After the answers were written back. */
    void edited();

private:
    void save();

    SetupQuestion _question;
    SetupQuestion _valueQuestion;
    QPointer<TextController> _countText;
    QPointer<TextController> _valuesText;
    int _n{0};
    std::vector<int> _each{};
};

/** @brief The number picked for one item of the count-each editor: 1 to 99 by one less / one more. */
class CountPick : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY changed)
    Q_PROPERTY(bool canLower READ canLower NOTIFY changed)
    Q_PROPERTY(bool canRaise READ canRaise NOTIFY changed)

public:
    using QObject::QObject;
    int value() const { return _value; }
    void setValue(int value);
    bool canLower() const { return _value >= 2; }
    bool canRaise() const { return _value <= 98; }
    Q_INVOKABLE void lower();
    Q_INVOKABLE void raise();

Q_SIGNALS:
    void changed();

private:
    int _value{1};
};

} // namespace harlune::ui
