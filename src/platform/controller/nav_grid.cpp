#include "platform/controller/nav_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/registry.h"

namespace vp {

namespace {

// The enabled grids, in the order they were enabled.
std::vector<Ref<NavGrid>>& liveGrids() {
    static std::vector<Ref<NavGrid>> grids;
    return grids;
}

constexpr float kSqrt2 = 1.41421356f;
// Seconds between looks for colliders that appeared under the grid's object.
constexpr double kScanInterval = 0.5;

// Octile distance in cells: the cost of the shortest 8-way walk over open ground.
float octile(int dx, int dz) {
    float x = static_cast<float>(std::abs(dx)), z = static_cast<float>(std::abs(dz));
    return x + z + (kSqrt2 - 2.0f) * std::min(x, z);
}

// The point of a collider's shape nearest to `p` (`p` itself inside).
Vec3 closestOnShape(const ColliderShape& s, Vec3 c, Quat rot, Vec3 p) {
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            Vec3 l = glm::inverse(rot) * (p - c);
            return c + rot * glm::clamp(l, -s.halfExtents, s.halfExtents);
        }
        case ColliderShape::Kind::Sphere: {
            Vec3 d = p - c;
            float len = glm::length(d);
            return len <= s.radius ? p : c + d * (s.radius / len);
        }
        case ColliderShape::Kind::Capsule: {
            Vec3 axis(0.0f);
            axis[s.axis >= 0 && s.axis <= 2 ? s.axis : 1] = 1.0f;
            axis = rot * axis;
            float half = std::max(0.0f, s.height * 0.5f - s.radius);
            Vec3 core = c + axis * std::clamp(glm::dot(p - c, axis), -half, half);
            Vec3 d = p - core;
            float len = glm::length(d);
            return len <= s.radius ? p : core + d * (s.radius / len);
        }
    }
    return p;
}

// Distance between a collider's shape and the box `lo`..`hi` (0 when they touch). Projects back
// and forth between the two convex sets, which is exact for boxes lined up with the grid and
// for round shapes, and close for turned boxes.
float distanceToCell(const ColliderShape& s, Vec3 c, Quat rot, Vec3 lo, Vec3 hi) {
    Vec3 q = (lo + hi) * 0.5f;
    float d = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 4; ++i) {
        Vec3 onShape = closestOnShape(s, c, rot, q);
        q = glm::clamp(onShape, lo, hi);
        float now = glm::length(q - closestOnShape(s, c, rot, q));
        if (now >= d - 1e-5f) return std::min(d, now);
        d = now;
    }
    return d;
}

bool listed(const std::vector<Ref<Collider>>& list, const Collider* c) {
    for (const auto& r : list)
        if (r.get() == c) return true;
    return false;
}

// Colliders that shape walking: solid, not a character, not a pushable body.
bool shapesWalking(const Collider* c) {
    if (!c->live() || c->isTrigger) return false;
    if (dynamic_cast<const CharacterController*>(c)) return false;
    Rigidbody* r = c->attachedRigidbody();
    return !r || r->isKinematic;
}

}  // namespace

NavGrid* NavGrid::find(Vec3 pos) {
    for (const auto& g : liveGrids())
        if (NavGrid* grid = g.get(); grid && grid->isActiveAndEnabled() && grid->contains(pos)) return grid;
    return nullptr;
}

void NavGrid::onEnable() {
    auto& grids = liveGrids();
    std::erase_if(grids, [this](const Ref<NavGrid>& g) { return !g || g.get() == this; });
    grids.emplace_back(this);
    // Whatever changed while it was off is looked at again.
    built_ = false;
}

void NavGrid::onDisable() {
    std::erase_if(liveGrids(), [this](const Ref<NavGrid>& g) { return !g || g.get() == this; });
}

void NavGrid::layout() {
    float cs = std::max(cellSize, 0.05f);
    Vec3 base = transform().position() + center;
    w_ = std::clamp(static_cast<int>(std::ceil(std::max(size.x, cs) / cs)), 1, 4096);
    h_ = std::clamp(static_cast<int>(std::ceil(std::max(size.y, cs) / cs)), 1, 4096);
    origin_ = Vec3(base.x - w_ * cs * 0.5f, base.y, base.z - h_ * cs * 0.5f);
    floorY_ = base.y;
    size_t n = static_cast<size_t>(w_) * h_;
    solid_.assign(n, 0);
    door_.assign(n, 0);
    doorCells_.clear();
    ++gridVersion_;
}

bool NavGrid::contains(Vec3 pos) const {
    Vec3 base = transform().position() + center;
    return std::fabs(pos.x - base.x) <= size.x * 0.5f && std::fabs(pos.z - base.z) <= size.y * 0.5f;
}

void NavGrid::cellOf(Vec3 pos, int& cx, int& cz) const {
    float cs = std::max(cellSize, 0.05f);
    cx = std::clamp(static_cast<int>(std::floor((pos.x - origin_.x) / cs)), 0, std::max(w_ - 1, 0));
    cz = std::clamp(static_cast<int>(std::floor((pos.z - origin_.z) / cs)), 0, std::max(h_ - 1, 0));
}

int NavGrid::cellIndex(Vec3 pos) const {
    if (!built_) return -1;
    int cx, cz;
    cellOf(pos, cx, cz);
    return cz * w_ + cx;
}

Vec3 NavGrid::cellCenter(int index) const {
    if (w_ <= 0 || index < 0) return origin_;
    float cs = std::max(cellSize, 0.05f);
    int cx = index % w_, cz = index / w_;
    return Vec3(origin_.x + (cx + 0.5f) * cs, floorY_, origin_.z + (cz + 0.5f) * cs);
}

bool NavGrid::isDoor(const Collider& c) const {
    if (listed(dynamicColliders, &c)) return true;
    if (std::find(promoted_.begin(), promoted_.end(), c.handleIndex()) != promoted_.end()) return true;
    Rigidbody* r = c.attachedRigidbody();
    return r && r->isKinematic;
}

void NavGrid::stamp(const Collider& c, std::vector<uint8_t>& grid, std::vector<int>* marked) {
    Bounds b = c.bounds();
    float lo = floorY_ + stepHeight, hi = floorY_ + agentHeight;
    float y0 = std::max(lo, b.min().y), y1 = std::min(hi, b.max().y);
    if (y0 > y1) return;  // under foot or overhead
    float cs = std::max(cellSize, 0.05f), r = std::max(agentRadius, 0.0f);
    int x0 = static_cast<int>(std::floor((b.min().x - r - origin_.x) / cs));
    int x1 = static_cast<int>(std::floor((b.max().x + r - origin_.x) / cs));
    int z0 = static_cast<int>(std::floor((b.min().z - r - origin_.z) / cs));
    int z1 = static_cast<int>(std::floor((b.max().z + r - origin_.z) / cs));
    x0 = std::max(x0, 0), z0 = std::max(z0, 0), x1 = std::min(x1, w_ - 1), z1 = std::min(z1, h_ - 1);
    if (x0 > x1 || z0 > z1) return;
    ColliderShape shape = c.worldShape();
    Vec3 cen = c.worldCenter();
    Quat rot = c.transform().rotation();
    // A cell is blocked when any spot of it, at any height of the body, is within the body's
    // radius of the shape: wherever a character stands in an open cell, it is clear.
    for (int cz = z0; cz <= z1; ++cz)
        for (int cx = x0; cx <= x1; ++cx) {
            size_t i = static_cast<size_t>(cz) * w_ + cx;
            if (grid[i]) continue;
            Vec3 cellLo(origin_.x + cx * cs, lo, origin_.z + cz * cs);
            Vec3 cellHi(cellLo.x + cs, hi, cellLo.z + cs);
            if (distanceToCell(shape, cen, rot, cellLo, cellHi) < std::max(r, 1e-4f)) {
                grid[i] = 1;
                if (marked) marked->push_back(static_cast<int>(i));
            }
        }
}

void NavGrid::build() {
    if (!object()) return;
    layout();
    statics_.clear();
    doors_.clear();
    std::erase_if(dynamicColliders, [](const Ref<Collider>& c) { return !c; });
    seenColliders_ = 0;
    for (Collider* c : object()->getComponentsInChildren<Collider>()) {
        if (!shapesWalking(c)) continue;
        ++seenColliders_;
        if (isDoor(*c)) {
            doors_.emplace_back(c);
        } else {
            statics_.push_back({Ref<Collider>(c), c->worldCenter(), c->transform().rotation()});
            stamp(*c, solid_, nullptr);
        }
    }
    // Marked colliders that live elsewhere still count as doors here.
    for (const auto& d : dynamicColliders)
        if (d && !listed(doors_, d.get())) doors_.push_back(d);
    built_ = true;
    ++builds_;
    nextScan_ = engine().time().time + kScanInterval;
    checkedFrame_ = engine().time().frameCount;
}

void NavGrid::refresh() {
    if (!built_) {
        build();
        return;
    }
    int64_t frame = engine().time().frameCount;
    if (frame == checkedFrame_) return;
    checkedFrame_ = frame;
    bool rebuild = false;
    for (const Tracked& t : statics_) {
        Collider* c = t.collider.get();
        if (!c || !c->live()) {
            rebuild = true;
            continue;
        }
        if (c->worldCenter() != t.pos || c->transform().rotation() != t.rot) {
            // A "static" collider that moves is a door: it is checked at query time from now on.
            promoted_.push_back(c->handleIndex());
            rebuild = true;
        }
    }
    double now = engine().time().time;
    if (!rebuild && now >= nextScan_) {
        nextScan_ = now + kScanInterval;
        size_t count = 0;
        for (Collider* c : object()->getComponentsInChildren<Collider>())
            if (shapesWalking(c)) ++count;
        size_t known = statics_.size();
        for (const auto& d : doors_)
            if (d && d->live() && d->object() && d->object()->transform().isChildOf(&transform())) ++known;
        rebuild = count != known || count != seenColliders_;
    }
    if (rebuild) build();
}

void NavGrid::stampDoors() {
    for (int i : doorCells_) door_[static_cast<size_t>(i)] = 0;
    lastDoorCells_.swap(doorCells_);
    doorCells_.clear();
    std::erase_if(doors_, [](const Ref<Collider>& c) { return !c; });
    for (const auto& d : doors_) {
        Collider* c = d.get();
        if (!c->live() || c->isTrigger) continue;
        stamp(*c, door_, &doorCells_);
    }
    // The same doors stamp the same cells in the same order.
    if (doorCells_ != lastDoorCells_) ++gridVersion_;
}

int NavGrid::nearestOpen(int cx, int cz, int maxRing) const {
    for (int ring = 1; ring <= maxRing; ++ring) {
        int best = -1;
        int bestD = std::numeric_limits<int>::max();
        for (int dz = -ring; dz <= ring; ++dz)
            for (int dx = -ring; dx <= ring; ++dx) {
                if (std::max(std::abs(dx), std::abs(dz)) != ring) continue;
                int x = cx + dx, z = cz + dz;
                if (!inside(x, z) || blocked(x, z)) continue;
                int d = dx * dx + dz * dz;
                if (d < bestD) {
                    bestD = d;
                    best = z * w_ + x;
                }
            }
        if (best >= 0) return best;
    }
    return -1;
}

int NavGrid::regionOf(int i) {
    const size_t n = static_cast<size_t>(w_) * h_;
    if (regionVersion_ != gridVersion_ || region_.size() != n) {
        regionVersion_ = gridVersion_;
        region_.assign(n, -1);
        // A diagonal step needs both side cells open, so the four side neighbours join the same
        // areas as the eight moves do.
        int label = 0;
        for (size_t seed = 0; seed < n; ++seed) {
            if (region_[seed] >= 0 || solid_[seed] || door_[seed]) continue;
            regionQueue_.assign(1, static_cast<int>(seed));
            region_[seed] = label;
            while (!regionQueue_.empty()) {
                int cur = regionQueue_.back();
                regionQueue_.pop_back();
                int cx = cur % w_, cz = cur / w_;
                const int nx[4] = {cx + 1, cx - 1, cx, cx}, nz[4] = {cz, cz, cz + 1, cz - 1};
                for (int k = 0; k < 4; ++k) {
                    if (!inside(nx[k], nz[k]) || blocked(nx[k], nz[k])) continue;
                    int ni = nz[k] * w_ + nx[k];
                    if (region_[ni] >= 0) continue;
                    region_[ni] = label;
                    regionQueue_.push_back(ni);
                }
            }
            ++label;
        }
    }
    return i >= 0 && static_cast<size_t>(i) < n ? region_[i] : -1;
}

int NavGrid::nearestInRegion(int region, int goal) {
    for (const Nearest& e : nearest_)
        if (e.version == gridVersion_ && e.region == region && e.goal == goal) return e.cell;
    const int gx = goal % w_, gz = goal / w_;
    int best = -1;
    float bestH = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < region_.size(); ++i) {
        if (region_[i] != region) continue;
        int c = static_cast<int>(i);
        float h = octile(c % w_ - gx, c / w_ - gz);
        if (h < bestH) bestH = h, best = c;
    }
    Nearest& slot = nearest_[nextNearest_];
    nextNearest_ = (nextNearest_ + 1) % nearest_.size();
    slot = {gridVersion_, region, goal, best};
    return best;
}

bool NavGrid::lineClearCells(Vec3 a, Vec3 b) const {
    float cs = std::max(cellSize, 0.05f);
    Vec3 d = b - a;
    d.y = 0;
    float len = glm::length(d);
    int steps = std::max(1, static_cast<int>(std::ceil(len / (cs * 0.25f))));
    int px, pz;
    cellOf(a, px, pz);
    for (int i = 0; i <= steps; ++i) {
        Vec3 p = a + d * (static_cast<float>(i) / steps);
        float fx = (p.x - origin_.x) / cs, fz = (p.z - origin_.z) / cs;
        int cx = static_cast<int>(std::floor(fx)), cz = static_cast<int>(std::floor(fz));
        if (!inside(cx, cz) || blocked(cx, cz)) return false;
        // Stepping diagonally between cells must not slip past a blocked corner.
        if (cx != px && cz != pz && (blocked(px, cz) || blocked(cx, pz))) return false;
        px = cx, pz = cz;
    }
    return true;
}

bool NavGrid::isWalkable(Vec3 pos) {
    refresh();
    if (!built_ || !contains(pos)) return false;
    stampDoors();
    int cx, cz;
    cellOf(pos, cx, cz);
    return !blocked(cx, cz);
}

bool NavGrid::lineClear(Vec3 a, Vec3 b) {
    refresh();
    if (!built_) return false;
    stampDoors();
    return lineClearCells(a, b);
}

const NavGrid::CellPath& NavGrid::searchCells(Vec3 from, Vec3 to) {
    int sx, sz, gx, gz;
    cellOf(from, sx, sz);
    cellOf(to, gx, gz);
    const int fromCell = sz * w_ + sx, toCell = gz * w_ + gx;
    // The search is a function of the two cells and the blocked cells alone: guards held at a
    // locked door ask the same unreachable question every replan, and each such answer costs a
    // walk over every cell they can reach.
    for (const CellPath& c : cache_)
        if (c.version == gridVersion_ && c.from == fromCell && c.to == toCell) return c;
    CellPath& out = cache_[nextCache_];
    nextCache_ = (nextCache_ + 1) % cache_.size();
    out.version = gridVersion_;
    out.from = fromCell;
    out.to = toCell;
    out.cells.clear();
    out.reached = out.goalReached = false;

    int start = fromCell;
    if (blocked(sx, sz)) {
        // Standing against a wall (inflated cells): leave from the nearest open cell.
        start = nearestOpen(sx, sz, 3);
        if (start < 0) return out;
        sx = start % w_, sz = start / w_;
    }
    int goal = toCell;
    bool goalOpen = !blocked(gx, gz);
    if (!goalOpen) {
        int g = nearestOpen(gx, gz, 4);
        if (g >= 0) goal = g, gx = g % w_, gz = g / w_, goalOpen = true;
    }

    // A goal outside the start's open area cannot be reached: the way goes to the cell of that
    // area nearest the goal instead (found once for every searcher), rather than searching every
    // cell it can reach for it.
    const int startRegion = regionOf(start);
    const bool reachable = goalOpen && startRegion == regionOf(goal);
    if (!reachable) {
        int nearest = nearestInRegion(startRegion, gz * w_ + gx);
        if (nearest < 0) return out;
        goal = nearest, gx = nearest % w_, gz = nearest / w_;
    }

    size_t n = static_cast<size_t>(w_) * h_;
    if (g_.size() != n) {
        g_.assign(n, 0.0f);
        parent_.assign(n, -1);
        stamp_.assign(n, 0);
        closed_.assign(n, 0);
        search_ = 0;
    }
    if (++search_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0u);
        search_ = 1;
    }
    auto heuristic = [&](int x, int z) { return octile(x - gx, z - gz); };
    // Open cells keyed by (f, cell) in one integer: f is never negative, so its bits sort as the
    // float does, and the order is that of comparing the pair.
    auto key = [](float f, int cell) {
        return (static_cast<uint64_t>(std::bit_cast<uint32_t>(f)) << 32) | static_cast<uint32_t>(cell);
    };
    std::vector<uint64_t>& open = open_;
    open.clear();
    auto touch = [&](int i) {
        if (stamp_[i] != search_) {
            stamp_[i] = search_;
            g_[i] = std::numeric_limits<float>::infinity();
            parent_[i] = -1;
            closed_[i] = 0;
        }
    };
    touch(start);
    g_[start] = 0.0f;
    open.push_back(key(heuristic(sx, sz), start));
    int best = start;
    float bestH = heuristic(sx, sz);
    bool reached = false;
    static const int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    static const int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), std::greater<>());
        int cur = static_cast<int>(static_cast<uint32_t>(open.back()));
        open.pop_back();
        if (closed_[cur]) continue;
        closed_[cur] = 1;
        int cx = cur % w_, cz = cur / w_;
        float h = heuristic(cx, cz);
        if (h < bestH) bestH = h, best = cur;
        if (cur == goal) {
            reached = true;
            best = cur;
            break;
        }
        for (int k = 0; k < 8; ++k) {
            int nx = cx + kDx[k], nz = cz + kDz[k];
            if (!inside(nx, nz) || blocked(nx, nz)) continue;
            if (k >= 4 && (blocked(nx, cz) || blocked(cx, nz))) continue;
            int ni = nz * w_ + nx;
            touch(ni);
            if (closed_[ni]) continue;
            float ng = g_[cur] + (k >= 4 ? kSqrt2 : 1.0f);
            if (ng < g_[ni]) {
                g_[ni] = ng;
                parent_[ni] = cur;
                open.push_back(key(ng + heuristic(nx, nz), ni));
                std::push_heap(open.begin(), open.end(), std::greater<>());
            }
        }
    }

    std::vector<int>& cells = out.cells;
    for (int c = best; c >= 0; c = parent_[c]) {
        cells.push_back(c);
        if (c == start) break;
    }
    std::reverse(cells.begin(), cells.end());
    out.reached = reached && reachable;
    out.goalReached = reached && reachable;
    return out;
}

std::vector<Vec3> NavGrid::findPath(Vec3 from, Vec3 to) {
    lastReached_ = false;
    refresh();
    if (!built_ || w_ <= 0 || h_ <= 0) return {};
    stampDoors();
    const CellPath& found = searchCells(from, to);
    const std::vector<int>& cells = found.cells;
    if (cells.empty()) return {};
    const bool reached = found.reached;
    lastReached_ = found.goalReached;

    std::vector<Vec3> points;
    points.reserve(cells.size());
    for (size_t i = 1; i < cells.size(); ++i) {
        Vec3 p = cellCenter(cells[i]);
        p.y = from.y;
        points.push_back(p);
    }
    if (reached) {
        Vec3 end(to.x, from.y, to.z);
        // The goal itself when it stands in the open cell reached; else that cell's centre.
        if (cellIndex(to) == cells.back()) {
            if (points.empty()) points.push_back(end);
            else points.back() = end;
        }
    }
    if (points.empty()) return points;

    // Line-of-sight smoothing: from each corner, go straight to the farthest point in view.
    std::vector<Vec3> smooth;
    Vec3 anchor = from;
    size_t i = 0;
    while (i < points.size()) {
        size_t pick = i;
        for (size_t j = i + 1; j < points.size(); ++j) {
            if (!lineClearCells(anchor, points[j])) break;
            pick = j;
        }
        smooth.push_back(points[pick]);
        anchor = points[pick];
        i = pick + 1;
    }
    return smooth;
}

VP_REGISTER(NavGrid) {
    type.base<Behaviour>()
        .VP_FIELD(size)
        .VP_FIELD(center)
        .VP_FIELD(cellSize)
        .VP_FIELD(agentRadius)
        .VP_FIELD(stepHeight)
        .VP_FIELD(agentHeight)
        .VP_FIELD(dynamicColliders)
        .VP_METHOD(findPath)
        .VP_METHOD(isWalkable)
        .VP_METHOD(lineClear)
        .VP_METHOD(invalidate)
        .VP_METHOD(build)
        .VP_METHOD(builds);
}

}  // namespace vp
