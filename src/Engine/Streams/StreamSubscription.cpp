/*
 * Ends or queries a stream through a weak token; an expired token counts as disposed.
 */
#include "Engine/Streams/StreamSubscription.h"

namespace pelto {

void StreamSubscription::Dispose() {
    if (auto token = token_.lock()) {
        token->disposed = true;
    }
}

bool StreamSubscription::isDisposed() const {
    auto token = token_.lock();
    return !token || token->disposed;
}

} // namespace pelto
