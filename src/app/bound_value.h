#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QString>

// A value shown by a widget: writing it updates the widget at once, the user's
// edits write it, and every write, even of the same value, reaches the
// observers. UI thread only.
template <typename T> class BoundValue final {
public:
    using Observer = std::function<void(const T&)>;

    explicit BoundValue(T initial = T{})
        : value_(std::move(initial)) {}
    BoundValue(const BoundValue&) = delete;
    BoundValue& operator=(const BoundValue&) = delete;

    const T& get() const { return value_; }

    void set(T value) {
        value_ = std::move(value);
        // Observers may add observers; iterate by index over a stable count.
        const std::size_t count = observers_.size();
        for (std::size_t i = 0; i < count; ++i)
            observers_[i](value_);
    }

    void observe(Observer observer) { observers_.push_back(std::move(observer)); }

    // Alike when they hold the same value, whatever observes them.
    bool operator==(const BoundValue& other) const { return value_ == other.value_; }

private:
    T value_;
    std::vector<Observer> observers_;
};

using TextVar = BoundValue<QString>;
using FlagVar = BoundValue<bool>;
using NumberVar = BoundValue<double>;
