#pragma once

#include <atomic>
#include <memory>

#include "i18n/language.h"

// The current language, shared with the workers that word texts while the user
// may change it. Copies share one value; every read yields a whole code.
class SharedLanguage final {
public:
    explicit SharedLanguage(Language initial)
        : value_(std::make_shared<std::atomic<Language>>(initial)) {}

    Language load() const { return value_->load(); }
    void store(Language language) { value_->store(language); }

    // Alike when they hold the same language now, shared or not.
    bool operator==(const SharedLanguage& other) const { return load() == other.load(); }

private:
    std::shared_ptr<std::atomic<Language>> value_;
};
