#pragma once

#include <QString>

// Gives a user a tools folder of their own, so that the engine can replace itself
// where the packaged copy belongs to root. Each entry of `packaged` that `user`
// lacks is copied in: a symbolic link as a link to the same target, a file with its
// permissions and writable by its owner. A file the user already has is kept, so an
// engine that updated itself is never put back. A link in the user's folder is the
// package's, not the user's: it is renewed when it leads nowhere or differs from the
// package's entry (a package that replaced a link by a file, say). Failures are silent:
// the missing-tools check then names what is absent.
void fill_user_tools(const QString& packaged, const QString& user);
