#pragma once

#include "brenvik_app/src/cloud/business/details/ordering.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

// The collection and delivery form (the ordering screen's, and the set-up flow's). Its six value fields are
// made once, from the first Ordering it is given; a later Ordering changes the switches and the kinds but
// never what the fields hold. Every change is reported as a new Ordering, the values trimmed and otherwise
// as typed: nothing is checked or converted.
class OrderingFormState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(OrderingFormState)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool showSwitches READ showSwitches WRITE setShowSwitches NOTIFY changed)
    Q_PROPERTY(bool built READ built NOTIFY changed)
    Q_PROPERTY(bool collection READ collection NOTIFY changed)
    Q_PROPERTY(bool delivery READ delivery NOTIFY changed)
    Q_PROPERTY(bool canDeliver READ canDeliver NOTIFY changed)
    // The value fields on show, in order: {key, label, hint, prefix, suffix, decimal, controller}.
    Q_PROPERTY(QVariantList fields READ fields NOTIFY fieldsChanged)
    // The switches' texts: collection, collectionLine, delivery, deliveryLine.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    using Handler = std::function<void(const Ordering&)>;

    explicit OrderingFormState(QObject* parent = nullptr);

    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool showSwitches() const { return _showSwitches; }
    void setShowSwitches(bool show);
    void setOrdering(const Ordering& ordering);
    void setHandler(Handler handler) { _handler = std::move(handler); }

    bool built() const { return _ordering.has_value(); }
    bool collection() const { return _ordering && _ordering->collection; }
    bool delivery() const { return _ordering && _ordering->delivery; }
    bool canDeliver() const { return _ordering && _ordering->canDeliver(); }
    QVariantList fields() const;
    QVariantMap words() const;
    // The field of a value key; null before the form is built.
    harlune::ui::TextController* field(const QString& key) const { return _fields.value(key); }

    Q_INVOKABLE void setCollection(bool on);
    Q_INVOKABLE void setDelivery(bool on);

signals:
    void changed();
    // Only when which fields show changes, so typing never rebuilds the fields.
    void fieldsChanged();
    void edited();

private:
    Ordering current() const;
    QStringList shownKeys() const;
    void report(const Ordering& ordering);

    QString _wording = QStringLiteral("en");
    bool _showSwitches = true;
    std::optional<Ordering> _ordering{};
    QMap<QString, harlune::ui::TextController*> _fields{};
    Handler _handler{};
};

} // namespace brenvik
