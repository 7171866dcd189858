// NavAgent: path following on a NavGrid for a character. Not a behaviour: the guard and the
// companion each keep one and step it from their updates. Without a grid it heads straight for
// the goal.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vp {

class NavGrid;

class NavAgent {
public:
    // Seconds between replans while the goal stays in its cell.
    float replanInterval = 0.5f;
    // Distance at which a waypoint counts as reached (metres).
    float waypointRadius = 0.3f;

    NavAgent();

    // Sets where to go from `from` at game time `now`; plans again when the goal changed cell,
    // the grid changed or the replan interval ran out.
    void setGoal(NavGrid* grid, Vec3 from, Vec3 goal, double now);
    // The horizontal unit direction to walk from `pos` now (zero at the goal).
    Vec3 steer(Vec3 pos);
    // Forgets the path and the goal.
    void clear();
    // The path being followed (world points).
    const std::vector<Vec3>& path() const { return path_; }
    // Whether a waypoint is still ahead.
    bool hasPath() const { return next_ < path_.size(); }
    // How many plans were made (tests, benchmarks).
    int plans() const { return plans_; }
    // The grid planned on, or nullptr.
    NavGrid* grid() const;

private:
    std::vector<Vec3> path_;
    size_t next_ = 0;
    int goalCell_ = -1;
    double lastPlan_ = -1e9;
    float jitter_ = 0.0f;  // spreads agents' replans over frames
    bool direct_ = false;  // the path's end is the goal itself
    Vec3 goal_{0.0f};
    Ref<NavGrid> grid_;
    int plans_ = 0;
};

}  // namespace vp
