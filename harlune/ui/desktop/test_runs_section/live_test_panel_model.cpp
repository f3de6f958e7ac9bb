#include "harlune/ui/desktop/test_runs_section/live_test_panel_model.h"

#include <utility>

namespace harlune::desk {

LiveTestPanelModel::LiveTestPanelModel(QObject* parent)
    : DeskViewModel(parent)
    , _poll(
          kPollEvery, [](Json records) { return records; },
          [this](const Json& records) {
              QVariantList cards;
              for (const Json& record : records)
                  cards << liveTestCard(record);
              _cards = std::move(cards);
              emit cardsChanged();
          }) {}

} // namespace harlune::desk

#include "moc_live_test_panel_model.cpp"
