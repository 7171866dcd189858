/*
 * Follows a path in two steps: setGoal() refreshes the waypoints when they are stale, then steer()
 * moves next_ past those reached and returns the way to walk. Call setGoal() first, since steer()
 * returns zero without a path.
 */
#include "platform/controller/nav_agent.h"

#include <cmath>

#include "platform/controller/nav_grid.h"

namespace vp {

namespace {
Vec3 flat(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }
}  // namespace

NavAgent::NavAgent() {
    static uint32_t made = 0;
    jitter_ = static_cast<float>(made++ % 8) / 8.0f;
}

NavGrid* NavAgent::grid() const { return grid_.get(); }

void NavAgent::clear() {
    path_.clear();
    next_ = 0;
    goalCell_ = -1;
    // A time far in the past makes the next plan due at once.
    lastPlan_ = -1e9;
    direct_ = false;
    grid_ = nullptr;
}

void NavAgent::setGoal(NavGrid* grid, Vec3 from, Vec3 goal, double now) {
    goal_ = goal;
    if (!grid) {
        grid_ = nullptr;
        path_.assign(1, goal);
        next_ = 0;
        direct_ = true;
        goalCell_ = -1;
        return;
    }
    int cell = grid->cellIndex(goal);
    // The jitter runs from 0 to 0.875, so a 0.5 s interval becomes 0.5 to about 0.61 s.
    double interval = replanInterval * (1.0 + 0.25 * jitter_);
    // A goal with a negative cell index is planned again on every call.
    bool stale = grid_.get() != grid || cell != goalCell_ || cell < 0 || now - lastPlan_ >= interval;
    if (stale) {
        grid_ = grid;
        path_ = grid->findPath(from, goal);
        direct_ = grid->lastPathReached();
        next_ = 0;
        goalCell_ = grid->cellIndex(goal);
        lastPlan_ = now;
        ++plans_;
    } else if (direct_ && !path_.empty()) {
        // Same cell: follow the goal's exact position.
        path_.back() = Vec3(goal.x, path_.back().y, goal.z);
    }
}

Vec3 NavAgent::steer(Vec3 pos) {
    while (next_ < path_.size()) {
        Vec3 d = flat(path_[next_] - pos);
        bool last = next_ + 1 == path_.size();
        // The last point must be approached twice as closely, 0.15 m by default.
        if (glm::length(d) > (last ? waypointRadius * 0.5f : waypointRadius)) break;
        ++next_;
    }
    if (next_ < path_.size()) {
        Vec3 d = flat(path_[next_] - pos);
        float len = glm::length(d);
        return len > 1e-4f ? d / len : Vec3(0.0f);
    }
    return Vec3(0.0f);
}

}  // namespace vp
