#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include "app/app.h"
#include "platform/folder_view.h"

void App::_install_entry_context_menu(QLineEdit* entry) {
    auto* menu = new QMenu(this);
    menu->addAction(_tr(QStringLiteral("cut")), entry, &QLineEdit::cut);
    menu->addAction(_tr(QStringLiteral("copy")), entry, &QLineEdit::copy);
    menu->addAction(_tr(QStringLiteral("paste")), entry, &QLineEdit::paste);
    menu->addSeparator();
    // QLineEdit::selectAll also puts the insertion point at the end.
    menu->addAction(_tr(QStringLiteral("select_all")), entry, &QLineEdit::selectAll);
    entry->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(entry, &QLineEdit::customContextMenuRequested, menu, [entry, menu](QPoint position) {
        entry->setFocus(Qt::PopupFocusReason);
        menu->popup(entry->mapToGlobal(position));
    });
}

void App::_paste() {
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    if (!clipboard || !clipboard->hasText() || clipboard->text().isEmpty())
        return;
    url_var.set(clipboard->text().trimmed());
}

void App::_choose_dest() {
    const QString current = dest_var.get();
    const QString start = current.isEmpty() ? QDir::homePath() : current;
    const QString chosen = QFileDialog::getExistingDirectory(this, QString(), start);
    if (chosen.isEmpty())
        return;
    dest_var.set(QDir::toNativeSeparators(chosen));
    _save_settings();
}

// An empty field names no folder: nothing is created or shown.
void App::_open_dest() {
    const QString folder = dest_var.get();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    show_folder(folder);
}
