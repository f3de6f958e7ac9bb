#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace harlune::ui {

/**
 * @brief The social media editor's state: whether the six fields show, and the warning under each.
 * The texts live in the caller's controllers (a map of network id to TextController).
 */
class SocialFieldsModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool startOpen READ startOpen WRITE setStartOpen NOTIFY openChanged)
    Q_PROPERTY(QVariantMap controllers READ controllers WRITE setControllers NOTIFY openChanged)
    /** @brief Shown when asked to start open or any text is not blank; once open it stays open. */
    Q_PROPERTY(bool open READ open NOTIFY openChanged)
    /** @brief The networks in display order: id, label, icon. */
    Q_PROPERTY(QVariantList networks READ networks CONSTANT)

public:
    using QObject::QObject;

    bool startOpen() const { return _startOpen; }
    void setStartOpen(bool startOpen);
    QVariantMap controllers() const { return _controllers; }
    void setControllers(const QVariantMap& controllers);
    bool open() const;
    QVariantList networks() const;

    void classBegin() override { _complete = false; }
    void componentComplete() override;

    /** @brief Opens the editor (the add button); it never closes again. */
    Q_INVOKABLE void openEditor();
    /** @brief The controller of a network's field. */
    Q_INVOKABLE QObject* controller(const QString& id) const;
    /** @brief The warning under a field for its text, or empty; it never blocks typing or saving. */
    Q_INVOKABLE QString warning(const QString& id, const QString& text) const;

Q_SIGNALS:
    void openChanged();

private:
    bool _startOpen{false};
    QVariantMap _controllers{};
    bool computeOpen() const;

    mutable std::optional<bool> _open{};
    // Made by QML: the inputs all arrive before the first real read.
    bool _complete{true};
};

} // namespace harlune::ui
