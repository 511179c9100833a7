#pragma once

#include <memory>

namespace pelto {

// The handle of a per-frame stream's subscription. Dropping the handle does not end the
// subscription (it lives as long as its owner component); Dispose does.
class StreamSubscription {
public:
    struct Token {
        bool disposed = false;
    };

    StreamSubscription() = default;
    explicit StreamSubscription(std::shared_ptr<Token> token) : token_(std::move(token)) {}

    void Dispose();
    // True once disposed, or once the owner is gone and the stream has noticed.
    bool isDisposed() const;

private:
    std::weak_ptr<Token> token_;
};

} // namespace pelto
