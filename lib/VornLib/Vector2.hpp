#pragma once
// Two-component vector used for positions, sizes and speeds. An aggregate, because it is also a
// field type of host records: build it with braces, Vector2<int>{x, y}.
#include <cmath>
#include <type_traits>

namespace VornLib {

namespace detail {
// Integer components wrap at their width, as the game's own arithmetic does (signed overflow would be
// undefined in C++, so the sum is taken unsigned).
template <typename T>
constexpr T wrappingSum(T a, T b) {
    if constexpr (std::is_integral_v<T>) {
        using U = std::make_unsigned_t<T>;
        return static_cast<T>(static_cast<U>(static_cast<U>(a) + static_cast<U>(b)));
    } else {
        return static_cast<T>(a + b);
    }
}
template <typename T>
constexpr T wrappingDifference(T a, T b) {
    if constexpr (std::is_integral_v<T>) {
        using U = std::make_unsigned_t<T>;
        return static_cast<T>(static_cast<U>(static_cast<U>(a) - static_cast<U>(b)));
    } else {
        return static_cast<T>(a - b);
    }
}
} // namespace detail

template <typename T>
struct Vector2 {
    T x;
    T y;

    // Each component converted to U (float to integer truncates towards zero).
    template <typename U>
    Vector2<U> to() const {
        return Vector2<U>{static_cast<U>(x), static_cast<U>(y)};
    }

    // Turned by angle radians about center; with y pointing down a positive angle turns clockwise.
    Vector2<float> rotate(float angle, const Vector2<T>& center) const {
        if (angle == 0) {
            return to<float>();
        }
        float dx = static_cast<float>(x) - static_cast<float>(center.x);
        float dy = static_cast<float>(y) - static_cast<float>(center.y);
        float c = std::cos(angle);
        float s = std::sin(angle);
        return Vector2<float>{dx * c - dy * s + static_cast<float>(center.x),
                              dx * s + dy * c + static_cast<float>(center.y)};
    }

    Vector2& operator+=(const Vector2& other) requires std::is_same_v<T, float> {
        x += other.x;
        y += other.y;
        return *this;
    }

    bool operator==(const Vector2& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Vector2& other) const { return !(*this == other); }
};

// Component-wise sum; for bool the logical or.
template <typename T>
Vector2<T> operator+(const Vector2<T>& a, const Vector2<T>& b) {
    if constexpr (std::is_same_v<T, bool>) {
        return Vector2<bool>{a.x || b.x, a.y || b.y};
    } else {
        return Vector2<T>{detail::wrappingSum(a.x, b.x), detail::wrappingSum(a.y, b.y)};
    }
}

// Component-wise difference; for bool true where the two differ.
template <typename T>
Vector2<T> operator-(const Vector2<T>& a, const Vector2<T>& b) {
    if constexpr (std::is_same_v<T, bool>) {
        return Vector2<bool>{a.x != b.x, a.y != b.y};
    } else {
        return Vector2<T>{detail::wrappingDifference(a.x, b.x), detail::wrappingDifference(a.y, b.y)};
    }
}

template <typename T>
Vector2<int> operator-(const Vector2<T>& a, int n) {
    return Vector2<int>{static_cast<int>(a.x) - n, static_cast<int>(a.y) - n};
}

// Scaling: float components, double for a double vector.
template <typename T>
auto operator*(const Vector2<T>& a, float s) {
    using R = std::conditional_t<std::is_same_v<T, double>, double, float>;
    return Vector2<R>{static_cast<R>(a.x) * static_cast<R>(s), static_cast<R>(a.y) * static_cast<R>(s)};
}

inline Vector2<double> operator*(const Vector2<double>& a, double s) {
    return Vector2<double>{a.x * s, a.y * s};
}

inline Vector2<double> operator*(const Vector2<unsigned int>& a, double s) {
    return Vector2<double>{static_cast<double>(a.x) * s, static_cast<double>(a.y) * s};
}

// Integer division of each component (half sizes).
template <typename T>
Vector2<unsigned int> operator/(const Vector2<T>& a, unsigned int n) {
    return Vector2<unsigned int>{static_cast<unsigned int>(a.x) / n, static_cast<unsigned int>(a.y) / n};
}

// An int vector moved by a fractional one, truncated towards zero.
inline Vector2<int> operator+(const Vector2<int>& a, const Vector2<float>& f) {
    return Vector2<int>{static_cast<int>(static_cast<float>(a.x) + f.x),
                        static_cast<int>(static_cast<float>(a.y) + f.y)};
}

inline Vector2<int> operator+(const Vector2<int>& a, const Vector2<double>& f) {
    return Vector2<int>{static_cast<int>(a.x + f.x), static_cast<int>(a.y + f.y)};
}

} // namespace VornLib
