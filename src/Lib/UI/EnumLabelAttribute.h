#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace pelto {

// Marks an array field whose entries stand for the values of an enum, named in value order, so a
// field editor can label each entry. Does nothing while the game runs.
struct EnumLabelAttribute {
    std::vector<std::string> EnumNames;

    EnumLabelAttribute(std::initializer_list<std::string> names) : EnumNames(names) {}
};

} // namespace pelto
