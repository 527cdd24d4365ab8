#pragma once
// Items run side by side on threads of their own: each thread takes the
// next item not yet taken until none is left or `stop` is set. What an item
// finds must not depend on which thread ran it; the caller gathers the
// results by item afterwards.

#include <atomic>
#include <cstdint>
#include <functional>

namespace arbrix::support {

// Runs item(0) ... item(count - 1) on `threads` threads, the calling one
// among them; returns when every thread is done.
void sideBySide(int count, int threads, const std::atomic<bool>& stop,
                const std::function<void(int)>& item);

// A seed of its own for item `index` and a purpose, from one seed: the
// items' random draws then never depend on the order they ran in.
std::uint64_t itemSeed(std::uint64_t seed, std::uint64_t purpose, int index);

}  // namespace arbrix::support
