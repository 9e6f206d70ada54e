/*
 * Checks how the growable array manages its storage: growth, insertion, relocation of elements and
 * release. An element type that counts its live instances exposes a missed or doubled destructor
 * call, and reference-counted strings show that copies made while growing are given back.
 */
#include "framework/vesk/GrowArray.h"
#include "framework/vesk/RefString.h"

#include <gtest/gtest.h>

#include <vector>

using Vesk::CGrowArray;
using Vesk::CRefString;

namespace {

// Counts live instances so that relocation by copy-and-destroy can be checked.
struct Tracked {
    // Shared by all tests, so those that use it set it to zero first. Temporaries passed to
    // InsertAt are gone by the end of their statement, leaving only the stored elements in the
    // count.
    static int live;
    int value;
    Tracked(int v) : value(v) { ++live; }
    Tracked(const Tracked& other) : value(other.value) { ++live; }
    ~Tracked() { --live; }
};
int Tracked::live = 0;

std::vector<int> Values(const CGrowArray<Tracked>& array)
{
    std::vector<int> out;
    for (const Tracked& t : array) {
        out.push_back(t.value);
    }
    return out;
}

} // namespace

TEST(GrowArrayTest, CapacityDoublesFromOne)
{
    CGrowArray<int> array;
    std::vector<int> capacities;
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(array.Add(i));
        capacities.push_back(array.GetCapacity());
    }
    // Storage grows only when full: the fifth Add finds four slots taken and doubles to 8, the
    // ninth finds eight taken and doubles to 16.
    EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
}

TEST(GrowArrayTest, InsertAtBoundsAndOrder)
{
    Tracked::live = 0;
    {
        CGrowArray<Tracked> array;
        EXPECT_FALSE(array.InsertAt(1, Tracked(9)));
        EXPECT_FALSE(array.InsertAt(-1, Tracked(9)));
        EXPECT_TRUE(array.InsertAt(0, Tracked(2)));
        EXPECT_TRUE(array.InsertAt(1, Tracked(4))); // at count: appends
        EXPECT_FALSE(array.InsertAt(3, Tracked(9))); // count + 1: refused
        EXPECT_TRUE(array.InsertAt(0, Tracked(1)));
        EXPECT_TRUE(array.InsertAt(2, Tracked(3)));
        EXPECT_EQ(Values(array), (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(Tracked::live, 4);
        array.RemoveAll();
        EXPECT_EQ(Tracked::live, 0);
        EXPECT_EQ(array.GetData(), nullptr);
        EXPECT_EQ(array.GetCount(), 0);
        EXPECT_EQ(array.GetCapacity(), 0);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(GrowArrayTest, InsertingAnElementOfTheSameArray)
{
    CGrowArray<CRefString> array;
    array.Add(CRefString(L"a"));
    array.Add(CRefString(L"b"));
    // Full at capacity 2: the source element moves with the storage.
    ASSERT_TRUE(array.InsertAt(0, array[1]));
    // Not full now: the source lies in the shifted range.
    ASSERT_TRUE(array.InsertAt(1, array[2]));
    // The contents go from a, b to b, a, b and then to b, b, a, b. A source reference read after
    // the shift would have picked up the wrong element or a destroyed one.
    ASSERT_EQ(array.GetCount(), 4);
    EXPECT_STREQ(array[0].GetString(), L"b");
    EXPECT_STREQ(array[1].GetString(), L"b");
    EXPECT_STREQ(array[2].GetString(), L"a");
    EXPECT_STREQ(array[3].GetString(), L"b");
}

TEST(GrowArrayTest, MoveElementsHandlesOverlapInBothDirections)
{
    struct Case {
        int destination, source, n;
        std::vector<int> expected; // slot values afterwards, -1 for a slot left raw
    };
    const Case cases[] = {
        {2, 0, 4, {-1, -1, 0, 1, 2, 3}}, // up, overlapping
        {0, 2, 4, {2, 3, 4, 5, -1, -1}}, // down, overlapping
        {0, 0, 6, {0, 1, 2, 3, 4, 5}},   // same range
        {1, 0, 0, {0, 1, 2, 3, 4, 5}},   // nothing
    };
    for (const Case& c : cases) {
        Tracked::live = 0;
        // Raw bytes, so no constructor runs and the test decides which slots hold an object.
        alignas(Tracked) unsigned char storage[8 * sizeof(Tracked)];
        Tracked* slots = reinterpret_cast<Tracked*>(storage);
        // For a real move only the source slots are filled: 0 to 3 when moving up by two, 2 to 5
        // when moving down. The other two cases move nothing and start with all six slots filled.
        const int initial = c.n == 0 || c.destination == c.source ? 6 : c.n;
        const int first = c.destination > c.source ? 0 : c.source;
        for (int i = 0; i < 6; ++i) {
            if (c.n != 0 && c.destination != c.source && (i < first || i >= first + initial)) {
                continue;
            }
            new (&slots[i]) Tracked(i);
        }
        CGrowArray<Tracked>::MoveElements(slots + c.destination, slots + c.source, c.n);
        EXPECT_EQ(Tracked::live, c.n == 0 || c.destination == c.source ? 6 : c.n);
        for (int i = 0; i < 6; ++i) {
            // Slots marked -1 hold no object after the move, so they are neither read nor
            // destroyed.
            if (c.expected[i] >= 0) {
                EXPECT_EQ(slots[i].value, c.expected[i]) << "slot " << i;
                slots[i].~Tracked();
            }
        }
        EXPECT_EQ(Tracked::live, 0);
    }
}

TEST(GrowArrayTest, StringsSurviveGrowthWithTheirSharing)
{
    CGrowArray<CRefString> array;
    CRefString name(L"pic.png");
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(array.Add(name));
    }
    // Ten elements and the local variable share one string. The copies made while growing from 1
    // to 16 slots must all have been released again.
    EXPECT_EQ(name.GetRefCount(), 11);
    array.RemoveAll();
    EXPECT_EQ(name.GetRefCount(), 1);
}
