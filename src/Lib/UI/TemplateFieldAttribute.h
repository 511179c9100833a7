#pragma once

namespace pelto {

// Marks a field that holds an object template, for a field editor. Does nothing while the game runs.
struct TemplateFieldAttribute {};

} // namespace pelto
