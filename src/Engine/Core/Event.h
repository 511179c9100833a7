#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace pelto {

// A scene event: listeners called in the order they were added. Listeners added or removed while the
// event is being raised take effect after that dispatch, so a listener may safely remove itself.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = int;

    ListenerId AddListener(Listener listener) {
        ListenerId id = nextId_++;
        if (dispatching_ > 0) {
            pending_.push_back({id, std::move(listener), false});
        } else {
            listeners_.push_back({id, std::move(listener), false});
        }
        return id;
    }

    void RemoveListener(ListenerId id) {
        for (auto* list : {&listeners_, &pending_}) {
            for (auto& e : *list) {
                if (e.id == id) {
                    e.removed = true;
                }
            }
        }
        Compact();
    }

    void RemoveAllListeners() {
        for (auto* list : {&listeners_, &pending_}) {
            for (auto& e : *list) {
                e.removed = true;
            }
        }
        Compact();
    }

    int ListenerCount() const {
        return static_cast<int>(std::count_if(listeners_.begin(), listeners_.end(), Live) +
                                std::count_if(pending_.begin(), pending_.end(), Live));
    }

    void Invoke(Args... args) {
        ++dispatching_;
        struct Done {
            Event* e;
            ~Done() {
                --e->dispatching_;
                e->Compact();
            }
        } done{this};
        // Index loop: listeners added meanwhile sit in pending_, so the vector does not grow here.
        for (size_t i = 0; i < listeners_.size(); ++i) {
            if (!listeners_[i].removed) {
                listeners_[i].listener(args...);
            }
        }
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
        bool removed;
    };
    static bool Live(const Entry& e) { return !e.removed; }

    void Compact() {
        if (dispatching_ > 0) {
            return;
        }
        std::erase_if(listeners_, [](const Entry& e) { return e.removed; });
        for (auto& e : pending_) {
            if (!e.removed) {
                listeners_.push_back(std::move(e));
            }
        }
        pending_.clear();
    }

    std::vector<Entry> listeners_;
    std::vector<Entry> pending_;
    int dispatching_ = 0;
    ListenerId nextId_ = 1;
};

} // namespace pelto
