#pragma once
// Two-component vector used for positions, sizes and speeds. An aggregate, because it is also a
// field type of host records: build it with braces, Vector2<int>{x, y}.
#include <cmath>
#include <type_traits>

namespace VornLib {

template <typename T>
struct Vector2 {
    T x;
    T y;
};

} // namespace VornLib
