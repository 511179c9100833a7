#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Streams/StreamPump.h"
#include "Engine/Streams/StreamSubscription.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace pelto {

// A value read once per frame (see StreamPump for the step) and passed through filters to a
// callback. The value at the moment of subscribing is the stream's first value; after that, one per
// frame. The filters run in the order they were added, each with its own state per subscription:
//
//   EveryFrameValue<bool>(*this, [s] { return s->interactable(); })
//       .DistinctUntilChanged().Skip(1).Subscribe([this](bool v) { OnInteractable(v); });
template <class T>
class EveryFrameValue {
public:
    EveryFrameValue(Component& owner, std::function<T()> getter) : owner_(owner), getter_(std::move(getter)) {
        if (!getter_) {
            throw std::invalid_argument("EveryFrameValue needs a getter, got an empty one");
        }
    }

    // Passes a value on only when it differs from the last one that reached this filter.
    EveryFrameValue& DistinctUntilChanged() {
        filters_.push_back([] {
            return [last = std::optional<T>()](const T& v) mutable {
                if (last && *last == v) {
                    return false;
                }
                last = v;
                return true;
            };
        });
        return *this;
    }

    // Drops the first `count` values that reach this filter; a negative count drops none.
    EveryFrameValue& Skip(int count) {
        filters_.push_back([count] {
            return [left = count](const T&) mutable {
                if (left > 0) {
                    --left;
                    return false;
                }
                return true;
            };
        });
        return *this;
    }

    // Starts the stream: the current value goes through the filters at once, then one value a frame,
    // until the subscription is disposed or the owner is destroyed.
    StreamSubscription Subscribe(std::function<void(const T&)> callback) {
        if (!callback) {
            throw std::invalid_argument("EveryFrameValue::Subscribe needs a callback, got an empty one");
        }
        auto filters = std::make_shared<std::vector<std::function<bool(const T&)>>>();
        for (const auto& make : filters_) {
            filters->push_back(make());
        }
        auto sample = [getter = getter_, filters, callback = std::move(callback)] {
            T value = getter();
            for (auto& pass : *filters) {
                if (!pass(value)) {
                    return;
                }
            }
            callback(value);
        };
        // First, so a getter that throws leaves nothing subscribed.
        sample();
        Component* owner = owner_.Get();
        if (!owner || owner->IsDestroyPending()) {
            return {};
        }
        return StreamPump::Add(*owner, sample);
    }

private:
    Ref<Component> owner_;
    std::function<T()> getter_;
    std::vector<std::function<std::function<bool(const T&)>()>> filters_;
};

} // namespace pelto
