#pragma once

#include <mutex>
#include <optional>

#include <QString>
#include <QStringList>

// How one engine run starts.
struct EngineLaunch {
    QStringList arguments{}; // the program first
    // Leads the child's PATH: tools/ for the copy; empty for the program's own folder.
    QString path_folder{};
    bool from_copy = false; // run by an interpreter from the compiled copy
};

// The single-file engine is a Python zip application, and Python keeps no compiled modules
// for code run from a zip: every run would compile the engine afresh. So the engine also
// runs from an unpacked, compiled copy of the file, made in the background and named after
// the file's content: when "-U" or the user replaces the file, its copy no longer matches
// and a new one is made. A run that finds no finished copy runs the file itself, so nothing
// ever waits for one. Shared by the workers; any thread.
class EngineCopy final {
public:
    // `engine`: the engine file; `folder`: where its copy is kept, empty for none.
    EngineCopy(QString engine, QString folder);

    // What starts `command`, whose first element is the engine file: the interpreter that
    // compiled the copy, with the copy in the file's place, when the copy of the file as it
    // is now is finished; otherwise the command itself. Hashes the file once it has changed.
    EngineLaunch launch(const QStringList& command) const;

    // Makes the copy of the file as it is now, unless it is finished or another maker is at
    // work, and removes every other copy and every leftover. Waits for the making: worker
    // threads only. Every failure leaves the runs on the file itself.
    void prepare();

private:
    // What tells that the file has not changed since its content was hashed: replacing or
    // writing it changes its change time, which nothing sets at will.
    struct Identity {
        qint64 size = -1;
        qint64 modified_ms = 0;
        qint64 changed_ms = 0;
        bool operator==(const Identity&) const = default;
    };

    std::optional<Identity> _identity() const;
    // The name of the copy of the file as it is now, the SHA-256 of its content, hashed only
    // when the file has changed; nothing for a file that is no Python zip application.
    std::optional<QString> _key() const;
    // The interpreter of the finished copy named `key`; nothing when there is none.
    std::optional<QString> _finished_copy(const QString& key) const;
    bool _only_copy_left(const QString& key) const;
    bool _make(const QString& key) const;
    void _remove_all_but(const QString& key) const;

    const QString engine_;
    const QString folder_;
    mutable std::mutex mutex_;
    // The file's identity when its content was hashed, and that hash.
    mutable std::optional<Identity> hashed_;
    mutable QString key_;
    // A copy that could not be made is not tried again until the next start: a full disk
    // would otherwise cost a failing attempt after every run.
    QString failed_key_;
};
