/*
 * Runs the "Try a question" search and words the note about meaning search. search() starts
 * _search() through the base class's run(), which awaits the engine, turns the hits into label and
 * text pairs and announces them with one signal. A failed search throws before the results are
 * touched, so the earlier ones stay and the owner gets a toast.
 */
#include "harlune_ui/ui/pages/knowledge/knowledge_page_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/knowledge_api.h"
#include "harlune_ui/ui/pages/knowledge/knowledge_logic.h"
#include "harlune_ui/ui/shared/shown_text.h"

namespace harlune::ui {

KnowledgePageModel::KnowledgePageModel(QObject* parent)
    : KnowledgeViewModel(parent)
    , _question(std::make_unique<TextController>()) {}

KnowledgePageModel::~KnowledgePageModel() = default;

// Read again on each changed(), so the note comes and goes with the engine's error.
QString KnowledgePageModel::embedNote() const {
    if (!model())
        return {};
    const std::optional<QString> error = model()->knowledge().embedError();
    if (!error)
        return {};
    return QStringLiteral("Meaning search is unavailable (") + shownText(*error) +
           QStringLiteral("). Word search still works. Start Ollama to enable it.");
}

QVariantMap KnowledgePageModel::words() {
    return {{QStringLiteral("title"), QStringLiteral("Knowledge")},
            {QStringLiteral("subtitle"),
             QStringLiteral("Documents Duz uses to answer. Indexed on this computer and "
                            "kept up to date when files change.")},
            {QStringLiteral("addFolder"), QStringLiteral("Add folder")},
            {QStringLiteral("addFiles"), QStringLiteral("Add files")},
            {QStringLiteral("tryQuestion"), QStringLiteral("Try a question")},
            {QStringLiteral("questionHint"), QStringLiteral("e.g. Do you have gluten-free options?")},
            {QStringLiteral("search"), QStringLiteral("Search")}};
}

void KnowledgePageModel::search() {
    run(_search());
}

QCoro::Task<void> KnowledgePageModel::_search() {
    QPointer<KnowledgePageModel> self(this);
    QPointer<AppModel> app = model();
    if (!app)
        co_return;
    // Numbers tell overlapping searches apart: if search 2 answers before search 1, search 1 later
    // finds 1 != 2 and drops its hits.
    const quint64 number = ++_searchNumber;
    auto searching = app->knowledge().search(_question->text());
    const KnowledgeSearchResult result = co_await std::move(searching);
    // `self` must be tested first, since _searchNumber belongs to an object that may have been
    // destroyed during the wait.
    if (!self || number != _searchNumber)
        co_return;
    QVariantList hits;
    for (const KnowledgeHit& hit : result.hits) {
        hits.append(QVariantMap{{QStringLiteral("label"), shownText(hitLabel(hit))},
                                {QStringLiteral("text"), passagePreview(hit.text)}});
    }
    _hits = std::move(hits);
    _resultsLine = QStringLiteral("%1 passages in %2 ms").arg(result.hits.size()).arg(result.ms);
    _searched = true;
    // Sent after all three members are set, because their properties share this signal and
    // bindings read them at once.
    emit resultsChanged();
}

} // namespace harlune::ui

#include "moc_knowledge_page_model.cpp"
