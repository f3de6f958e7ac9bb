// Feeds arbitrary bytes to the app layout readers (`AppSpec`), as JSON and as text: none may crash, hang
// or throw anything but their own record errors; a written spec must read back unchanged once it has
// been written and read, and cleaning a cleaned spec must change nothing.
#include "harlune_model/apps/agent_access.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/build_job.h"
#include "harlune_model/apps/dietary.h"
#include "harlune_model/apps/dish_options.h"
#include "harlune_model/apps/menu_reader.h"
#include "harlune_model/apps/social_link.h"
#include "platform/json/record_error.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

void readJson(const Json& value) {
    using namespace harlune;
    const AppSpec spec = AppSpec::fromJson(value);
    if (spec.cleaned() != spec)
        std::abort();
    const AppSpec once = AppSpec::fromJson(spec.toJson());
    if (AppSpec::fromJson(once.toJson()) != once)
        std::abort();
    TableSpec::fromJson(value);
    FieldSpec::fromJson(value);
    PageSpec::fromJson(value);
    Block::fromJson(value);
    CoreSpec::fromJson(value);
    Access::fromJson(value);
    DishDietary::fromJson(value).toJson();
    MenuDish::fromJson(value).toJson();
    MenuReader::dishesOf(value, {});
    AgentAccess::ids(value, "skills");
    try {
        DishOptions::parse(value);
    } catch (const platform::RecordError&) {
    }
    try {
        BuildJob job;
        job.apply(value);
        job.toState();
    } catch (const platform::RecordError&) {
    }
}

void readText(const std::string& text) {
    using namespace harlune;
    for (const std::string& key : AppSpec::siteKeys())
        if (const std::optional<std::string> value = AppSpec::cleanSiteValue(key, text))
            if (AppSpec::cleanSiteValue(key, *value) != value)
                std::abort();
    socialLink("instagram", text);
    MenuReader::price(Json(text));
    MenuReader::splitText(text, 64);
    MenuReader::sharedPrices(text);
    MenuReader::priceList(text);
    MenuReader::categoryTitle(text);
    MenuReader::nameKey(text);
    AllergyInfo::fromText(text).toJson();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 16)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<Json> value = platform::parseJson(bytes))
        readJson(*value);
    // Text as the readers get it: valid UTF-8, as the JSON library decodes strings.
    readText(QString::fromUtf8(bytes).toStdString());
    return 0;
}
