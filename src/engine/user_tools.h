#pragma once

#include <QString>

// Gives a user a tools folder of their own, so that the engine can replace itself
// where the packaged copy belongs to root. Each entry of `packaged` that `user`
// lacks is copied in: a symbolic link as a link to the same target, a file with its
// permissions and writable by its owner. An entry the user already has is kept, so
// an engine that updated itself is never put back; a link that leads nowhere counts
// as missing. Failures are silent: the missing-tools check then names what is absent.
void fill_user_tools(const QString& packaged, const QString& user);
