#pragma once

#include <atomic>
#include <optional>

#include <QMainWindow>
#include <QString>

#include "app/app_setup.h"
#include "app/bound_value.h"
#include "app/paths.h"
#include "app/worker_queue.h"
#include "i18n/language.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// The main window: owns every piece of the running program's state and glues
// the subsystems to the widgets. One per process.
class App final : public QMainWindow {
    Q_OBJECT

public:
    explicit App(const AppSetup& setup, QWidget* parent = nullptr);
    ~App() override;

    QString _tr(const QString& key) const;
    void _log(const QString& text);
    void _poll_queue();
    void _on_close();
    void _change_language();
    void _save_settings();

    const AppPaths paths;

    WorkerQueueHandle q;
    TextVar url_var;
    TextVar dest_var;
    FlagVar thumb_var{true};
    TextVar cookie_var{QStringLiteral("Firefox")};
    // Workers read the language while the user may change it.
    std::atomic<Language> lang{Language::en};
    TextVar status_var;
    NumberVar progress_var{0.0};
    std::optional<QString> preview_tmp;
    int analysis_serial = 0;
    QString saved_window_state = QStringLiteral("normal");
    QString saved_window_geometry = QStringLiteral("980x860");
    QString last_normal_geometry = QStringLiteral("980x860");
    QString skipped_update_version;
    QString update_later_version;
    QString update_later_date;

    // Widgets and values that the layout adds.
    QLineEdit* url_entry = nullptr;
    QPushButton* analyze_btn = nullptr;
    QLabel* preview_label = nullptr;
    TextVar title_var;
    TextVar duration_var;
    TextVar channel_var;
    QTreeWidget* format_tree = nullptr;
    TextVar lang_var;
    QPushButton* download_btn = nullptr;
    QPushButton* cancel_btn = nullptr;
    QPlainTextEdit* log = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void _apply_window_icon();
    void _build_ui();
    void _background_startup_tasks();
    void _dispatch(const WorkerMessage& message);

    void _handle_log(const WorkerMessage& message);
    void _handle_progress(const WorkerMessage& message);
    void _handle_status(const WorkerMessage& message);
    void _handle_analysis(const WorkerMessage& message);
    void _handle_analysis_error(const WorkerMessage& message);
    void _handle_thumbnail(const WorkerMessage& message);
    void _handle_thumbnail_error(const WorkerMessage& message);
    void _handle_done(const WorkerMessage& message);
    void _handle_update_info(const WorkerMessage& message);
    void _handle_update_available(const WorkerMessage& message);
};
