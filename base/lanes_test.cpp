/*
 * Checks the lane helpers one lane at a time against plain scalar arithmetic. Two templates,
 * instantiated for several lane types and vector widths, cover partial loads and stores and the
 * population count; the other tests use fixed vectors. The tests share no state. Byte look-ups go
 * through a wrapper compiled for their own target and are skipped where the processor lacks them.
 */
#include "base/lanes.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>

// The checks take vectors of every width by value on the default target.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace base {
namespace {

// A row of one vector's cells between two guards: a partial load reads
// none of the guards, a partial store writes none of them.
template <class T, int bytes>
void checkPartialLanes() {
    using V = Lanes<T, bytes>;
    constexpr int n = laneCount<V>;
    for (int used = 0; used <= n; ++used) {
        SCOPED_TRACE(testing::Message() << sizeof(T) << "-byte lanes, " << used << " used");
        std::array<T, n + 2> row{};
        // Unused cells hold the guard value as well, so a load that runs past `used` shows 0x5A
        // where the fill 7 is expected.
        row.fill(static_cast<T>(0x5A));
        for (int i = 0; i < used; ++i) row[1 + i] = static_cast<T>(i + 1);
        const V v = load<V>(row.data() + 1, used, static_cast<T>(7));
        for (int i = 0; i < n; ++i) EXPECT_EQ(v[i], i < used ? static_cast<T>(i + 1) : T{7});
        // Adding 100 makes the fill lanes 107, which differs from 0x5A (90), so a store of too
        // many lanes is noticed. The largest sum, 132 with 32 lanes, still fits a byte.
        store(row.data() + 1, v + 100, used);
        EXPECT_EQ(row.front(), static_cast<T>(0x5A));
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(row[1 + i], i < used ? static_cast<T>(i + 101) : static_cast<T>(0x5A));
        EXPECT_EQ(row.back(), static_cast<T>(0x5A));
    }
}

TEST(Lanes, PartialLoadsFillTheRestAndPartialStoresWriteOnlyTheirLanes) {
    checkPartialLanes<std::uint8_t, 16>();
    checkPartialLanes<std::uint16_t, 32>();
    checkPartialLanes<std::uint32_t, 32>();
    checkPartialLanes<std::uint16_t, 64>();
}

template <class T, int bytes>
void checkPopcount() {
    using V = Lanes<T, bytes>;
    const std::uint64_t patterns[] = {0,
                                      ~std::uint64_t{0},
                                      1,
                                      std::uint64_t{1} << 63,
                                      0x8000800080008000u,
                                      0x5555555555555555u,
                                      0xAAAAAAAAAAAAAAAAu,
                                      0x0123456789ABCDEFu,
                                      0xFEDCBA9876543210u,
                                      0x7FFF7FFF7FFF7FFFu};
    // Every lane a pattern, shifted on in later rounds of them.
    constexpr int count = static_cast<int>(std::size(patterns));
    V x;
    // With ten patterns, lane 13 takes pattern 3 shifted right by 1. The cast keeps the low bits,
    // and lane 1 is all ones, whose count is the full lane width.
    for (int i = 0; i < laneCount<V>; ++i)
        x[i] = static_cast<T>(patterns[i % count] >> (i / count));
    const V counts = popcount(x);
    for (int i = 0; i < laneCount<V>; ++i) {
        // The unary plus promotes a byte lane to int, so that it prints as a number and not as a
        // character.
        SCOPED_TRACE(testing::Message() << sizeof(T) << "-byte lane " << std::hex << +x[i]);
        EXPECT_EQ(static_cast<int>(counts[i]), std::popcount(x[i]));
    }
}

TEST(Lanes, PopcountOfEveryLaneWidthAsTheScalarOne) {
    checkPopcount<std::uint8_t, 16>();
    checkPopcount<std::uint16_t, 32>();
    checkPopcount<std::uint32_t, 32>();
    checkPopcount<std::uint64_t, 32>();
    checkPopcount<std::uint16_t, 64>();
}

TEST(Lanes, AnyLaneSeesABitInTheLastLaneAndComparesGiveWholeLanes) {
    using V = Lanes<std::uint16_t, 32>;
    V x{};
    EXPECT_FALSE(anyLane(x));
    x[laneCount<V> - 1] = 0x8000;
    EXPECT_TRUE(anyLane(x));
    using Bytes = Lanes<std::uint8_t, 16>;
    Bytes mask{};
    EXPECT_FALSE(anyMaskLane(mask));
    mask[15] = 0xFF;
    EXPECT_TRUE(anyMaskLane(mask));
    const V a = splat<V>(3);
    V b = a;
    b[2] = 5;
    const V eq = equal(a, b);
    const V gt = greater(b, a);
    for (int i = 0; i < laneCount<V>; ++i) {
        EXPECT_EQ(eq[i], i == 2 ? 0 : 0xFFFF);
        EXPECT_EQ(gt[i], i == 2 ? 0xFFFF : 0);
    }
    // The mask picks b only in lane 2, so the 16 lanes add up to 3 * 15 + 5 = 50.
    EXPECT_EQ(sumLanes(select(eq, a, b)), 3 * (laneCount<V> - 1) + 5);
}

TEST(Lanes, TheWidestWidthIsOneThePassesHaveAndACapKeepsTo32Bytes) {
    const int widest = widestLaneBytes();
    EXPECT_TRUE(widest == 32 || widest == 64);
    EXPECT_EQ(widest == 64, has64ByteLanes());
    EXPECT_EQ(widestLaneBytes(32), 32);
    EXPECT_EQ(widestLaneBytes(64), widest);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The look-up is inlined here, under the matching target, because the test body is compiled for
// the default one.
BASE_TARGET_BYTE_LOOKUPS Bytes16 lookUp(Bytes16 table, Bytes16 index) {
    return lookupBytes(table, index);
}

TEST(Lanes, ByteLookupsTakeTheLowNibbleOfEachIndex) {
    if (!hasByteLookups()) GTEST_SKIP() << "no byte look-ups on this processor";
    Bytes16 table, index;
    for (int i = 0; i < 16; ++i) {
        table[i] = static_cast<std::uint8_t>(100 + i);
        // The step of 7 reaches each table entry once, and odd lanes add 16 to set a bit the
        // look-up must ignore: lane 1 has index 26 and gets 110.
        index[i] = static_cast<std::uint8_t>((i * 7 + 3) % 16 + (i % 2) * 16);
    }
    const Bytes16 got = lookUp(table, index);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(got[i], 100 + (index[i] & 15)) << i;
}
#endif

}  // namespace
}  // namespace base
