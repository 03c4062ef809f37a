// Usertypes, conversions, overloads and checked userdata of the binding layer.
#include <gtest/gtest.h>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include "LuaTestSupport.hpp"
#include "Scripting/Lua/LuaUsertype.hpp"

using LuaTest::errorOf;
using LuaTest::globalInteger;
using LuaTest::globalString;
using Scripting::Lua::State;
using Scripting::Lua::Usertype;

namespace {

// The binding tells types apart by C++ type, not by layout: OtherPoint has the same two fields and
// must still be refused where a Point is expected. The fixture registers an `__eq` for Point, so
// two Points compare by value in scripts.
struct Point {
    int x = 0;
    int y = 0;
};

// Twin of Point in layout, registered without `__eq` and without listed constructors. It serves as
// the wrong type in the userdata checks and as the type whose separate copies compare unequal.
struct OtherPoint {
    int x = 0;
    int y = 0;
};

// The bytes are stored in the order b, g, r, a, while the script constructors take r, g, b.
// Aggregate initialisation follows the declaration, so reordering these fields would silently swap
// channels in the constructor lambdas.
struct Colour {
    std::uint8_t b, g, r, a;
};

// A record laid out like a game record: fields at fixed offsets in raw bytes.
struct Record {
    // The size is the bound for memberAt: a member of n bytes at offset o fits while o + n <= 64.
    std::uint8_t bytes[64];
};

// Has one member for each kind of conversion under test: an embedded record, an array of records,
// a narrow integer, a bool, a float and a pointer. Shapes made by scripts start from these
// defaults, so the corner begins at (0, 0).
struct Shape {
    Point corner;
    Colour colours[2];
    std::uint16_t small = 0;
    bool flag = false;
    float scale = 1;
    // Not owned by the Shape. Null reads as nil in a script, and assigning an object stores that
    // object's address.
    Point* linked = nullptr;

    // Registered as a property with a getter alone, which is what makes `area` read-only for
    // scripts.
    int area() const { return corner.x * corner.y; }
    // Shares its script name with the two-argument form, and the number of arguments picks between
    // them. Because the name is overloaded, the registration has to select each form with a
    // static_cast.
    void grow(int by) {
        corner.x += by;
        corner.y += by;
    }
    void grow(int dx, int dy) {
        corner.x += dx;
        corner.y += dy;
    }
};

// Counts live instances: script-owned copies must be destroyed exactly once.
struct Counted {
    // One count for the whole program, shared by all states. A test that uses it therefore asserts
    // 0 first and checks for 0 again after its own state has closed.
    static inline int live = 0;
    Counted() { ++live; }
    // Declaring the copy constructor also suppresses the implicit move constructor, so an object
    // built from a temporary is counted here too and stays balanced by its destructor.
    Counted(const Counted&) { ++live; }
    ~Counted() { --live; }
};

// GoogleTest builds a new fixture for each test, so globals set, metatables swapped or bindings
// broken by one test's scripts do not reach the next.
class LuaBindingTest : public testing::Test {
protected:
    // Registration has to precede any script that names a type. The test scripts also call
    // finalize, lendMetatable and dropMetatable, which standard Lua does not have, so the hooks
    // are added here as well.
    void SetUp() override {
        state.openLibraries();
        LuaTest::addTestHooks(state);
        // With constructors listed, `new` accepts just the listed argument forms. The types below
        // that list none still offer `new()` without arguments, as the scripts' Shape.new() shows.
        Usertype<Point>(state, "Point")
                .member("x", &Point::x)
                .member("y", &Point::y)
                .constructors([](int x, int y) {
                    return Point{x, y};
                })
                .metamethod("__add",
                            [](const Point& a, const Point& b) {
                                return Point{a.x + b.x, a.y + b.y};
                            })
                .metamethod("__eq", [](const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; })
                .metamethod("__mul", [](const Point& a, float s) {
                    // The conversion to int drops the fraction: 3 * 0.5 is 1.5 and gives 1.
                    return Point{int(a.x * s), int(a.y * s)};
                });
        Usertype<OtherPoint>(state, "OtherPoint").member("x", &OtherPoint::x).member("y", &OtherPoint::y);
        Usertype<Colour>(state, "Colour")
                .member("r", &Colour::r)
                .member("g", &Colour::g)
                .member("b", &Colour::b)
                .member("a", &Colour::a)
                .constructors(
                        [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
                            // Without a fourth argument alpha becomes 255. The two constructors
                            // differ in argument count alone, so Colour.new(1) matches neither.
                            return Colour{b, g, r, 255};
                        },
                        [](std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
                            return Colour{b, g, r, a};
                        });
        // The ranges overlap on purpose: `word` and `sameWord` are both bytes 2 to 3, and `wide`
        // is bytes 2 to 5. Offsets 2 for a four-byte integer and 9 for a float are not multiples
        // of the member's size, so unaligned access is exercised too.
        Usertype<Record>(state, "Record")
                .memberAt<std::uint16_t>("word", 2)
                .memberAt<std::uint16_t>("sameWord", 2)
                .memberAt<std::int32_t>("wide", 2)
                .memberAt<std::int8_t>("signedByte", 7)
                .memberAt<float>("real", 9)
                .memberAt<std::uint8_t[4]>("levels", 16)
                .memberAt<Point>("point", 24)
                .memberAt<bool>("yes", 40);
        // `width` has a getter and a setter and can be assigned, while `area` has no setter.
        // `describe` and the property lambdas take the object as their first parameter. The
        // `__index` given here answers integer keys, as in s[2], and named members keep working
        // beside it.
        Usertype<Shape>(state, "Shape")
                .member("corner", &Shape::corner)
                .member("colours", &Shape::colours)
                .member("small", &Shape::small)
                .member("flag", &Shape::flag)
                .member("scale", &Shape::scale)
                .member("linked", &Shape::linked)
                .property("area", &Shape::area)
                .property(
                        "width", [](const Shape& s) { return s.corner.x; }, [](Shape& s, int w) { s.corner.x = w; })
                .method("grow", static_cast<void (Shape::*)(int)>(&Shape::grow),
                        static_cast<void (Shape::*)(int, int)>(&Shape::grow))
                .method("describe",
                        [](const Shape& s, std::optional<std::string> prefix) {
                            // A call without the argument yields an empty optional, so
                            // s:describe() starts with "shape" and s:describe("box") with "box".
                            return prefix.value_or("shape") + " " + std::to_string(s.corner.x);
                        })
                .metamethod("__len", [](const Shape& s) { return s.corner.x; })
                .metamethod("__index", [](const Shape& s, int i) { return i == 1 ? s.corner.x : s.corner.y; });
        Usertype<Counted>(state, "Counted");
    }

    // Converts to lua_State*, so the tests hand it directly to the C API. Whatever such a call
    // pushes, the test must pop, because several tests check that the stack is empty.
    State state;
};

} // namespace

// Integers keep their low bits: 65537 - 65536 is 1 and -1 becomes 65535 in 16 bits; 300 - 256 is
// 44 and -1 becomes 255 in 8 bits. 2.9 loses its fraction and gives 2. Results go into globals
// because the script's locals end with its chunk.
TEST_F(LuaBindingTest, IntegerMembersKeepTheirWidthAndWrap) {
    state.runString(R"(
        local s = Shape.new()
        s.small = 65537        small1 = s.small
        s.small = -1           small2 = s.small
        local c = Colour.new(300, -1, 2.9)
        r, g, b, a = c.r, c.g, c.b, c.a
        s.flag = true          flag = tostring(s.flag)
        s.scale = 0.1          scale = s.scale)");
    EXPECT_EQ(globalInteger(state, "small1"), 1);
    EXPECT_EQ(globalInteger(state, "small2"), 65535);
    EXPECT_EQ(globalInteger(state, "r"), 44);
    EXPECT_EQ(globalInteger(state, "g"), 255);
    EXPECT_EQ(globalInteger(state, "b"), 2);
    EXPECT_EQ(globalInteger(state, "a"), 255);
    EXPECT_EQ(globalString(state, "flag"), "true");
    lua_getglobal(state, "scale");
    // The member is a float, so 0.1 comes back as the double nearest to nothing finer than 0.1f.
    // Comparing with the double literal 0.1 would fail; comparing with the widened float is exact.
    EXPECT_EQ(lua_tonumber(state, -1), static_cast<double>(0.1f));
    lua_pop(state, 1);
}

// The script's assignments show up in the local `record`, so setGlobal hands over a reference to
// it and not a copy. The record must therefore outlive each script that uses the global.
TEST_F(LuaBindingTest, OffsetMembersReadAndWriteTheRecordInPlace) {
    Record record{};
    state.setGlobal("record", record);
    state.runString(R"(
        record.word = 0x1234
        same = record.sameWord
        record.signedByte = 200
        record.real = 2.5
        record.point.x = 9
        local levels = record.levels
        count = #levels
        record.yes = true)");
    EXPECT_EQ(globalInteger(state, "same"), 0x1234);
    EXPECT_EQ(globalInteger(state, "count"), 4);
    std::uint16_t word;
    // memcpy reads the bytes without needing an aligned address or breaking the aliasing rules;
    // the float at offset 9 below needs this most.
    std::memcpy(&word, record.bytes + 2, 2);
    EXPECT_EQ(word, 0x1234);
    // 200 does not fit a signed byte and wraps: 200 - 256 is -56.
    EXPECT_EQ(static_cast<std::int8_t>(record.bytes[7]), -56);
    float real;
    std::memcpy(&real, record.bytes + 9, 4);
    EXPECT_EQ(real, 2.5f);
    int x;
    std::memcpy(&x, record.bytes + 24, 4);
    EXPECT_EQ(x, 9);
    EXPECT_EQ(record.bytes[40], 1);

    // The game changes the record: the script sees it at once, through overlapping names too.
    record.bytes[16 + 2] = 77;
    record.bytes[2] = 0xFF;
    record.bytes[3] = 0xFF;
    record.bytes[4] = 0xFF;
    record.bytes[5] = 0xFF;
    // Lua counts from 1, so levels[3] is the byte at 16 + 2, set to 77 above. Bytes 2 to 5 are now
    // all 0xFF: as a signed 32-bit integer that is -1, and the first two alone read as 65535.
    state.runString("level3 = record.levels[3] wide = record.wide word = record.word");
    EXPECT_EQ(globalInteger(state, "level3"), 77);
    EXPECT_EQ(globalInteger(state, "wide"), -1);
    EXPECT_EQ(globalInteger(state, "word"), 65535);
    // Assigning a table to the array member as a whole is refused as read-only, with no attempt to
    // convert the table.
    EXPECT_NE(errorOf(state, "record.levels = {}").find("read-only"), std::string::npos);
}

TEST_F(LuaBindingTest, OffsetMembersMustLieInsideTheRecord) {
    // Four bytes at offset 61 would end at 65, one past the 64 of the record; 60 is the last
    // offset that fits. The error comes at registration, before any script could reach the member.
    EXPECT_THROW(Usertype<Record>(state, "Bad").memberAt<std::uint32_t>("end", 61), Scripting::Lua::Error);
}

// `corner` and `colour` point into the Shape's own storage, so they must hold it after `s` is
// gone. Two collections are run because Lua calls the finalizer of an unreachable object in one
// cycle and frees its memory in a later one.
TEST_F(LuaBindingTest, EmbeddedRecordsAreReferencesThatKeepTheirOwnerAlive) {
    state.runString(R"(
        local s = Shape.new()
        corner = s.corner
        colour = s.colours[2]
        s = nil
        collectgarbage() collectgarbage()
        corner.x = 5
        colour.r = 6
        x, r = corner.x, colour.r
        local t = Shape.new()
        t.corner = Point.new(3, 4)
        copied = t.corner.y
        local p = Point.new(1, 1)
        t.corner = p
        p.x = 100
        independent = t.corner.x)");
    EXPECT_EQ(globalInteger(state, "x"), 5);
    EXPECT_EQ(globalInteger(state, "r"), 6);
    EXPECT_EQ(globalInteger(state, "copied"), 4);
    // Assigning a record member copies the value: `p.x = 100` comes after the assignment and
    // leaves t.corner.x at 1.
    EXPECT_EQ(globalInteger(state, "independent"), 1);
}

// Assignment stores the address of `target` itself, and the write through `shape.linked` then
// changes that object. Both locals are passed by reference and must outlive the script.
TEST_F(LuaBindingTest, PointerMembersReferToTheObjectPointedAt) {
    Point target{1, 2};
    Shape shape;
    state.setGlobal("shape", shape);
    state.setGlobal("target", target);
    state.runString("empty = tostring(shape.linked) shape.linked = target shape.linked.y = 20");
    EXPECT_EQ(globalString(state, "empty"), "nil");
    EXPECT_EQ(shape.linked, &target);
    EXPECT_EQ(target.y, 20);
}

// Without an `__eq` of its own, a type compares by the object referred to, even when each read of
// a member yields a separate reference. `target` and `other` hold equal values, yet only the row
// about Point's own `__eq` relies on that.
TEST_F(LuaBindingTest, TwoReferencesToOneObjectCompareEqual) {
    Point target{1, 2};
    Point other{1, 2};
    Shape shape;
    shape.linked = &target;
    state.setGlobal("shape", shape);
    state.setGlobal("target", target);
    state.setGlobal("other", other);
    const struct {
        const char* code;
        bool expected;
        const char* why;
    } rows[] = {
            {"return shape.linked == target", true, "a pointer member and a global reference, one object"},
            {"return shape.linked == shape.linked", true, "two reads of one member"},
            {"return shape.corner == shape.corner", true, "a record inside an object"},
            {"return Shape.new() ~= Shape.new()", true, "two copies are two objects"},
            {"local s = Shape.new() return s == s", true, "a value is itself"},
            {"local s = Shape.new() return s.corner == s.corner", true, "and so is a record inside a copy"},
            {"return Shape.new().colours[1] == Shape.new().colours[1]", false, "records inside two copies"},
            {"local s = Shape.new() return s.colours[1] == s.colours[2]", false, "two records of one copy"},
            {"return Point.new(1, 2) == other", true, "a type's own __eq compares values"},
            {"return OtherPoint.new() == OtherPoint.new()", false, "two copies of a type without one"},
    };
    for (const auto& row : rows) {
        // The row's code becomes the body of a function that is called at once, so it may declare
        // locals and use return. tostring turns the boolean into text that can be read back as a
        // global.
        state.runString(std::string("result = tostring((function() ") + row.code + " end)())");
        EXPECT_EQ(globalString(state, "result"), row.expected ? "true" : "false") << row.why << ": " << row.code;
    }
}

// The corner starts at (0, 0). Width 3 and y 4 give area 12, grow(1) makes (4, 5), and grow(10,
// 20) makes (14, 25), hence 14 * 1000 + 25 = 14025. `#s` is x, 14, and s[2] is y, 25.
TEST_F(LuaBindingTest, PropertiesMethodsAndOverloads) {
    state.runString(R"(
        local s = Shape.new()
        s.width = 3
        s.corner.y = 4
        area = s.area
        s:grow(1)
        s:grow(10, 20)
        grown = s.corner.x * 1000 + s.corner.y
        text = s:describe() .. "/" .. s:describe("box")
        length = #s
        indexed = s[2])");
    EXPECT_EQ(globalInteger(state, "area"), 12);
    EXPECT_EQ(globalInteger(state, "grown"), 14025);
    EXPECT_EQ(globalString(state, "text"), "shape 14/box 14");
    EXPECT_EQ(globalInteger(state, "length"), 14);
    EXPECT_EQ(globalInteger(state, "indexed"), 25);

    // In the messages the object counts as argument 1, so an assigned value is argument 2. 1.5 is
    // accepted for `small` because a fraction is dropped, whereas 1e300 is beyond the range of a
    // Lua integer and is refused.
    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
            {"Shape.new().area = 1", "member 'area' of Shape is read-only"},
            {"Shape.new().nothing = 1", "Shape has no member 'nothing'"},
            {"Shape.new():grow('a')", "no overload of 'grow' matches the arguments"},
            {"Shape.new():grow(1, 2, 3)", "no overload of 'grow' matches the arguments"},
            {"Colour.new(1)", "no overload of 'new' matches the arguments"},
            {"Shape.new().width = 'wide'", "bad argument #2 to 'width' (number expected, got string)"},
            {"Shape.new().flag = 1", "bad argument #2 to 'flag' (boolean expected, got number)"},
            {"Shape.new().small = 1.5", ""},
            {"Shape.new().small = 1e300", "number has no integer representation"},
    };
    for (const Case& c : cases) {
        std::string error = errorOf(state, c.code);
        // A row whose expected text is empty must run without an error. That needs an exact
        // comparison, since find would locate an empty text in any message.
        if (*c.error == '\0') {
            EXPECT_EQ(error, "") << c.code;
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.code << ": " << error;
        }
    }
}

// The sum is (1 + 3, 2 + 4) = (4, 6), which equals the first Point compared and differs from the
// second in y. The result of `+` is a full Point again, with the metatable of its type.
TEST_F(LuaBindingTest, MetaFunctionsAreTheOperators) {
    state.runString(R"(
        local sum = Point.new(1, 2) + Point.new(3, 4)
        sumType = getmetatable(sum).__name
        sx, sy = sum.x, sum.y
        equal = tostring(sum == Point.new(4, 6)) .. tostring(sum == Point.new(4, 7))
        local scaled = Point.new(3, 4) * 0.5
        scaledX = scaled.x
        text = tostring(Point.new(0, 0)):match("^Point: ") ~= nil)");
    EXPECT_EQ(globalString(state, "sumType"), "Point");
    EXPECT_EQ(globalInteger(state, "sx"), 4);
    EXPECT_EQ(globalInteger(state, "sy"), 6);
    EXPECT_EQ(globalString(state, "equal"), "truefalse");
    EXPECT_EQ(globalInteger(state, "scaledX"), 1);
}

// The rows share one state, so a row that damages something affects those after it.
// debug.getupvalue returns a name and a value; select(2, ...) picks the value, here the binding
// that belongs to Point.new.
TEST_F(LuaBindingTest, UserdataTypesAreChecked) {
    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
            {"local p = Point.new(1, 1) + OtherPoint.new()",
             "bad argument #2 to '__add' (Point expected, got OtherPoint)"},
            {"Shape.new().corner = OtherPoint.new()", "bad argument #2 to 'corner' (Point expected, got OtherPoint)"},
            {"Shape.new().corner = {x = 1}", "(Point expected, got table)"},
            {"Shape.describe(Point.new(1, 1))", "(Shape expected, got Point)"},
            {"Shape.describe(nil)", "(Shape expected, got nil)"},
            // A metatable swapped (as only C code can) does not change the type.
            {"local p = OtherPoint.new() lendMetatable(p, Shape.new()) p:describe()",
             "(Shape expected, got OtherPoint)"},
            // An object destroyed by hand cannot be used, nor can records inside it.
            {"local s = Shape.new() local c = s.corner finalize(s) c.x = 1", "use of a destroyed Point"},
            {"local s = Shape.new() finalize(s) s:describe()", "use of a destroyed Shape"},
            // A function's binding swapped for another's is refused too (last: it breaks describe).
            {"debug.setupvalue(Shape.describe, 1, select(2, debug.getupvalue(Point.new, 1))) "
             "Shape.describe(Shape.new())",
             "corrupted function binding"},
    };
    for (const Case& c : cases) {
        std::string error = errorOf(state, c.code);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.code << ": " << error;
    }
}

TEST_F(LuaBindingTest, ScriptOwnedObjectsAreDestroyedOnce) {
    // The count is shared by all tests, so anything left over would shift the numbers below.
    ASSERT_EQ(Counted::live, 0);
    {
        // A state of its own, in an inner scope, lets the test watch what closing the state
        // destroys. The fixture's registrations belong to the fixture's state, so the type is
        // registered again.
        State local;
        local.openLibraries();
        LuaTest::addTestHooks(local);
        Usertype<Counted>(local, "Counted");
        local.runString(R"(
            kept = Counted.new()
            local dropped = Counted.new()
            local destroyed = Counted.new()
            finalize(destroyed))");
        // Three objects were made and one was finalized by hand, which leaves 2. The collection
        // then takes `dropped`, leaving `kept`. If the collector destroyed the finalized object a
        // second time, the count would be one too low.
        EXPECT_EQ(Counted::live, 2);
        local.runString("collectgarbage() collectgarbage()");
        EXPECT_EQ(Counted::live, 1);
    }
    EXPECT_EQ(Counted::live, 0);
}

// The type is local to the test and never registered, so setGlobal throws instead of setting
// something unusable. The stack check shows that the failure leaves nothing behind.
TEST_F(LuaBindingTest, ValuesOfUnregisteredTypesAreRefused) {
    struct Unknown {};
    EXPECT_THROW(state.setGlobal("u", Unknown{}), Scripting::Lua::Error);
    EXPECT_EQ(lua_gettop(state), 0);
}

// A script can change a record's user value, which normally keeps the owner alive. Once that link
// is cut and `s` is nil, the two collections destroy the owner, and the record must report this
// instead of touching freed memory.
TEST_F(LuaBindingTest, LivenessIsNotTakenFromWhatScriptsCanChange) {
    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
            // The owner collected once the record's user value no longer holds it.
            {"local s = Shape.new() local c = s.corner debug.setuservalue(c, Shape.new()) s = nil "
             "collectgarbage() collectgarbage() c.x = 1",
             "use of a destroyed Point"},
            {"local s = Shape.new() local c = s.corner debug.setuservalue(c, nil) s = nil "
             "collectgarbage() collectgarbage() return c.x",
             "use of a destroyed Point"},
            // A record of a record follows the outermost owner.
            {"local s = Record.new() local p = s.point finalize(s) return p.x", "use of a destroyed Point"},
    };
    for (const Case& c : cases) {
        std::string error = errorOf(state, c.code);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.code << ": " << error;
    }
}

// An object that has lost its metatable has no finalizer for the collector to call. Its storage
// must then stay valid until the state closes: `corner` still works after the collections, and the
// Counted stays at 1 until the inner scope ends.
TEST_F(LuaBindingTest, AnObjectWhoseFinalizerWasDroppedLivesUntilTheStateCloses) {
    ASSERT_EQ(Counted::live, 0);
    {
        State local;
        local.openLibraries();
        LuaTest::addTestHooks(local);
        Usertype<Counted>(local, "Counted");
        Usertype<Point>(local, "Point").member("x", &Point::x);
        Usertype<Shape>(local, "Shape").member("corner", &Shape::corner);
        // Without its metatable the owner goes without finalizer; the record must not dangle.
        local.runString(R"(
            local s = Shape.new() corner = s.corner
            dropMetatable(s) debug.setuservalue(corner, nil) s = nil
            local c = Counted.new() dropMetatable(c) c = nil
            collectgarbage() collectgarbage()
            corner.x = 9 x = corner.x)");
        EXPECT_EQ(globalInteger(local, "x"), 9);
        EXPECT_EQ(Counted::live, 1);
    }
    EXPECT_EQ(Counted::live, 0);
}

// Each pass leaves an object that the collector cannot destroy, so the loop ends only when the
// limit of 1 << 20 = 1,048,576 bytes is reached. Closing the state must still destroy all of them.
TEST_F(LuaBindingTest, ObjectsPiledUpWithoutFinalizersRunIntoTheMemoryLimit) {
    Scripting::Lua::Limits limits;
    limits.memoryBytes = 1 << 20;
    {
        State local(limits);
        local.openLibraries();
        LuaTest::addTestHooks(local);
        Usertype<Counted>(local, "Counted");
        std::string error = errorOf(local, "while true do dropMetatable(Counted.new()) end");
        EXPECT_NE(error.find(Scripting::Lua::outOfMemoryText), std::string::npos) << error;
        // Script memory and the bytes kept for handles count against the same limit, so their sum
        // is what must stay within it.
        EXPECT_LE(local.sandbox().used + local.sandbox().handles.bytes(), limits.memoryBytes);
    }
    EXPECT_EQ(Counted::live, 0);
}

TEST_F(LuaBindingTest, ABindingDestroyedByHandDuringItsOwnCallFinishesFirst) {
    // Static, so the bound lambda can assign it without a capture; cleared because it would keep
    // its text if the test were repeated in one process.
    static std::string seen;
    seen.clear();
    // The captured string lives in the holder that the script finalizes in the middle of the call.
    // Reading it afterwards shows that destruction waits until the running call has returned.
    state.setGlobalFunction("callBack", [label = std::string("the binding's own data")](lua_State* L) {
        // stack: -> callback (or its error)
        lua_getglobal(L, "callback");
        // A protected call, so an error in the callback cannot jump past the assignment to `seen`.
        // On failure exactly one message is on the stack; on success, with no results asked for,
        // there is nothing to pop.
        if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
            lua_pop(L, 1);
        }
        seen = label; // read from the holder after the script tried to free it
    });
    std::string error = errorOf(state, R"(
        function callback()
            local _, holder = debug.getupvalue(callBack, 1)
            finalize(holder)
        end
        callBack()
        callBack())");
    // The first call ran to its end with its data intact. The holder is destroyed after that, so
    // the second call is the one refused.
    EXPECT_EQ(seen, "the binding's own data");
    EXPECT_NE(error.find("corrupted function binding"), std::string::npos) << error;
}

namespace {

// A record of the game's that the game frees behind the script's back.
struct GameThing {
    // Embedded, so a script reference to it is valid just as long as the GameThing around it.
    Point where;
    int hp = 0;
};
// At namespace scope so that the captureless liveness predicate can read it. The test flips this
// flag and never really frees the object, which lets it inspect the fields afterwards.
bool gameThingAlive = true;

} // namespace

TEST_F(LuaBindingTest, ReferencesIntoGameObjectsFailOnceTheGameFreedThem) {
    // noConstructor leaves GameThing.new nil, so scripts can use just the objects they are given.
    // `hp` and `shownHp` name the same int, one writable and one read-only: writing 5 to the first
    // reads as 5 through the second.
    Usertype<GameThing>(state, "GameThing", Scripting::Lua::noConstructor)
            .aliveWhile([](const void*) { return gameThingAlive; })
            .member("where", &GameThing::where)
            .member("hp", &GameThing::hp)
            .readOnlyAt<int>("shownHp", offsetof(GameThing, hp));
    GameThing thing;
    gameThingAlive = true;
    state.setGlobal("thing", thing);
    state.runString(
            "where = thing.where thing.hp = 5 where.x = 7 shown = thing.shownHp made = tostring(GameThing.new)");
    EXPECT_EQ(thing.hp, 5);
    EXPECT_EQ(thing.where.x, 7);
    EXPECT_EQ(globalInteger(state, "shown"), 5);
    EXPECT_EQ(globalString(state, "made"), "nil") << "scripts cannot make one";
    EXPECT_NE(errorOf(state, "thing.shownHp = 1").find("read-only"), std::string::npos);

    // `where` was fetched while the object was alive. The rows show that reads, writes and
    // operators through it are refused as well, not just those on `thing` itself.
    gameThingAlive = false;
    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
            {"thing.hp = 1", "use of a destroyed GameThing"},
            {"local hp = thing.hp", "use of a destroyed GameThing"},
            {"local w = thing.where", "use of a destroyed GameThing"},
            {"where.x = 1", "use of a destroyed Point"},
            {"local x = where.x", "use of a destroyed Point"},
            {"local p = where + where", "use of a destroyed Point"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(errorOf(state, c.code).find(c.error), std::string::npos) << c.code << ": " << errorOf(state, c.code);
    }
    EXPECT_EQ(thing.hp, 5) << "nothing written after the game freed it";
    EXPECT_EQ(thing.where.x, 7);
    // The same script references work again, so liveness is asked at each use and a refusal is not
    // remembered. This also restores the shared flag for later tests.
    gameThingAlive = true;
    EXPECT_EQ(errorOf(state, "thing.hp = 6"), "");
    EXPECT_EQ(thing.hp, 6);
}
