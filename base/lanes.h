#pragma once
// Fixed-width lanes for the fast passes of both programs: the vector types,
// whole and partial loads and stores, lane-wise compares, a lane-wise
// population count, and which widths the processor runs. A fast pass is a
// few short functions over these, written once for every width it runs at;
// the literal method beside it stays the reference it is tested against.
//
// A vector here is the compilers' own vector type: +, -, &, |, ^, ~ and the
// shifts work lane by lane, and a scalar operand stands for itself in every
// lane. The helpers are forced inline, so that no vector crosses a call: a
// pass compiled for wider vectors (a target attribute on the function that
// runs it) takes them in at its own width, and the code of a width the
// processor lacks is never entered.

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#define BASE_INLINE inline __attribute__((always_inline))

// Where the 64-byte passes are compiled at all: GCC on x86-64. (clang takes
// no vector of 64 bytes through a function of the default target, and its
// builds, the fuzz targets, have no use for the speed.)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define BASE_HAS_64_BYTE_LANES 1
#else
#define BASE_HAS_64_BYTE_LANES 0
#endif

// The target of a function that runs 64-byte lanes: AVX-512 with byte and
// word lanes (BW), the 128- and 256-bit forms (VL) and the 64-bit
// multiplies and masks (DQ).
#define BASE_TARGET_64_BYTE_LANES __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq")))

// The target of a function that runs byte look-ups (lookupBytes).
#define BASE_TARGET_BYTE_LOOKUPS __attribute__((target("ssse3")))

// Pass functions of 32-byte lanes are compiled twice where the compiler
// optimises, for processors with AVX2 and for the rest, and the one the
// processor runs is chosen when the program starts. (An unoptimised GCC
// build loses the captures of inlined lambdas in the clones.)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__OPTIMIZE__)
#define BASE_CLONES_32_BYTE_LANES __attribute__((target_clones("avx2", "default")))
#else
#define BASE_CLONES_32_BYTE_LANES
#endif

// No vector crosses a call (see above), so the note that passing one by
// value would change with the target does not apply. clang makes the note at
// each call instead: a file that calls these turns it off for itself.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace base {

template <class T, int bytes>
struct VectorOf {
    static_assert(std::is_integral_v<T> || std::is_floating_point_v<T>);
    static_assert(bytes % sizeof(T) == 0 && (bytes & (bytes - 1)) == 0);
    typedef T type __attribute__((vector_size(bytes)));
};

// bytes / sizeof(T) lanes of type T.
template <class T, int bytes>
using Lanes = typename VectorOf<T, bytes>::type;

// The type of one lane of V, and how many V holds.
template <class V>
using LaneOf = std::remove_cvref_t<decltype(std::declval<V>()[0])>;
template <class V>
inline constexpr int laneCount = static_cast<int>(sizeof(V) / sizeof(LaneOf<V>));

// The same lanes converted one by one to type T (wider or narrower: a
// narrower type keeps the low bits).
template <class To, class From>
BASE_INLINE To convert(From v) {
    static_assert(laneCount<To> == laneCount<From>);
    return __builtin_convertvector(v, To);
}

// The same bits read as lanes of another type.
template <class To, class From>
BASE_INLINE To bitsAs(From v) {
    static_assert(sizeof(To) == sizeof(From));
    return reinterpret_cast<To>(v);
}

// Written lane by lane: GCC makes one broadcast of it, where it builds the
// vector V{} + x of a loop's counter a lane at a time.
template <class V>
BASE_INLINE V splat(LaneOf<V> x) {
    V v;
    for (int i = 0; i < laneCount<V>; ++i) v[i] = x;
    return v;
}

// The first n lanes (0 <= n <= laneCount<V>) from p, the others `fill`: the
// tail of a row shorter than a vector reads nothing beyond its end.
template <class V>
BASE_INLINE V load(const LaneOf<V>* p, int n, LaneOf<V> fill) {
    V v = splat<V>(fill);
    std::memcpy(&v, p, static_cast<std::size_t>(n) * sizeof(LaneOf<V>));
    return v;
}
template <class V>
BASE_INLINE V load(const LaneOf<V>* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The first n lanes of v to p; nothing beyond them is written.
template <class V>
BASE_INLINE void store(LaneOf<V>* p, V v, int n) {
    std::memcpy(p, &v, static_cast<std::size_t>(n) * sizeof(LaneOf<V>));
}
template <class V>
BASE_INLINE void store(LaneOf<V>* p, V v) {
    std::memcpy(p, &v, sizeof v);
}

// Compares lane by lane: all bits set in the lanes where they hold, none in
// the others, as lanes of the operands' own type.
template <class V>
BASE_INLINE V equal(V a, V b) {
    return reinterpret_cast<V>(a == b);
}
template <class V>
BASE_INLINE V greater(V a, V b) {
    return reinterpret_cast<V>(a > b);
}
template <class V>
BASE_INLINE V greaterOrEqual(V a, V b) {
    return reinterpret_cast<V>(a >= b);
}
template <class V>
BASE_INLINE V isZero(V x) {
    return reinterpret_cast<V>(x == 0);
}

// a in the lanes where mask is all bits, b where it is none.
template <class V>
BASE_INLINE V select(V mask, V a, V b) {
    return (a & mask) | (b & ~mask);
}

// The bits set in each lane.
template <class V>
BASE_INLINE V popcount(V x) {
    using T = LaneOf<V>;
    static_assert(std::is_unsigned_v<T>);
    x = x - ((x >> 1) & static_cast<T>(0x5555555555555555u));
    x = (x & static_cast<T>(0x3333333333333333u)) +
        ((x >> 2) & static_cast<T>(0x3333333333333333u));
    x = (x + (x >> 4)) & static_cast<T>(0x0F0F0F0F0F0F0F0Fu);
    if constexpr (sizeof(T) > 1) x = x + (x >> 8);
    if constexpr (sizeof(T) > 2) x = x + (x >> 16);
    if constexpr (sizeof(T) > 4) x = x + (x >> 32);
    // The count of a lane of b bits needs the low bits up to b itself.
    return x & static_cast<T>(2 * 8 * sizeof(T) - 1);
}

// The lanes of a and b taken in turn, a's first, from the lower halves of
// both (a0 b0 a1 b1 ...) and from the upper halves.
template <class V>
BASE_INLINE V interleaveLow(V a, V b) {
    return [&]<int... i>(std::integer_sequence<int, i...>) {
        return __builtin_shufflevector(a, b, (i / 2 + (i % 2) * laneCount<V>)...);
    }
    (std::make_integer_sequence<int, laneCount<V>>{});
}
template <class V>
BASE_INLINE V interleaveHigh(V a, V b) {
    return [&]<int... i>(std::integer_sequence<int, i...>) {
        return __builtin_shufflevector(a, b,
                                       (laneCount<V> / 2 + i / 2 + (i % 2) * laneCount<V>)...);
    }
    (std::make_integer_sequence<int, laneCount<V>>{});
}

// True when any bit of any lane is set.
template <class V>
BASE_INLINE bool anyLane(V x) {
    static_assert(sizeof(V) % 8 == 0);
    std::uint64_t words[sizeof(V) / 8];
    std::memcpy(words, &x, sizeof words);
    std::uint64_t any = 0;
    for (const std::uint64_t w : words) any |= w;
    return any != 0;
}

// The same for a mask, a compare's result (every bit of a lane set, or
// none): a single instruction on 16 bytes.
template <class V>
BASE_INLINE bool anyMaskLane(V mask) {
#if defined(__x86_64__) && defined(__GNUC__)
    if constexpr (sizeof(V) == 16) return _mm_movemask_epi8(reinterpret_cast<__m128i>(mask)) != 0;
#endif
    return anyLane(mask);
}

// The lanes added up, in an int.
template <class V>
BASE_INLINE int sumLanes(V x) {
    int total = 0;
    for (int i = 0; i < laneCount<V>; ++i) total += static_cast<int>(x[i]);
    return total;
}

#if defined(__x86_64__) && defined(__GNUC__)
// Sixteen look-ups in a table of sixteen bytes at once: lane i of the result
// is table[index[i] & 15] (index[i] below 128). Only for functions compiled
// with BASE_TARGET_BYTE_LOOKUPS, on processors where hasByteLookups().
using Bytes16 = Lanes<std::uint8_t, 16>;
BASE_TARGET_BYTE_LOOKUPS BASE_INLINE Bytes16 lookupBytes(Bytes16 table, Bytes16 index) {
    return reinterpret_cast<Bytes16>(
        _mm_shuffle_epi8(reinterpret_cast<__m128i>(table), reinterpret_cast<__m128i>(index)));
}
#endif

// Which widths the processor runs, asked when a pass starts (the answer is
// the processor's and never changes, so a pass may ask every time).
inline bool hasByteLookups() {
#if defined(__x86_64__) && defined(__GNUC__)
    return __builtin_cpu_supports("ssse3");
#else
    return false;
#endif
}

inline bool has64ByteLanes() {
#if BASE_HAS_64_BYTE_LANES
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq");
#else
    return false;
#endif
}

// The widest lanes a pass may use, in bytes: 64 where the processor and the
// build have them, else 32. `most` (0: no limit) caps the answer, so that
// tests run the 32-byte code on a processor with 64-byte lanes too.
inline int widestLaneBytes(int most = 0) {
    if (most != 0 && most < 64) return 32;
    return has64ByteLanes() ? 64 : 32;
}

}  // namespace base

#pragma GCC diagnostic pop
