#pragma once

#include "Engine/Core/Event.h"

namespace pelto {

// Raised with the index of the page a pager has come to rest on.
class PageChangedEvent : public Event<int> {};

} // namespace pelto
