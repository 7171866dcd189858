// NavGrid: a walkability grid over a level, on the level's root object. Built lazily from the
// static solid colliders under its object within its bounds; doors (colliders with a kinematic
// body, listed in dynamicColliders, or static ones seen moving) are moving obstacles checked
// each time a path is asked for. Paths are A* over the cells (8 neighbours, no corner cutting),
// then smoothed by line of sight.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vp {

class Collider;

class NavGrid : public Behaviour {
public:
    // Extent of the grid on X and Z (metres), centred on `center` relative to the object.
    Vec2 size{60.0f, 60.0f};
    // Centre of the grid relative to the object's position (its Y is the floor height).
    Vec3 center{0.0f, 0.0f, 0.0f};
    // Side of one cell (metres).
    float cellSize = 0.5f;
    // How far obstacles are grown so a character's body clears them (metres).
    float agentRadius = 0.35f;
    // Height band above the floor in which a collider blocks (metres): lower ones are stepped
    // over, higher ones walked under.
    float stepHeight = 0.25f;
    float agentHeight = 1.8f;
    // Colliders that count as doors (checked at query time) even without a body.
    std::vector<Ref<Collider>> dynamicColliders;

    // The enabled grid whose bounds hold `pos` (the first one enabled), or nullptr.
    static NavGrid* find(Vec3 pos);

    // A walkable path from `from` to `to` as world points at `from`'s height: the first is the
    // first turn after `from`, the last `to` (or, when `to` cannot be reached, the nearest point
    // that can). Empty when no cell near `from` is walkable.
    std::vector<Vec3> findPath(Vec3 from, Vec3 to);
    // Whether the last findPath reached its goal.
    bool lastPathReached() const { return lastReached_; }
    // Whether the cell holding `pos` is inside the grid and walkable now (doors included).
    bool isWalkable(Vec3 pos);
    // Whether a straight walk from `a` to `b` crosses no blocked cell now.
    bool lineClear(Vec3 a, Vec3 b);
    // Marks the grid for a rebuild on the next query (e.g. after level geometry changed).
    void invalidate() { built_ = false; }
    // Builds the static grid now if it is not built.
    void build();

    // Whether `pos` lies inside the grid's bounds (X and Z).
    bool contains(Vec3 pos) const;
    // The cell index of `pos` (clamped into the grid), for noticing a target changing cell.
    int cellIndex(Vec3 pos) const;
    // The world centre of cell `index` at floor height.
    Vec3 cellCenter(int index) const;
    int width() const { return w_; }
    int depth() const { return h_; }
    bool built() const { return built_; }
    // How many static rebuilds happened (tests).
    int builds() const { return builds_; }

    void onEnable() override;
    void onDisable() override;

private:
    struct Tracked {
        Ref<Collider> collider;
        Vec3 pos;
        Quat rot;
    };
    // The cells of one search from the cell of `from` to the cell of `to`, for the blocked cells
    // of `version`.
    struct CellPath {
        uint64_t version = 0;  // 0: empty slot (versions start at 1)
        int from = -1, to = -1;
        std::vector<int> cells;    // from the start cell to the cell reached; empty: no start
        bool reached = false;      // the search ended on its (possibly moved) goal cell
        bool goalReached = false;  // ... and that cell was open (the cell of `to`, or the open one nearest it)
    };
    const CellPath& searchCells(Vec3 from, Vec3 to);
    void layout();
    void refresh();
    void stampDoors();
    void stamp(const Collider& c, std::vector<uint8_t>& grid, std::vector<int>* marked);
    bool blocked(int cx, int cz) const {
        size_t i = static_cast<size_t>(cz) * w_ + cx;
        return solid_[i] || door_[i];
    }
    bool inside(int cx, int cz) const { return cx >= 0 && cz >= 0 && cx < w_ && cz < h_; }
    int nearestOpen(int cx, int cz, int maxRing) const;
    // The connected open area holding open cell `i` (labels kept until the blocked cells change).
    int regionOf(int i);
    // The cell of open area `region` nearest cell `goal` (by the walking distance over open
    // ground), or -1 when the area has none.
    int nearestInRegion(int region, int goal);
    bool lineClearCells(Vec3 a, Vec3 b) const;
    bool isDoor(const Collider& c) const;
    void cellOf(Vec3 pos, int& cx, int& cz) const;

    bool built_ = false;
    int builds_ = 0;
    bool lastReached_ = false;
    int w_ = 0, h_ = 0;
    Vec3 origin_{0.0f};
    float floorY_ = 0.0f;
    std::vector<uint8_t> solid_;
    std::vector<uint8_t> door_;
    std::vector<int> doorCells_;
    std::vector<Tracked> statics_;
    std::vector<Ref<Collider>> doors_;
    std::vector<uint32_t> promoted_;  // handle indices of static colliders seen moving
    size_t seenColliders_ = 0;
    double nextScan_ = 0.0;
    int64_t checkedFrame_ = -1;
    // A* scratch, kept between queries.
    std::vector<float> g_;
    std::vector<int> parent_;
    std::vector<uint32_t> stamp_;
    std::vector<uint8_t> closed_;
    uint32_t search_ = 0;
    std::vector<uint64_t> open_;
    // Recent searches: a change of the blocked cells (a rebuild, a door moving) bumps the version.
    uint64_t gridVersion_ = 0;
    std::vector<int> lastDoorCells_;
    std::array<CellPath, 8> cache_{};
    size_t nextCache_ = 0;
    // Open areas: a label per cell (-1 blocked), for the blocked cells of `regionVersion_`.
    std::vector<int> region_;
    uint64_t regionVersion_ = 0;
    std::vector<int> regionQueue_;
    struct Nearest {
        uint64_t version = 0;
        int region = -1, goal = -1, cell = -1;
    };
    std::array<Nearest, 4> nearest_{};
    size_t nextNearest_ = 0;
};

}  // namespace vp
