/*
 * Lets fmt print nine math types by deriving each formatter specialisation from
 * fmt::ostream_formatter, which streams the value and formats the resulting text. A specialisation
 * must be visible wherever its type is formatted, and a further type needs a stream operator as
 * well as its own entry.
 */
#pragma once

// fmt formatting for the math types, through their operator<<: fmt::format("{}", v).

#include "Engine/Math/Bounds.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Color32.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Math/Vector4.h"

#include <fmt/ostream.h>

template <>
struct fmt::formatter<pelto::Vector2> : fmt::ostream_formatter {};
template <>
struct fmt::formatter<pelto::Vector3> : fmt::ostream_formatter {};
template <>
struct fmt::formatter<pelto::Vector4> : fmt::ostream_formatter {};
template <>
struct fmt::formatter<pelto::Quaternion> : fmt::ostream_formatter {};
template <>
struct fmt::formatter<pelto::Color> : fmt::ostream_formatter {};
template <>
struct fmt::formatter<pelto::Color32> : fmt::ostream_formatter {};
template <>
struct fmt::formatter<pelto::Rect> : fmt::ostream_formatter {};
template <>
struct fmt::formatter<pelto::Bounds> : fmt::ostream_formatter {};
// The matrix's stream operator ends each row with a newline, so the formatted text does too.
template <>
struct fmt::formatter<pelto::Matrix4x4> : fmt::ostream_formatter {};
