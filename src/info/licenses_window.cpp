#include "info/licenses_window.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "i18n/text_pair.h"
#include "info/terms_text.h"

namespace {

constexpr TextPair WINDOW_TITLE{"利用上の注意・ライセンス", "Terms & Licenses"};
constexpr TextPair TERMS_TAB{"利用上の注意", "Terms of Use"};
constexpr TextPair LICENSES_TAB{"第三者ライセンス", "Third-party Licenses"};

// A read-only view that wraps at word boundaries, and inside a word too long for a line,
// so that no text runs out of sight.
QPlainTextEdit* text_view(const QString& text, const QString& name) {
    auto* view = new QPlainTextEdit;
    view->setPlainText(text);
    view->setReadOnly(true);
    view->setUndoRedoEnabled(false);
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Licence texts run to thousands of lines: the scroll bar shows where the reader is.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setAccessibleName(name);
    return view;
}

} // namespace

LicensesWindow::LicensesWindow(QWidget* owner, Language language, const QString& licenses)
    : QWidget(owner, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(in_language(language, WINDOW_TITLE));
    resize(760, 620);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    tabs = new QTabWidget;
    layout->addWidget(tabs);

    const QString terms_title = in_language(language, TERMS_TAB);
    terms_view = text_view(
        QString::fromUtf8(language == Language::ja ? TERMS_TEXT_JA : TERMS_TEXT_EN), terms_title);
    tabs->addTab(terms_view, terms_title);

    const QString licenses_title = in_language(language, LICENSES_TAB);
    licenses_view = text_view(licenses, licenses_title);
    // Licence files are laid out for a fixed-width font.
    licenses_view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    tabs->addTab(licenses_view, licenses_title);
}
