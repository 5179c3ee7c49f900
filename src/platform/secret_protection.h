#pragma once

#include <optional>

#include <QString>

// A secret as a settings file keeps it. On Windows it is encrypted for the current user by the
// system (the data protection API) and written as "dpapi:" and the result in base64; elsewhere
// it stays as it is, and the file that holds it is made readable by its owner alone.
QString protect_secret(const QString& secret);

// The secret back from its kept form; nothing when it cannot be read here: another user's or
// another machine's encryption, or an encrypted form outside Windows.
std::optional<QString> unprotect_secret(const QString& kept);
