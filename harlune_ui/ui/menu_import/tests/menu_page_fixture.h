#pragma once

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/built_app.h"
#include "harlune_model/apps/table_spec.h"
#include "harlune_ui/state/testing/stub_apps_api.h"
#include "harlune_ui/ui/menu_import/tests/menu_import_fixture.h"
#include "harlune_ui/ui/shared/photo_pick.h"
#include "platform/core/user_error.h"

#include <QCoroSignal>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace harlune::ui::testing {

// A file chooser that answers the paths a test gives, recording what it was asked; optionally held until
// the test releases it.
class PickerStub : public FilePicker {
public:
    struct Ask {
        QString group{};
        QStringList extensions{};
        bool many{false};
    };
    QStringList answer{};
    std::vector<Ask> asks{};
    QPointer<StepGate> hold{};

    QCoro::Task<QStringList> choose(QString group, QStringList extensions, bool many) override {
        asks.push_back(Ask{group, extensions, many});
        const QStringList paths = answer;
        if (hold) {
            auto waiting = qCoro(hold.data(), &StepGate::released);
            co_await std::move(waiting);
        }
        co_return paths;
    }
};

// The apps service of the menu page: the menu's record count (or a failure) and the saving, recorded.
class MenuAppsStub : public StubAppsApi {
public:
    struct Save {
        qint64 id{0};
        std::vector<Json> rows{};
        bool replace{false};
    };
    int listCount{0};
    std::optional<QString> detailsFail{};
    std::optional<QString> saveFail{};
    // The number saveMenu answers; the rows sent when unset.
    std::optional<int> stored{};
    QPointer<StepGate> holdSave{};
    std::vector<Save> saves{};
    int detailsAsked{0};

    QCoro::Task<CurrentDetails> currentDetails(qint64) override {
        ++detailsAsked;
        if (detailsFail)
            throw platform::UserError(*detailsFail);
        CurrentDetails details;
        details.listCount = listCount;
        co_return details;
    }
    QCoro::Task<int> saveMenu(qint64 id, std::vector<Json> rows, bool replace) override {
        const int sent = static_cast<int>(rows.size());
        saves.push_back(Save{id, std::move(rows), replace});
        if (holdSave) {
            auto waiting = qCoro(holdSave.data(), &StepGate::released);
            co_await std::move(waiting);
        }
        if (saveFail)
            throw platform::UserError(*saveFail);
        co_return stored.value_or(sent);
    }
};

inline FieldSpec field(std::string id, std::string type, bool managerOnly = false) {
    FieldSpec made;
    made.id = id;
    made.label = id;
    made.type = std::move(type);
    made.managerOnly = managerOnly;
    return made;
}

// An app whose layout has a public menu list of the given extra fields (none: name and price only), or no
// menu at all; its site's currency when given.
inline BuiltApp menuApp(qint64 id, bool withMenu, std::vector<FieldSpec> extra = {},
                        std::optional<std::string> currency = std::nullopt) {
    AppSpec spec;
    spec.name = "Bella";
    TableSpec menu;
    menu.id = withMenu ? "menu" : "notes";
    menu.title = withMenu ? "Menu" : "Notes";
    menu.purpose = withMenu ? "The dishes on the menu" : "Notes";
    menu.access.see = true;
    menu.fields = {field("name", "text"), field(withMenu ? "price" : "words", withMenu ? "money" : "text")};
    for (FieldSpec& more : extra)
        menu.fields.push_back(std::move(more));
    spec.tables = {menu};
    if (currency)
        spec.site.emplace_back("currency", *currency);
    BuiltApp app;
    app.row = Json{{"id", id}, {"name", "Bella"}, {"spec", spec.toJson().dump()}};
    return app;
}

// A PNG of that size written into `dir`; answers its path.
inline QString pngFile(const QDir& dir, const QString& name, int width, int height, QColor colour = Qt::red) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}

} // namespace harlune::ui::testing
