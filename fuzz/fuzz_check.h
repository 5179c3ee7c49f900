#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>

// A property of the code under test that must hold for every input: a violation aborts, which
// libFuzzer records as a crash together with the input that caused it.
inline void fuzz_check(bool holds, const char* property) {
    if (holds)
        return;
    std::fprintf(stderr, "property violated: %s\n", property);
    std::abort();
}

// The fuzzer's bytes, copied: the readers under test take whole files.
inline QByteArray fuzz_bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}
