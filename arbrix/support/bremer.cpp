/*
 * Runs one converse search per group through sideBySide, turns each finished result into a length
 * difference and a percentage, and stores it under a mutex at the group's own index.
 */
#include "arbrix/support/bremer.h"

#include <algorithm>
#include <mutex>

#include "arbrix/support/side_by_side.h"

namespace arbrix::support {

double relativeBremer(const std::vector<std::int64_t>& with,
                      const std::vector<std::int64_t>& without) {
    std::int64_t favour = 0, against = 0;
    for (std::size_t c = 0; c < with.size() && c < without.size(); ++c) {
        const std::int64_t d = without[c] - with[c];
        if (d > 0) favour += d;
        // d is negative here, so against grows by its size: steps {1, 2, 3} with and {3, 2, 2}
        // without give favour 2, against 1 and 50 percent.
        if (d < 0) against -= d;
    }
    return favour > 0 ? 100.0 * static_cast<double>(favour - against) / static_cast<double>(favour)
                      : 0;
}

std::vector<BremerValue> bremerSupport(const BremerRequest& r, const ConverseSearch& search,
                                       BremerProgress& progress, const std::atomic<bool>& stop) {
    const int groups = static_cast<int>(r.groups.size());
    std::vector<BremerValue> out(r.groups.size());
    std::mutex lock;
    sideBySide(groups, r.threads, stop, [&](int index) {
        const ConverseOutcome found = search(r.groups[index], itemSeed(r.seed, 3, index), stop);
        // A stopped or fruitless search leaves its slot at the defaults, bremer empty, and adds
        // nothing to progress.done.
        if (stop.load() || found.length < 0) return;
        BremerValue v;
        v.lengthWithout = found.length;
        v.bremer = found.length - r.length;
        v.relative = relativeBremer(r.steps, found.steps);
        std::lock_guard<std::mutex> hold(lock);
        out[index] = v;
        ++progress.done;
    });
    return out;
}

}  // namespace arbrix::support
