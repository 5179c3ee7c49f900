// The body of the release server's answer about the latest release, and what the update check
// makes of it, manual and automatic.

#include <stdexcept>

#include "fuzz_check.h"
#include "updates/release_check.h"
#include "updates/update_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString repo = QStringLiteral("owner/repository");
    Release release;
    try {
        release = read_release_answer(fuzz_bytes(data, size), repo);
    } catch (const std::runtime_error&) {
        // The check reports this as its failure.
        return 0;
    }
    fuzz_check(!release.page.isEmpty(), "there is always a page to open");

    const std::optional<WorkerMessage> manual =
        release_outcome(release, true, UpdateChoices{}, QStringLiteral("2024-01-01"), Language::en);
    fuzz_check(manual.has_value(), "a manual check always answers");
    if (const auto* update = manual->payload_as<UpdateAvailable>()) {
        fuzz_check(update->tag == release.tag && update->page == release.page && update->manual,
                   "the notice names the release read");
        // Skipped for good, the same release keeps an automatic check quiet.
        const UpdateChoices skipped{release.tag, {}, {}};
        fuzz_check(
            !release_outcome(release, false, skipped, QStringLiteral("2024-01-01"), Language::ja),
            "a skipped release is not announced again");
    } else {
        fuzz_check(!release_outcome(release, false, UpdateChoices{}, QStringLiteral("2024-01-01"),
                                    Language::ja),
                   "an automatic check keeps quiet about no newer version");
    }
    return 0;
}
