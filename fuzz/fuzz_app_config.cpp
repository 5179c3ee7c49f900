// app_config.json, the publisher configuration read at start, and what the app takes from it:
// the update check's repository and switch, and the support page's address.

#include "fuzz_check.h"
#include "info/support_link.h"
#include "info/web_address.h"
#include "persistence/app_config.h"
#include "persistence/counts_as_set.h"
#include "persistence/json_document.h"
#include "updates/release_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz_bytes(data, size);
    const AppConfig config = app_config_from(bytes);
    fuzz_check(config.is_object(), "the configuration is an object");
    const AppConfig defaults = default_app_config();
    for (const auto& [name, value] : defaults.items())
        fuzz_check(config.contains(name), "every default member is present");

    // Every member of a readable object replaces its default; nothing else changes. A
    // publisher's editor may have put a byte-order mark before it.
    const auto document = parse_edited_json_document(bytes);
    AppConfig expected = defaults;
    if (document && document->is_object()) {
        for (const auto& [name, value] : document->items())
            expected[name] = value;
    }
    fuzz_check(config == expected, "the file's members are laid over the defaults");
    fuzz_check(app_config_from("\xEF\xBB\xBF" + bytes) == config ||
                   bytes.startsWith("\xEF\xBB\xBF"),
               "a byte-order mark before the file changes nothing");

    const QString repo = repository_text(config);
    fuzz_check(!repo.startsWith(u'/') && !repo.endsWith(u'/'),
               "the repository has no slash at its ends");
    counts_as_set(config.at("auto_check_updates"));

    const QString support = support_address(config);
    fuzz_check(support == support.trimmed(), "the support address has no space at its ends");
    if (const std::optional<QUrl> address = web_address(support)) {
        fuzz_check(address->scheme() == u"http" || address->scheme() == u"https",
                   "only web addresses reach the browser");
        fuzz_check(!address->host().isEmpty(), "a web address has a host");
    }
    return 0;
}
