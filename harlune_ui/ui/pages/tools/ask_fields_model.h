#pragma once

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/pages/tools/ask_fields.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

class TextController;

// The field dialog's state: one text per box starting with its initial text, the error, and the check made
// when the person presses "Connect".
class AskFieldsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by askFields")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(bool hasLink READ hasLink CONSTANT)
    Q_PROPERTY(QString linkLabel READ linkLabel CONSTANT)
    // Each box: {label, secret, controller (TextController)}.
    Q_PROPERTY(QVariantList fields READ fields CONSTANT)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QStringList values READ values NOTIFY errorChanged)
    Q_PROPERTY(QString note READ note CONSTANT)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QString connectLabel READ connectLabel CONSTANT)

public:
    AskFieldsModel(AppModel* model, AskFieldsRequest request, QObject* parent = nullptr);

    QString title() const { return _request.title; }
    QString text() const { return _request.text; }
    bool hasLink() const { return _request.link.has_value(); }
    QString linkLabel() const { return _request.link ? _request.link->label : QString(); }
    QVariantList fields() const;
    QString error() const { return _error; }
    // The trimmed texts of the last accepted submit(), in field order.
    QStringList values() const { return _values; }
    static QString note();
    static QString cancelLabel();
    static QString connectLabel();

    QList<TextController*> controllers() const { return _controllers; }

    // True when every box holds more than blanks; otherwise the error says so and the dialog stays.
    Q_INVOKABLE bool submit();
    Q_INVOKABLE void openLink();

signals:
    void errorChanged();

private:
    QPointer<AppModel> _model;
    AskFieldsRequest _request;
    QList<TextController*> _controllers;
    QString _error{};
    QStringList _values{};
};

} // namespace harlune::ui
