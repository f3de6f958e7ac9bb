#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

/** @brief A text owned by the caller and edited by an input (the kit's text controller). */
class TextController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    using QObject::QObject;
    explicit TextController(const QString& text, QObject* parent = nullptr)
        : QObject(parent)
        , _text(text) {}

    QString text() const { return _text; }
    void setText(const QString& text) {
        if (_text == text)
            return;
        _text = text;
        Q_EMIT textChanged();
    }

Q_SIGNALS:
    void textChanged();

private:
    QString _text{};
};

} // namespace harlune::ui
