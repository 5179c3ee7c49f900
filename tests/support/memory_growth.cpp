#include "support/memory_growth.h"

#include <algorithm>
#include <cstddef>

#include <QFile>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TAVRIN_SANITIZED_HEAP 1
// Both sanitizers' allocators export it; GCC ships no header that declares it.
extern "C" std::size_t
__sanitizer_get_current_allocated_bytes(); // NOLINT(bugprone-reserved-identifier)
#endif

namespace {

// A "VmRSS:" or "VmHWM:" line of /proc/self/status, in bytes; 0 when it cannot be read.
[[maybe_unused]] qint64 status_bytes(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').front().toLongLong() * 1024;
    }
    return 0;
}

} // namespace

MemoryGrowth::MemoryGrowth() {
#ifndef TAVRIN_SANITIZED_HEAP
    // "5" resets the high-water mark to the present resident size.
    QFile clear_refs(QStringLiteral("/proc/self/clear_refs"));
    high_water_mark_ =
        clear_refs.open(QIODevice::WriteOnly) && clear_refs.write("5") == 1 && clear_refs.flush();
#endif
    start_ = reading();
    peak_ = start_;
}

qint64 MemoryGrowth::reading() const {
#ifdef TAVRIN_SANITIZED_HEAP
    return static_cast<qint64>(__sanitizer_get_current_allocated_bytes());
#else
    return status_bytes(high_water_mark_ ? "VmHWM:" : "VmRSS:");
#endif
}

void MemoryGrowth::sample() {
    peak_ = std::max(peak_, reading());
}

const char* MemoryGrowth::what() {
#ifdef TAVRIN_SANITIZED_HEAP
    return "heap bytes in use";
#else
    return "resident set";
#endif
}
