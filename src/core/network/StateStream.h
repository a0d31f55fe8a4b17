#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "core/network/NetValue.h"

namespace korvex {

// The items of one state message of a networked object. The owner's game writes them at every
// send period; every other game reads them back by position, in the order they were written.
class StateStream {
public:
    static StateStream ForWriting() { return StateStream(true, {}); }
    static StateStream ForReading(std::vector<NetValue> items) {
        return StateStream(false, std::move(items));
    }

    bool IsWriting() const { return writing_; }
    bool IsReading() const { return !writing_; }

    // Appends an item (writing only; ignored while reading).
    void Write(NetValue value) {
        if (writing_) items_.push_back(std::move(value));
    }

    // The next item as a T; a failure past the last item or when the item has another type
    // (the position still moves on, so a reader can skip an item it does not want).
    template <NetType T>
    Result<T> Read() {
        if (writing_) return Fail("the stream is being written");
        if (position_ >= items_.size())
            return Fail("item " + std::to_string(position_ + 1) + " is missing (the message has " +
                        std::to_string(items_.size()) + ")");
        const std::size_t at = position_++;
        Result<T> value = NetValueAs<T>(items_[at]);
        if (!value) return Fail("item " + std::to_string(at + 1) + ": " + value.error());
        return value;
    }

    std::size_t Count() const { return items_.size(); }
    std::size_t Position() const { return position_; }
    const std::vector<NetValue>& Items() const { return items_; }
    std::vector<NetValue> TakeItems() { return std::move(items_); }

private:
    StateStream(bool writing, std::vector<NetValue> items)
        : writing_(writing), items_(std::move(items)) {}

    bool writing_;
    std::vector<NetValue> items_;
    std::size_t position_ = 0;
};

}  // namespace korvex
