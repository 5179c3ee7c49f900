#pragma once

#include <QtGlobal>

// How much more memory the process held at its peak than when the object was made.
//
// In a plain build: the resident set, whose high-water mark the constructor resets, so every
// peak counts, also between samples. Under AddressSanitizer or ThreadSanitizer the resident
// set means little (freed blocks wait in a quarantine of hundreds of megabytes, shadow memory
// comes on top), so there the heap bytes in use are counted instead, as often as sample() is
// called.
class MemoryGrowth final {
public:
    MemoryGrowth();

    // Takes one reading; call it often while the work runs.
    void sample();
    // The first reading, in bytes.
    qint64 start_bytes() const { return start_; }
    // The largest growth seen, in bytes.
    qint64 peak_bytes() const { return peak_ - start_; }
    // What was measured, for failure messages.
    static const char* what();

private:
    qint64 reading() const;

    bool high_water_mark_ = false;
    qint64 start_ = 0;
    qint64 peak_ = 0;
};
