#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include "VornLib/Vector2.hpp"

using VornLib::Vector2;

namespace {

// The same arithmetic table for every element type: (a, b, s) -> a + b, a - b, a * s, a / 2, a - 1.
template <typename T>
class Vector2Arithmetic : public ::testing::Test {};

using ElementTypes =
        ::testing::Types<int, unsigned int, long, unsigned long, float, double, std::int64_t, std::uint64_t>;
TYPED_TEST_SUITE(Vector2Arithmetic, ElementTypes);

TYPED_TEST(Vector2Arithmetic, ComponentWise) {
    using T = TypeParam;
    Vector2<T> a{T(7), T(12)};
    Vector2<T> b{T(3), T(5)};
    EXPECT_EQ(a + b, (Vector2<T>{T(10), T(17)}));
    EXPECT_EQ(a - b, (Vector2<T>{T(4), T(7)}));
    EXPECT_EQ(a - 2, (Vector2<int>{5, 10}));
    EXPECT_EQ(a / 2u, (Vector2<unsigned int>{3, 6}));
    auto scaled = a * 0.5f;
    using Scaled = std::conditional_t<std::is_same_v<T, double>, double, float>;
    static_assert(std::is_same_v<decltype(scaled), Vector2<Scaled>>);
    EXPECT_EQ(scaled, (Vector2<Scaled>{Scaled(3.5), Scaled(6)}));
    EXPECT_TRUE(a == (Vector2<T>{T(7), T(12)}));
    EXPECT_FALSE(a == (Vector2<T>{T(7), T(13)}));
    EXPECT_FALSE(a == (Vector2<T>{T(8), T(12)}));
    EXPECT_EQ(a.template to<int>(), (Vector2<int>{7, 12}));
    EXPECT_EQ(a.rotate(0, b), (Vector2<float>{7.0f, 12.0f}));
}

TEST(Vector2, HalfOfUnsignedRoundsDown) {
    EXPECT_EQ((Vector2<unsigned int>{3, 5} / 2u), (Vector2<unsigned int>{1, 2}));
}

TEST(Vector2, IntPlusFractionTruncatesTowardsZero) {
    EXPECT_EQ((Vector2<int>{1, 1} + Vector2<float>{0.9f, -1.5f}), (Vector2<int>{1, 0}));
    EXPECT_EQ((Vector2<int>{-1, 3} + Vector2<double>{-0.5, 0.75}), (Vector2<int>{-1, 3}));
    EXPECT_EQ((Vector2<int>{10, 10} + Vector2<double>{-10.5, 2.5}), (Vector2<int>{0, 12}));
}

TEST(Vector2, ConversionTruncates) {
    EXPECT_EQ((Vector2<float>{2.9f, -2.9f}.to<int>()), (Vector2<int>{2, -2}));
    EXPECT_EQ((Vector2<int>{-3, 4}.to<double>()), (Vector2<double>{-3.0, 4.0}));
}

TEST(Vector2, Bool) {
    Vector2<bool> a{true, false};
    Vector2<bool> b{true, true};
    EXPECT_EQ(a - b, (Vector2<bool>{false, true}));
    EXPECT_EQ(a + b, (Vector2<bool>{true, true}));
    EXPECT_EQ((Vector2<bool>{false, false} + Vector2<bool>{false, true}), (Vector2<bool>{false, true}));
    EXPECT_EQ(a * 2.0f, (Vector2<float>{2.0f, 0.0f}));
}

TEST(Vector2, FloatAccumulates) {
    Vector2<float> a{1.5f, 2.0f};
    (a += Vector2<float>{0.25f, -3.0f}) += Vector2<float>{1.0f, 1.0f};
    EXPECT_EQ(a, (Vector2<float>{2.75f, 0.0f}));
}

TEST(Vector2, DrawingHelpers) {
    EXPECT_EQ((Vector2<unsigned int>{99, 49} * 0.5), (Vector2<double>{49.5, 24.5}));
    EXPECT_EQ((Vector2<double>{1.5, 2} * 3.0), (Vector2<double>{4.5, 6}));
    EXPECT_EQ((Vector2<int>{10, 20} + Vector2<unsigned int>{99, 49} * 0.5), (Vector2<int>{59, 44}));
}

TEST(Vector2, Rotation) {
    struct Case {
        Vector2<float> point;
        float angle;
        Vector2<float> center;
        Vector2<float> expected;
    };
    const float pi = 3.14159265358979f;
    const Case cases[] = {
            {{10, 0}, pi / 2, {0, 0}, {0, 10}}, // clockwise on screen
            {{10, 0}, -pi / 2, {0, 0}, {0, -10}}, {{10, 0}, pi, {0, 0}, {-10, 0}},
            {{15, 5}, pi / 2, {5, 5}, {5, 15}}, // about another centre
            {{5, 5}, 1.0f, {5, 5}, {5, 5}},     // the centre stays
            {{3, 4}, 2 * pi, {0, 0}, {3, 4}},
    };
    for (const Case& c : cases) {
        Vector2<float> turned = c.point.rotate(c.angle, c.center);
        EXPECT_NEAR(turned.x, c.expected.x, 1e-4) << c.angle;
        EXPECT_NEAR(turned.y, c.expected.y, 1e-4) << c.angle;
    }
    // An integer vector turns about an integer centre.
    Vector2<float> turned = Vector2<int>{2, 0}.rotate(pi / 2, Vector2<int>{1, 0});
    EXPECT_NEAR(turned.x, 1.0f, 1e-5);
    EXPECT_NEAR(turned.y, 1.0f, 1e-5);
}

TEST(Vector2, ZeroAngleIsExact) {
    Vector2<float> point{123.456f, -0.001f};
    EXPECT_EQ(point.rotate(0.0f, Vector2<float>{1e9f, -1e9f}), point);
}

TEST(Vector2, StaysAnAggregateOfTwoFields) {
    static_assert(std::is_aggregate_v<Vector2<float>>);
    static_assert(std::is_trivially_copyable_v<Vector2<int>>);
    static_assert(sizeof(Vector2<float>) == 8);
    static_assert(sizeof(Vector2<std::int64_t>) == 16);
    static_assert(sizeof(Vector2<bool>) == 2);
}

} // namespace
