/*
 * Converts a secret between its clear form and the form kept in a file. The prefix alone marks an
 * encrypted form, so both directions and both platform variants must agree on it.
 */
#include "platform/secret_protection.h"

#include <QByteArray>

#ifdef _WIN32
#include "platform/windows_calls.h"
#endif

namespace {

const QString PROTECTED_PREFIX = QStringLiteral("dpapi:");

} // namespace

#ifdef _WIN32

QString protect_secret(const QString& secret) {
    // An empty secret is kept as an empty text with no prefix, and so reads back as empty.
    if (secret.isEmpty())
        return {};
    const QByteArray plain = secret.toUtf8();
    const std::optional<std::string> sealed =
        windows_protect_data(std::string(plain.constData(), std::size_t(plain.size())), true);
    // Kept out of the file rather than written in the clear when the system refuses.
    if (!sealed)
        return {};
    return PROTECTED_PREFIX + QString::fromLatin1(QByteArray::fromStdString(*sealed).toBase64());
}

std::optional<QString> unprotect_secret(const QString& kept) {
    // A text without the prefix was kept in the clear and is returned unchanged.
    if (!kept.startsWith(PROTECTED_PREFIX))
        return kept;
    const QByteArray sealed =
        QByteArray::fromBase64(kept.sliced(PROTECTED_PREFIX.size()).toLatin1());
    const std::optional<std::string> plain =
        windows_protect_data(std::string(sealed.constData(), std::size_t(sealed.size())), false);
    if (!plain)
        return std::nullopt;
    return QString::fromStdString(*plain);
}

#else

QString protect_secret(const QString& secret) {
    return secret;
}

std::optional<QString> unprotect_secret(const QString& kept) {
    // The encrypted form cannot be opened here, so the caller gets nothing instead of ciphertext
    // posing as the secret.
    if (kept.startsWith(PROTECTED_PREFIX))
        return std::nullopt;
    return kept;
}

#endif
