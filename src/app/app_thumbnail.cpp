// App's entry points of the thumbnail preview: the fetch started after an analysis, and the
// picture or the text the preview area then shows.
#include <QImageReader>
#include <QLabel>

#include "analysis/analysis_session.h"
#include "analysis/image_size.h"
#include "analysis/thumbnail_image.h"
#include "analysis/thumbnail_scale.h"
#include "app/app.h"
#include "i18n/text_pair.h"

namespace {

constexpr TextPair PREVIEW_ERROR{"プレビュー表示エラー: ", "Preview error: "};
constexpr TextPair THUMBNAIL_FAILED{"サムネイルを表示できませんでした。",
                                    "Could not display thumbnail."};

} // namespace

void App::_start_thumbnail(const nlohmann::ordered_json& document, int serial) {
    if (!analysis->start_thumbnail(document, serial, qt_proxy(network_options)))
        _show_preview_text(_tr(QStringLiteral("no_thumbnail")));
}

void App::_show_thumbnail(const QString& png_path) {
    QImageReader reader(png_path);
    // Room for the largest thumbnail the worker lets through, and no more. The limit is the
    // process's; nothing else it reads comes near it.
    QImageReader::setAllocationLimit(THUMBNAIL_ALLOCATION_LIMIT_MB);
    const QImage image = reader.read();
    if (image.isNull()) {
        _show_preview_text(in_language(lang.load(), PREVIEW_ERROR) + reader.errorString());
        return;
    }
    _show_preview_image(
        QPixmap::fromImage(subsample(image, thumbnail_scale(image.width(), image.height()))));
}

void App::_show_thumbnail_error() {
    _show_preview_text(in_language(lang.load(), THUMBNAIL_FAILED));
}

void App::_show_preview_text(const QString& text) {
    preview_photo.reset();
    preview_label->setMinimumHeight(0);
    preview_label->setText(text);
}

// The label wraps its texts, and its layout keeps the heights it computed for
// them; an explicit minimum makes room for the whole image.
void App::_show_preview_image(const QPixmap& image) {
    preview_photo = image;
    preview_label->setMinimumHeight(image.height());
    preview_label->setPixmap(image);
}
