#include "engine/user_tools.h"

#include <filesystem>
#include <system_error>

#include <QFile>

namespace fs = std::filesystem;

namespace {

fs::path to_path(const QString& text) {
    return {QFile::encodeName(text).toStdString()};
}

// Lays the entry down under a name of its own first and then renames it into place,
// so that an interrupted copy never passes for a tool.
void copy_entry(const fs::directory_entry& source, const fs::path& target) {
    std::error_code error;
    fs::path partial = target;
    partial += ".partial";
    fs::remove(partial, error);
    if (source.is_symlink(error)) {
        const fs::path link_target = fs::read_symlink(source.path(), error);
        if (error)
            return;
        fs::create_symlink(link_target, partial, error);
    } else if (source.is_regular_file(error)) {
        const fs::perms permissions = fs::status(source.path(), error).permissions();
        if (!error)
            fs::copy_file(source.path(), partial, error);
        if (!error)
            fs::permissions(partial, permissions | fs::perms::owner_write, error);
    } else {
        return;
    }
    if (!error)
        fs::rename(partial, target, error);
    if (error)
        fs::remove(partial, error);
}

// A link in the user's folder came from the package, since the engine replaces itself with a
// file: it is renewed when it no longer leads somewhere or the package now ships something else.
bool needs_copy(const fs::directory_entry& source, const fs::path& target) {
    std::error_code error;
    if (!fs::exists(target, error))
        return true;
    if (!fs::is_symlink(target, error))
        return false;
    if (!source.is_symlink(error))
        return true;
    std::error_code read_error;
    return fs::read_symlink(target, error) != fs::read_symlink(source.path(), read_error);
}

} // namespace

void fill_user_tools(const QString& packaged, const QString& user) {
    const fs::path source_dir = to_path(packaged);
    const fs::path target_dir = to_path(user);
    std::error_code error;
    if (!fs::is_directory(source_dir, error))
        return;
    fs::create_directories(target_dir, error);
    if (error)
        return;
    // Stepped with error codes throughout: nothing here may throw into the window's constructor.
    for (fs::directory_iterator entry(source_dir, error);
         !error && entry != fs::directory_iterator(); entry.increment(error)) {
        const fs::path target = target_dir / entry->path().filename();
        if (needs_copy(*entry, target))
            copy_entry(*entry, target);
    }
}
