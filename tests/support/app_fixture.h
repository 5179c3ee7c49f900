#pragma once

#include <memory>

#include <QTest>

#include "app/app.h"
#include "support/scratch_app_dir.h"

// Builds App in a scratch application directory with a chosen locale.
inline std::unique_ptr<App> make_app(const ScratchAppDir& dir, const char* locale = "en_US") {
    return std::make_unique<App>(AppSetup{dir.path(), QString::fromLatin1(locale)});
}

// Runs the event loop until `predicate` holds or `ms` milliseconds pass.
template <typename Predicate> bool wait_until(Predicate predicate, int ms = 5000) {
    return QTest::qWaitFor(predicate, ms);
}
