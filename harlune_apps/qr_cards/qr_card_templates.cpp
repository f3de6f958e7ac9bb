#include "harlune_apps/qr_cards/qr_card_templates.h"

#include <array>
#include <memory>

namespace harlune {
namespace {

// The catalogue first, in list order, then the AI template, which is found by id only.
const std::vector<std::unique_ptr<const QrTemplate>>& qrTemplateConstants() {
    static const std::vector<std::unique_ptr<const QrTemplate>> templates = [] {
        struct Entry {
            const char16_t* id;
            const char16_t* name;
            const char16_t* about;
        };
        static constexpr std::array<Entry, 10> entries{{
            {u"clean", u"Clean", u"White, calm and modern: your name in your website’s font."},
            {u"mono", u"Minimal", u"Black on white, a fine frame and nothing else: it goes anywhere."},
            {u"bold", u"Bold", u"Your photo or colour edge to edge, big condensed type."},
            {u"fresh", u"Fresh", u"Your colour fading top to bottom, round and friendly."},
            {u"elegant", u"Elegant dark", u"Deep charcoal, a gold frame and fine serif type."},
            {u"night", u"Late night", u"Near black with your colour glowing: for bars and late kitchens."},
            {u"bistro", u"Warm bistro",
             u"A checked tablecloth band, warm paper and your best dishes on plates."},
            {u"street", u"Street food",
             u"Loud and stamped, your food in polaroids: for burgers, wraps and late nights."},
            {u"cafe", u"Café", u"Soft colour, your photos in arched windows, round shapes."},
            {u"ai", u"Designed with AI",
             u"A background made for your restaurant, with the code on its own clean panel."},
        }};
        std::vector<std::unique_ptr<const QrTemplate>> made;
        for (const Entry& entry : entries)
            made.push_back(std::make_unique<const QrTemplate>(QString::fromUtf16(entry.id),
                                                              QString::fromUtf16(entry.name),
                                                              QString::fromUtf16(entry.about)));
        return made;
    }();
    return templates;
}

} // namespace

Json QrTemplate::toJson() const {
    return Json{{"id", platform::toStdString(id)},
                {"name", platform::toStdString(name)},
                {"about", platform::toStdString(about)}};
}

const std::vector<const QrTemplate*>& QrTemplate::catalogue() {
    static const std::vector<const QrTemplate*> listed = [] {
        std::vector<const QrTemplate*> list;
        for (const auto& entry : qrTemplateConstants())
            if (entry->id != QLatin1String("ai"))
                list.push_back(entry.get());
        return list;
    }();
    return listed;
}

const QrTemplate* QrTemplate::byId(const QString& id) {
    for (const auto& entry : qrTemplateConstants())
        if (entry->id == id)
            return entry.get();
    return nullptr;
}

} // namespace harlune
