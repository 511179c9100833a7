#pragma once

#include <string>

namespace pelto {

// How the Android side reports back to the game: a message with one text argument, sent to the
// scene objects of a name; every receiver on them that knows the method gets it. Main thread only
// (the platform layer queues messages from other threads and sends them between frames).
class NativeMessages {
public:
    // The number of receivers that took the message; none logs a warning naming the object and method.
    static int Send(const std::string& objectName, const std::string& method, const std::string& argument);
};

} // namespace pelto
