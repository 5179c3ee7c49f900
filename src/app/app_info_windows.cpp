// App's entry points of the information windows: the support link and the licences window.
#include <QDesktopServices>
#include <QMessageBox>

#include "app/app.h"
#include "app/window_icon.h"
#include "i18n/text_pair.h"
#include "info/license_text.h"
#include "info/licenses_window.h"
#include "info/support_link.h"
#include "info/web_address.h"

namespace {

constexpr TextPair SUPPORT_TITLE{"開発を支援", "Support Development"};
constexpr TextPair SUPPORT_NOT_CONFIGURED{
    "支援ページURLはまだ設定されていません。\n\n公開前に app_config.json の support_url に OFUSE / "
    "Ko-fi などのURLを設定してください。",
    "The support page URL has not been configured yet.\n\nSet support_url in app_config.json "
    "before publishing."};

} // namespace

// An address that is not an http or https URL counts as not configured: the configuration
// file must not make the button open a local file or a program.
void App::_support() {
    const Language language = lang.load();
    const std::optional<QUrl> address = web_address(support_address(app_cfg));
    if (!address) {
        QMessageBox::information(this, in_language(language, SUPPORT_TITLE),
                                 in_language(language, SUPPORT_NOT_CONFIGURED));
        return;
    }
    QDesktopServices::openUrl(*address);
}

void App::_show_licenses() {
    const Language language = lang.load();
    auto* window = new LicensesWindow(this, language, license_text(paths.LICENSES_DIR, language));
    apply_icon_file(window, paths.icon_path);
    window->show();
}
