#pragma once

#include "brenvik_app/src/cloud/business/website/website_page_card.h"
#include "brenvik_app/src/cloud/business/website/website_text_field.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace brenvik {

class ManagerExtrasApi;

// Which field of the website a text belongs to. Held as its parts, so that a page id with "/" in it
// cannot be read as another page's block; the control identifier is only made from them.
struct WebsiteFieldKey {
    enum class Kind { name, site, pageTitle, block };
    Kind kind = Kind::name;
    // The site field for `site`, the block's field for `block`.
    QString field{};
    QString page{};
    int block = -1;

    // "name", "site/<field>", "page/<page>/title" or "page/<page>/<block>/<field>".
    QString identifier() const;
    bool operator==(const WebsiteFieldKey&) const = default;
};

// One entry of a page's layout: an existing block by its index in the loaded list, or a new section.
struct WebsiteLayoutEntry {
    std::optional<int> from{};
    // {"type", "title", "text", ...} of a new section.
    Json section = Json::object();
    // Tells new sections apart while they move.
    int serial = 0;
};

// "Website texts and layout": the words of the business's website and the order of each page's sections,
// read from the engine with "websiteEditor" and sent back in one "saveWebsite", through the manager
// extras front for the one site. Typed texts, layouts and new pages stay across a reload until a save
// succeeds; one call at a time.
class WebsiteTextsScreenState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(WebsiteTextsScreenState)
    // The engine's app model (the remote one) the calls go through; none: they fail as not connected.
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY changed)
    // The site id.
    Q_PROPERTY(qint64 app READ app WRITE setApp NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // Where the snack bars and the new-page dialog are shown.
    Q_PROPERTY(QQuickItem* context READ context WRITE setContext NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // "Business name", then the six site fields, once there is data.
    Q_PROPERTY(QVariantList topFields READ topFields NOTIFY pagesChanged)
    // WebsitePageCard per page of the data, in its order.
    Q_PROPERTY(QVariantList pages READ pages NOTIFY pagesChanged)
    // [{index, heading, field: WebsiteTextField ("Page text")}] per new page.
    Q_PROPERTY(QVariantList newPages READ newPages NOTIFY newPagesChanged)
    // [{type, label}]: the five add-section buttons.
    Q_PROPERTY(QVariantList addButtons READ addButtons NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit WebsiteTextsScreenState(QObject* parent = nullptr);
    ~WebsiteTextsScreenState() override;

    QObject* model() const { return _model.data(); }
    void setModel(QObject* model);
    qint64 app() const { return _app; }
    void setApp(qint64 app);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QQuickItem* context() const { return _context.data(); }
    void setContext(QQuickItem* context);

    bool busy() const { return _busy; }
    bool hasData() const { return _data.has_value(); }
    QString error() const { return _error.value_or(QString()); }
    QVariantList topFields() const;
    QVariantList pages() const;
    QVariantList newPages() const;
    QVariantList addButtons() const;
    QVariantMap words() const;

    const std::optional<Json>& data() const { return _data; }
    const QStringList& hiddenSet() const { return _hidden; }
    // The controller of a field, made when its field was first built; null before.
    WebsiteTextField* field(const WebsiteFieldKey& key) const;
    // Every controller's key, in the order the fields were first built.
    std::vector<WebsiteFieldKey> fieldKeys() const;
    const std::vector<WebsiteLayoutEntry>* layout(const QString& page) const;
    // The pages added since the last successful save, as they will be sent.
    Json newPageList() const;
    // The "saveWebsite" arguments the editor holds now.
    Json saveArguments() const;

    // The screen was shown: the first load, once.
    Q_INVOKABLE void start();
    // "Try again".
    Q_INVOKABLE void reload();
    // "Save website".
    Q_INVOKABLE void save();
    // "Add page": asks for the title in a dialog above the context.
    Q_INVOKABLE void addPage();
    Q_INVOKABLE void moveSection(const QString& page, int position, int step);
    Q_INVOKABLE void removeSection(const QString& page, int position);
    Q_INVOKABLE void addSection(const QString& page, const QString& type);
    // "Remove from website".
    Q_INVOKABLE void setPageHidden(const QString& page, bool hidden);
    // "Remove new page".
    Q_INVOKABLE void removeNewPage(int index);

    QCoro::Task<void> _load();
    QCoro::Task<void> _save();
    QCoro::Task<void> _addPage();
    // What the new-page dialog closed with: a page is added for a title that is not blank.
    void addPageTitled(const std::optional<QString>& title);

signals:
    void changed();
    void pagesChanged();
    void newPagesChanged();
    // A snack bar was shown with this text (also when there was no snack bar host to show it).
    void told(const QString& text);

private:
    struct Controller {
        WebsiteFieldKey key;
        QPointer<WebsiteTextField> field;
    };
    struct NewPage {
        Json page;
        QPointer<WebsiteTextField> text;
    };

    ManagerExtrasApi& api();
    QString say(const char* name) const;
    void tell(const QString& text);
    // The answer becomes the data and its "hidden_pages" the hidden set; throws on an entry that is no
    // text, with what was filled before kept.
    void takeEditorAnswer(Json answer);
    // The same; a failure becomes the error text.
    void takeAnswerOrSayWhy(Json answer);
    // Makes every field and card of the data that is not there yet, as the screen's build does.
    void build();
    WebsiteTextField* ensureField(const WebsiteFieldKey& key, WebsiteTextField::Shape shape,
                                  const QString& text);
    std::vector<WebsiteLayoutEntry>& ensureLayout(const QString& page, int blocks);
    std::vector<WebsiteLayoutEntry>* layoutOf(const QString& page);
    void refreshCard(WebsitePageCard* card);
    WebsitePageCard* cardOf(const QString& page) const;
    void writeSection(const QString& page, int serial, const QString& field, const QString& text);
    void disposeControllers();
    void clearNewPages();
    void relabel();
    QString cardTitle(const QString& page) const;

    QPointer<QObject> _model{};
    qint64 _app = 0;
    QString _wording = QStringLiteral("en");
    QPointer<QQuickItem> _context{};
    std::unique_ptr<ManagerExtrasApi> _api{};
    bool _started = false;
    bool _busy = false;
    std::optional<Json> _data{};
    std::optional<QString> _error{};
    std::vector<Controller> _controllers{};
    std::vector<std::pair<QString, std::vector<WebsiteLayoutEntry>>> _layouts{};
    std::vector<NewPage> _newPages{};
    QStringList _hidden{};
    std::vector<QPointer<WebsitePageCard>> _cards{};
    int _nextSerial = 0;
};

} // namespace brenvik
