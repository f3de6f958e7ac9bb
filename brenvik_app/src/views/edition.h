#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

class Edition;

/** @brief Where a view finds the edition it runs in: `Edition.edition: anEdition` on an ancestor. */
class EditionAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    /** @brief Set on the item where the host places the edition; read anywhere below it. */
    Q_PROPERTY(brenvik::Edition* edition READ edition WRITE setEdition NOTIFY editionChanged)

public:
    explicit EditionAttached(QObject* owner);

    /** @brief The edition set here or on the nearest item above; null in the plain application. */
    Edition* edition() const;
    void setEdition(Edition* edition);
    /** @brief Whether an edition (or a deliberate none) was set on this very item. */
    bool placed() const { return _placed; }

signals:
    void editionChanged();

private:
    QObject* _owner{nullptr};
    QPointer<Edition> _edition{};
    bool _placed{false};
};

/** @brief A packaging of the application under its own name (the business edition for now). */
class Edition : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Editions come from the host")
    QML_ATTACHED(brenvik::EditionAttached)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)

public:
    Edition(QString id, QString name, QObject* parent = nullptr);

    QString id() const { return _editionId; }
    QString name() const { return _name; }

    /** @brief The process-wide business edition: id "business", name "Brenvik Business". */
    static Edition* business();

    static EditionAttached* qmlAttachedProperties(QObject* owner) { return new EditionAttached(owner); }

private:
    QString _editionId{};
    QString _name{};
};

/** @brief The edition the nearest ancestor of item placed, or null. */
Edition* editionAbove(QObject* item);

} // namespace brenvik
