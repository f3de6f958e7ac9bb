#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class QQuickItem;

namespace harlune::ui {

class AppModel;

// One box of the field dialog.
struct AskField {
    QString label{};
    bool secret = false;
    QString initial{};

    bool operator==(const AskField&) const = default;
};

// A link shown above the boxes.
struct AskLink {
    QString label{};
    QString address{};

    bool operator==(const AskLink&) const = default;
};

struct AskFieldsRequest {
    QString title{};
    QString text{};
    QList<AskField> fields{};
    std::optional<AskLink> link{};

    bool operator==(const AskFieldsRequest&) const = default;
};

// Asks for the fields in a dialog over the window of `context`: the trimmed values in field order, or none
// when the person cancelled (or no dialog could be shown). The link opens through `model`.
QCoro::Task<std::optional<QStringList>> askFields(QPointer<QQuickItem> context, QPointer<AppModel> model,
                                                  AskFieldsRequest request);

} // namespace harlune::ui
