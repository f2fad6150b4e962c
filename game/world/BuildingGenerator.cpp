/*
 * Turns a few building parameters in JSON into a list of child objects, one per fragment. Generate
 * reads and checks the parameters, seeds a random generator, lets the chosen style function fill a
 * Plan with pieces, and writes each piece as a JSON node. The styles share helpers that lay walls
 * in courses around openings and build roofs. Plan and styles draw from one random sequence, so
 * the order of calls is part of the result: an added or moved draw changes the later choices for
 * the same seed. Positions are in metres around the middle of the footprint, with the ground at y
 * = 0.
 */
#include "game/world/BuildingGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/content/Generators.h"
#include "engine/core/Mathf.h"
#include "engine/reflect/Context.h"

namespace game {

namespace {

using engine::Vec3;
using nlohmann::json;

constexpr float PI = 3.14159265358979f;

// PCG32: a small generator of our own, so a seed lays out the same building everywhere and
// loading a level never disturbs the game's own random sequence.
class Rng {
public:
    // The state is stepped before and after the seed is added, so that neighbouring seeds are
    // mixed before the first number is handed out.
    explicit Rng(uint64_t seed) {
        state_ = 0;
        Next();
        state_ += seed + 0x853c49e6748fea9bull;
        Next();
    }
    // Advances the state by a multiplication and an addition modulo 2^64, and makes the output
    // from the old state. Its top five bits choose how far the 32-bit result is rotated. The mask
    // on the left shift keeps it at 0 for a rotation of 0, where a shift by 32 would be undefined.
    uint32_t Next() {
        const uint64_t old = state_;
        state_ = old * 6364136223846793005ull + INC;
        const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    // In [0, 1).
    float Value() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float a, float b) { return a + (b - a) * Value(); }
    // In [0, n).
    int Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    // Value stays below 1, so a chance of 1 succeeds every time and a chance of 0 never does. One
    // number is drawn in either case.
    bool Chance(float p) { return Value() < p; }

private:
    // Has to be odd, or the sequence would not run through its full period.
    static constexpr uint64_t INC = 0xda3e39cb94b95bdbull;
    uint64_t state_;
};

// Shared materials: data/materials/buildings/<family>_<shade>.
struct Family {
    const char* name;
    // Shades are numbered from 0, so 4 allows the suffixes 0 to 3. A change here also alters which
    // shades a seed draws, and a family with one shade takes no number from the sequence.
    int shades;
};
constexpr Family FAMILIES[] = {
    {"brick", 4},    {"stone", 2},   {"glass", 2}, {"frame", 1}, {"door", 2},  {"tile", 4},  {"slate", 4},
    {"concrete", 4}, {"plaster", 4}, {"band", 2},  {"wood", 4},  {"metal", 4}, {"sheet", 2},
};
// Compares the text, not the pointers. An unlisted family counts as having one shade and so gets
// shade 0.
int ShadesOf(const char* family) {
    for (const Family& f : FAMILIES)
        if (std::string_view(f.name) == family) return f.shades;
    return 1;
}

// Selects the mesh in Node; the collider is a box for both.
enum class Shape { Box, Wedge };

// One fragment before it becomes JSON. The two strings are not owned and have to outlive the plan,
// which the string literals passed by the styles do.
struct Piece {
    const char* kind;
    Vec3 center{0};
    Vec3 size{1};   // along the piece's own axes
    Vec3 euler{0};  // degrees
    Shape shape = Shape::Box;
    const char* family = "brick";
    int shade = 0;
};

// Filled by ReadParams; the values here stand when a parameter is left out. A footprint is
// required, so width (along x) and depth (along z) are above 0 by the time a style runs.
struct Params {
    std::string style;
    float width = 0;
    float depth = 0;
    int floors = 1;
    int64_t seed = 0;
    float floorHeight = 0;  // 0: the style's own
    // Read as three positive numbers or not at all, which is why the styles test x alone.
    Vec3 piece{0};          // 0: the style's own
    float roofPitch = 35;
};

// The pieces of one building, in the order they become children.
class Plan {
public:
    // Holds a reference, so the generator has to outlive the plan.
    explicit Plan(Rng& rng) : rng_(rng) {}
    Rng& Random() { return rng_; }
    // True once the limit is exceeded, not when it is reached: a building of exactly MAX_FRAGMENTS
    // pieces is accepted.
    bool Full() const { return count_ > BuildingGenerator::MAX_FRAGMENTS; }
    int Count() const { return count_; }
    const std::vector<Piece>& Pieces() const { return pieces_; }

    // A piece with a shade of its family drawn from the seed. Pieces too thin to see or to
    // hit are left out.
    void Add(const char* kind, const char* family, const Vec3& center, const Vec3& size,
             Shape shape = Shape::Box, const Vec3& euler = Vec3(0)) {
        // Tested before anything is counted or drawn, so a dropped piece costs no fragment and no
        // random number.
        if (size.x < MIN_SIZE || size.y < MIN_SIZE || size.z < MIN_SIZE) return;
        // Counted before the limit is tested, so one piece too many makes Full true while the list
        // itself stops growing. Loops may then stop early or run on, since Generate discards a
        // full plan.
        ++count_;
        if (Full()) return;
        Piece p;
        p.kind = kind;
        p.family = family;
        p.center = center;
        p.size = size;
        p.shape = shape;
        p.euler = euler;
        // One draw per stored piece, in the order of the Add calls; reordering those calls
        // recolours the building.
        p.shade = rng_.Below(ShadesOf(family));
        pieces_.push_back(p);
    }

private:
    static constexpr float MIN_SIZE = 0.02f;
    Rng& rng_;
    std::vector<Piece> pieces_;
    int count_ = 0;
};

// ---------------------------------------------------------------------------------------
// Walls: courses of pieces laid along a straight line, around rectangular openings.

struct Course {
    float y0, y1;  // relative to the wall's foot
    const char* kind;
    const char* family;
    // Joints shift by this share of a piece on every other course (0.5: running bond).
    float bond;
};

// An opening covers whole courses [c0, c1) between u0 and u1.
struct Opening {
    // Courses 3 to 7 remove the courses 3, 4, 5 and 6; the top edge is then the foot of course 7.
    float u0, u1;
    int c0, c1;
};

// A straight line of masonry measured by u, the distance from its origin along x or z. Code that
// works in u and y serves all four sides.
struct Wall {
    Vec3 origin{0};  // foot of the wall at u = 0, on its centre line
    bool alongX = true;
    float length = 0;
    float thickness = 0.3f;
    float pieceLength = 0.6f;

    Vec3 At(float u, float y) const { return origin + (alongX ? Vec3(u, y, 0) : Vec3(0, y, u)); }
    Vec3 Size(float along, float height, float across) const {
        return alongX ? Vec3(along, height, across) : Vec3(across, height, along);
    }
};

// Turns a rectangle on the wall's face into a centred piece of the given thickness, which may
// differ from the wall's own, as for glass or sills.
void AddAlong(Plan& plan, const Wall& w, const char* kind, const char* family, float u0, float u1, float y0,
              float y1, float thickness, float offset = 0) {
    Vec3 c = w.At((u0 + u1) * 0.5f, (y0 + y1) * 0.5f);
    // `offset` moves the piece off the centre line (outwards is the wall's -z or -x side).
    if (w.alongX)
        c.z += offset;
    else
        c.x += offset;
    plan.Add(kind, family, c, w.Size(u1 - u0, y1 - y0, thickness));
}

// Works course by course: it cuts the openings out of the full length, then divides what is left
// at the joints. The openings themselves stay empty for AddWindow and AddDoor to fill.
void FillWall(Plan& plan, const Wall& w, const std::vector<Course>& courses,
              const std::vector<Opening>& openings) {
    const float pl = w.pieceLength;
    // With pieces of 0.6 a joint has to stay more than 0.21 from either end of its stretch.
    const float minLen = pl * 0.35f;
    for (size_t ci = 0; ci < courses.size() && !plan.Full(); ++ci) {
        const Course& course = courses[ci];
        // The free stretches of this course.
        std::vector<std::pair<float, float>> free{{0.0f, w.length}};
        // Each opening cuts the stretches left by the ones before it, so their order does not
        // matter and overlaps do no harm. An opening from 2.5 to 3.5 in a wall of 6 leaves 0 to
        // 2.5 and 3.5 to 6.
        for (const Opening& o : openings) {
            if (static_cast<int>(ci) < o.c0 || static_cast<int>(ci) >= o.c1) continue;
            std::vector<std::pair<float, float>> next;
            for (auto [a, b] : free) {
                if (o.u1 <= a || o.u0 >= b) {
                    next.emplace_back(a, b);
                    continue;
                }
                // The strict comparisons leave no empty stretch where an opening reaches an end.
                if (o.u0 > a) next.emplace_back(a, o.u0);
                if (o.u1 < b) next.emplace_back(o.u1, b);
            }
            free = std::move(next);
        }
        // The joints are measured from the wall's start, not from the stretch, so the bond runs on
        // unbroken past a window.
        const float shift = (ci % 2 == 1) ? course.bond * pl : 0.0f;
        for (auto [a, b] : free) {
            if (b - a < 0.02f) continue;
            // Joints on the course's grid, none so near an end that a sliver would be left.
            std::vector<float> cuts{a};
            // The first joint to the right of a. For a = 0, a shift of 0.3 and pieces of 0.6,
            // floor(-0.5) + 1 is 0, which puts it at 0.3.
            const int j0 = static_cast<int>(std::floor((a - shift) / pl)) + 1;
            for (int j = j0;; ++j) {
                const float x = shift + static_cast<float>(j) * pl;
                // A joint too near the end is dropped and the last piece grows instead: a stretch
                // of 2.0 with pieces of 0.6 is cut at 0.6 and 1.2, and the last piece is 0.8 long.
                if (x >= b - minLen) break;
                if (x > a + minLen) cuts.push_back(x);
            }
            cuts.push_back(b);
            for (size_t k = 0; k + 1 < cuts.size(); ++k)
                AddAlong(plan, w, course.kind, course.family, cuts[k], cuts[k + 1], course.y0, course.y1,
                         w.thickness);
        }
    }
}

// Courses of equal height `h` from y0 up to y1 (the last one fitted exactly).
void UniformCourses(std::vector<Course>& out, float y0, float y1, float h, const char* kind,
                    const char* family, float bond) {
    // The height is adjusted to fit: 2.8 m in courses of 0.3 gives 9.33, so 9 courses of about
    // 0.311 each.
    const int n = std::max(1, static_cast<int>(std::lround((y1 - y0) / h)));
    for (int i = 0; i < n; ++i)
        out.push_back({y0 + (y1 - y0) * static_cast<float>(i) / n,
                       y0 + (y1 - y0) * static_cast<float>(i + 1) / n, kind, family, bond});
}

// The course index whose foot is nearest to y.
int CourseAt(const std::vector<Course>& courses, float y) {
    int best = 0;
    float bestD = 1e9f;
    // Runs one step past the last course so that the top of the wall can be the answer too, as
    // index size(). The list must not be empty. On a tie the lower course wins.
    for (size_t i = 0; i <= courses.size(); ++i) {
        const float foot = i < courses.size() ? courses[i].y0 : courses.back().y1;
        const float d = std::fabs(foot - y);
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Accepts the index size() as well, meaning the wall's top, to match what CourseAt returns.
float FootOf(const std::vector<Course>& courses, int c) {
    return c < static_cast<int>(courses.size()) ? courses[static_cast<size_t>(c)].y0 : courses.back().y1;
}

// Evenly spaced window centres along a wall.
std::vector<float> Slots(float length, float spacing, float margin) {
    std::vector<float> out;
    // A wall of 8 with a spacing of 2.4 and a margin of 0.7 gives floor(6.6 / 2.4) + 1 = 3
    // centres, at about 1.33, 4 and 6.67.
    const int n = static_cast<int>(std::floor((length - 2 * margin) / spacing)) + 1;
    // Also catches a wall of negative length, which a footprint narrower than its two corners
    // produces.
    if (length < spacing * 0.75f || n <= 0) return out;
    for (int i = 0; i < n; ++i)
        out.push_back(length * (static_cast<float>(i) + 0.5f) / static_cast<float>(n));
    return out;
}

// A window: a sill, two panes with a bar between them and a lintel.
void AddWindow(Plan& plan, const Wall& w, const Opening& o, const std::vector<Course>& courses, bool sill,
               const char* stoneFamily) {
    // The edges come from the courses and not from the wanted heights, so the window fills exactly
    // the hole FillWall left.
    const float y0 = FootOf(courses, o.c0), y1 = FootOf(courses, o.c1);
    // Sill and lintel are each held to a fifth of the height, so a low window keeps at least three
    // fifths for its panes.
    const float sillH = sill ? std::min(0.1f, (y1 - y0) * 0.2f) : 0.0f;
    const float lintelH = std::min(0.15f, (y1 - y0) * 0.2f);
    if (sill) AddAlong(plan, w, "Sill", stoneFamily, o.u0, o.u1, y0, y0 + sillH, w.thickness + 0.1f);
    AddAlong(plan, w, "Lintel", stoneFamily, o.u0, o.u1, y1 - lintelH, y1, w.thickness);
    // An opening 1 m wide gets two panes of 0.46 and a bar of 0.08 between them.
    const float mid = (o.u0 + o.u1) * 0.5f, bar = 0.08f;
    const float glass = std::min(0.06f, w.thickness);
    AddAlong(plan, w, "Window", "glass", o.u0, mid - bar * 0.5f, y0 + sillH, y1 - lintelH, glass);
    AddAlong(plan, w, "Window", "frame", mid - bar * 0.5f, mid + bar * 0.5f, y0 + sillH, y1 - lintelH,
             glass + 0.02f);
    AddAlong(plan, w, "Window", "glass", mid + bar * 0.5f, o.u1, y0 + sillH, y1 - lintelH, glass);
}

// A door: two leaves, upper and lower, under a lintel.
void AddDoor(Plan& plan, const Wall& w, const Opening& o, const std::vector<Course>& courses,
             const char* stoneFamily) {
    const float y0 = FootOf(courses, o.c0), y1 = FootOf(courses, o.c1);
    const float lintelH = std::min(0.15f, (y1 - y0) * 0.15f);
    AddAlong(plan, w, "Lintel", stoneFamily, o.u0, o.u1, y1 - lintelH, y1, w.thickness);
    const float leaf = std::min(0.1f, w.thickness);
    // The lower leaf takes 55 percent of the height below the lintel.
    const float split = y0 + (y1 - lintelH - y0) * 0.55f;
    AddAlong(plan, w, "Door", "door", o.u0, o.u1, y0, split, leaf);
    AddAlong(plan, w, "Door", "door", o.u0, o.u1, split, y1 - lintelH, leaf);
}

// The four walls of a box: front (-z) and back (+z) between the corner columns, then the
// sides. Index order: front, back, left (-x), right (+x).
std::vector<Wall> Walls(float width, float depth, float thickness, float pieceLength) {
    // Every wall begins and ends one thickness inside the footprint, leaving the corner squares to
    // Corners. A width of 10 with a thickness of 0.3 gives a front wall 9.4 long, from x = -4.7 to
    // 4.7.
    const float t = thickness;
    std::vector<Wall> walls(4);
    walls[0] = {Vec3(-width * 0.5f + t, 0, -depth * 0.5f + t * 0.5f), true, width - 2 * t, t, pieceLength};
    walls[1] = {Vec3(-width * 0.5f + t, 0, depth * 0.5f - t * 0.5f), true, width - 2 * t, t, pieceLength};
    walls[2] = {Vec3(-width * 0.5f + t * 0.5f, 0, -depth * 0.5f + t), false, depth - 2 * t, t, pieceLength};
    walls[3] = {Vec3(width * 0.5f - t * 0.5f, 0, -depth * 0.5f + t), false, depth - 2 * t, t, pieceLength};
    return walls;
}

// Corner columns, one piece per course.
void Corners(Plan& plan, float width, float depth, float t, const std::vector<Course>& courses,
             const char* family) {
    for (const Course& c : courses)
        for (int i = 0; i < 4; ++i) {
            // The low bit of i picks the side in x and the next one the side in z, so 0 to 3 visit
            // all four corners.
            const float x = (i % 2 == 0 ? -1.0f : 1.0f) * (width * 0.5f - t * 0.5f);
            const float z = (i / 2 == 0 ? -1.0f : 1.0f) * (depth * 0.5f - t * 0.5f);
            plan.Add("Corner", family, Vec3(x, (c.y0 + c.y1) * 0.5f, z), Vec3(t, c.y1 - c.y0, t));
        }
}

// A gable roof of wedge courses over a width x depth box whose top is at y0; the ridge runs
// along the longer side. Inside each course a filler block closes the roof.
void GableRoof(Plan& plan, float width, float depth, float y0, float pitchDeg, float courseHeight,
               const char* family) {
    const float overhang = 0.3f;
    const bool ridgeAlongX = width >= depth;
    const float along = (ridgeAlongX ? width : depth) + 2 * overhang;
    // An 8 x 6 box with a pitch of 35 degrees has half = 3 + 0.3 = 3.3 and a height of about 2.31.
    // Courses of 0.39 then give 6 steps, each about 0.385 high and 0.55 deep.
    const float half = (ridgeAlongX ? depth : width) * 0.5f + overhang;
    const float height = half * std::tan(pitchDeg * PI / 180.0f);
    const int courses = std::max(1, static_cast<int>(std::lround(height / courseHeight)));
    const float hc = height / static_cast<float>(courses), run = half / static_cast<float>(courses);
    const int segments = std::max(1, static_cast<int>(std::lround(along / 1.2f)));
    const float seg = along / static_cast<float>(segments);
    // Lets the loop work in one frame: a runs along the ridge, s across it.
    auto place = [&](float a, float s, float y) { return ridgeAlongX ? Vec3(a, y, s) : Vec3(s, y, a); };
    for (int k = 0; k < courses && !plan.Full(); ++k) {
        const float y = y0 + (static_cast<float>(k) + 0.5f) * hc;
        // The course's outer edge and the edge where its wedge ends. The next course starts there,
        // one step further in and up.
        const float outer = half - static_cast<float>(k) * run, inner = outer - run;
        for (int i = 0; i < segments; ++i) {
            const float a = -along * 0.5f + (static_cast<float>(i) + 0.5f) * seg;
            // The wedge's slope rises along its own +z: towards the ridge on both sides.
            const float yawFront = ridgeAlongX ? 0.0f : 90.0f;
            // A wedge's size is given along its own axes, so the yaw turns it into place. The
            // filler between the wedges is not rotated and has to swap its x and z sizes instead.
            plan.Add("Roof", family, place(a, -(outer + inner) * 0.5f, y), Vec3(seg, hc, run), Shape::Wedge,
                     Vec3(0, yawFront, 0));
            // In the top course the two wedges meet at the ridge, and no width is left to fill.
            if (inner > 0.01f)
                plan.Add("Roof", family, place(a, 0, y),
                         ridgeAlongX ? Vec3(seg, hc, 2 * inner) : Vec3(2 * inner, hc, seg));
            plan.Add("Roof", family, place(a, (outer + inner) * 0.5f, y), Vec3(seg, hc, run), Shape::Wedge,
                     Vec3(0, yawFront + 180.0f, 0));
        }
    }
}

// ---------------------------------------------------------------------------------------
// Styles

// A brick house: running-bond walls with stone corners, windows on every floor, a front door
// and a pitched roof with a chimney.
void BrickHouse(const Params& p, Plan& plan) {
    Rng& rng = plan.Random();
    const Vec3 brick = p.piece.x > 0 ? p.piece : Vec3(0.6f, 0.3f, 0.3f);
    const float fh = p.floorHeight > 0 ? p.floorHeight : 2.8f;
    const float t = brick.z;
    const float wallHeight = fh * static_cast<float>(p.floors);
    std::vector<Course> courses;
    // Courses are fitted floor by floor, so each floor starts on a course foot and CourseAt can
    // find it exactly.
    for (int f = 0; f < p.floors; ++f)
        UniformCourses(courses, fh * static_cast<float>(f), fh * static_cast<float>(f + 1), brick.y, "Brick",
                       "brick", 0.5f);
    Corners(plan, p.width, p.depth, t, courses, "stone");
    std::vector<Wall> walls = Walls(p.width, p.depth, t, brick.x);
    const int doorWall = 0;
    for (size_t wi = 0; wi < walls.size() && !plan.Full(); ++wi) {
        const Wall& w = walls[wi];
        std::vector<Opening> openings;
        std::vector<bool> isDoor;
        const std::vector<float> slots = Slots(w.length, 2.4f, 0.7f);
        const float ww = std::min(1.0f, w.length * 0.4f);
        // The middle slot of the front wall: index 1 of 3. With no slots the loop below never
        // runs, and the house gets no door.
        const int doorSlot = static_cast<int>(wi) == doorWall ? static_cast<int>(slots.size()) / 2 : -1;
        for (int f = 0; f < p.floors; ++f) {
            const float base = fh * static_cast<float>(f);
            for (size_t si = 0; si < slots.size(); ++si) {
                const bool door = f == 0 && static_cast<int>(si) == doorSlot;
                const int c0 = door ? CourseAt(courses, base) : CourseAt(courses, base + 0.9f);
                int c1 = CourseAt(courses, door ? base + 2.1f : base + 2.1f);
                // Keeps at least one course of brick between an opening and the next floor. With
                // floors of 2.8 and nine courses each, a ground-floor window takes courses 3 to 7,
                // about 0.93 to 2.18 m.
                c1 = std::min(c1, CourseAt(courses, base + fh) - 1);
                // On a very low floor nothing is left between the two edges, and the wall stays
                // closed there.
                if (c1 <= c0) continue;
                openings.push_back({slots[si] - ww * 0.5f, slots[si] + ww * 0.5f, c0, c1});
                isDoor.push_back(door);
            }
        }
        FillWall(plan, w, courses, openings);
        // openings and isDoor are filled side by side, so the same index describes one opening.
        for (size_t i = 0; i < openings.size(); ++i) {
            if (isDoor[i])
                AddDoor(plan, w, openings[i], courses, "stone");
            else
                AddWindow(plan, w, openings[i], courses, true, "stone");
        }
    }
    // Drawn after the walls, so the number of shades drawn for them affects which roof the seed
    // gives.
    const char* roofFamily = rng.Chance(0.5f) ? "tile" : "slate";
    GableRoof(plan, p.width, p.depth, wallHeight, p.roofPitch, std::max(0.3f, brick.y * 1.3f), roofFamily);
    // A chimney on one slope, standing a little into the roof.
    const bool ridgeAlongX = p.width >= p.depth;
    const float along = ridgeAlongX ? p.width : p.depth;
    const float half = (ridgeAlongX ? p.depth : p.width) * 0.5f + 0.3f;
    if (along > 3.0f) {
        const float a = rng.Range(-along * 0.3f, along * 0.3f);
        // Four tenths of the way from the ridge to the eaves, on a side chosen by the seed. The
        // roof has 0.6 of its height left there, which is the factor used for the surface.
        const float s = (rng.Chance(0.5f) ? -1.0f : 1.0f) * half * 0.4f;
        const float surface = wallHeight + half * std::tan(p.roofPitch * PI / 180.0f) * 0.6f;
        for (int i = 0; i < 3; ++i) {
            // The lowest block's foot is 0.2 below the roof surface and its centre 0.25 above that
            // foot; the three blocks stack without gaps.
            const float y = surface - 0.2f + 0.25f + 0.5f * static_cast<float>(i);
            plan.Add("Chimney", "brick", ridgeAlongX ? Vec3(a, y, s) : Vec3(s, y, a), Vec3(0.6f, 0.5f, 0.6f));
        }
    }
}

// A concrete block of flats: a floor band and rows of panels per floor, windows in a row on
// every floor, an entrance, balconies on some, a flat roof with a parapet.
void Flats(const Params& p, Plan& plan) {
    Rng& rng = plan.Random();
    // The y of a piece has no effect in this style: the panel heights follow from the floor
    // height.
    const Vec3 panel = p.piece.x > 0 ? p.piece : Vec3(1.5f, 0.0f, 0.3f);
    const float fh = p.floorHeight > 0 ? p.floorHeight : 3.0f;
    const float t = panel.z;
    const char* wallFamily = rng.Chance(0.5f) ? "concrete" : "plaster";
    // A floor of 3 m is split into a band of 0.3, a lower panel of 0.81, a window row of 1.485 and
    // the remaining 0.405 on top.
    const float band = std::min(0.3f, fh * 0.1f);
    const float lower = (fh - band) * 0.3f, window = (fh - band) * 0.55f;
    std::vector<Course> courses;
    for (int f = 0; f < p.floors; ++f) {
        const float b = fh * static_cast<float>(f);
        // Exactly four courses per floor, in this order; the openings below count on it when they
        // compute 4 * f.
        courses.push_back({b, b + band, "Slab", "band", 0});
        courses.push_back({b + band, b + band + lower, "Panel", wallFamily, 0});
        courses.push_back({b + band + lower, b + band + lower + window, "Panel", wallFamily, 0});
        courses.push_back({b + band + lower + window, b + fh, "Panel", wallFamily, 0});
    }
    Corners(plan, p.width, p.depth, t, courses, wallFamily);
    std::vector<Wall> walls = Walls(p.width, p.depth, t, panel.x);
    const bool balconies = rng.Chance(0.6f);
    for (size_t wi = 0; wi < walls.size() && !plan.Full(); ++wi) {
        const Wall& w = walls[wi];
        const std::vector<float> slots = Slots(w.length, 3.0f, 0.9f);
        const float ww = std::min(1.6f, w.length * 0.4f);
        const int doorSlot = wi == 0 ? static_cast<int>(slots.size()) / 2 : -1;
        std::vector<Opening> openings;
        std::vector<bool> isDoor;
        for (int f = 0; f < p.floors; ++f)
            for (size_t si = 0; si < slots.size(); ++si) {
                const bool door = f == 0 && static_cast<int>(si) == doorSlot;
                const int c = 4 * f;
                // A window takes the third course of its floor, and a door the second and third,
                // so it stands on the floor band.
                openings.push_back(
                    {slots[si] - ww * 0.5f, slots[si] + ww * 0.5f, door ? c + 1 : c + 2, c + 3});
                isDoor.push_back(door);
            }
        FillWall(plan, w, courses, openings);
        for (size_t i = 0; i < openings.size(); ++i) {
            if (isDoor[i])
                AddDoor(plan, w, openings[i], courses, "band");
            else
                AddWindow(plan, w, openings[i], courses, false, "band");
        }
        // Balconies on the front, every other window from the first floor up.
        if (wi != 0 || !balconies) continue;
        // The starting slot alternates with the floor, which staggers the balconies: slots 1, 3 on
        // the first floor up, then 0, 2 on the next.
        for (int f = 1; f < p.floors; ++f)
            for (size_t si = (f % 2); si < slots.size(); si += 2) {
                const float u0 = slots[si] - ww * 0.5f - 0.2f, u1 = slots[si] + ww * 0.5f + 0.2f;
                const float y = fh * static_cast<float>(f);
                // For a wall 0.3 thick this is -0.65, so the 1 m platform starts at the wall's
                // outer face. The railing, another 0.47 out and 0.06 thick, ends flush with the
                // platform's outer edge.
                const float out = -(t * 0.5f + 0.5f);  // the front wall's outer side is -z
                AddAlong(plan, w, "Balcony", "band", u0, u1, y, y + 0.15f, 1.0f, out);
                AddAlong(plan, w, "Balcony", "metal", u0, u1, y + 0.15f, y + 1.0f, 0.06f, out - 0.47f);
            }
    }
    // The flat roof: slabs over the whole top, a parapet along the edge, a stair housing.
    const float top = fh * static_cast<float>(p.floors);
    // Slabs are about 2 m wide and stretched to fit: a width of 9 gives 5 slabs of 1.8.
    const int nx = std::max(1, static_cast<int>(std::lround(p.width / 2.0f)));
    const int nz = std::max(1, static_cast<int>(std::lround(p.depth / 2.0f)));
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < nz; ++k) {
            const float sx = p.width / static_cast<float>(nx), sz = p.depth / static_cast<float>(nz);
            plan.Add("Roof", "band",
                     Vec3(-p.width * 0.5f + (static_cast<float>(i) + 0.5f) * sx, top + 0.125f,
                          -p.depth * 0.5f + (static_cast<float>(k) + 0.5f) * sz),
                     Vec3(sx, 0.25f, sz));
        }
    // The parapet is laid as one more course on the same walls. It starts 0.25 above the top
    // because the roof slabs are that thick.
    std::vector<Course> parapet{{top + 0.25f, top + 0.85f, "Parapet", wallFamily, 0}};
    Corners(plan, p.width, p.depth, t, parapet, wallFamily);
    for (const Wall& w : walls) FillWall(plan, w, parapet, {});
    // The housing's centre stays 2 m from every edge, and above 5 m that leaves a range to draw
    // from. A smaller roof draws nothing.
    if (p.width > 5 && p.depth > 5) {
        const float x = rng.Range(-p.width * 0.5f + 2.0f, p.width * 0.5f - 2.0f);
        const float z = rng.Range(-p.depth * 0.5f + 2.0f, p.depth * 0.5f - 2.0f);
        plan.Add("Roof", wallFamily, Vec3(x, top + 0.25f + 1.0f, z), Vec3(2.4f, 2.0f, 2.4f));
        // The block reaches 2 m above the slabs, and the lid, 0.2 thick, rests on it.
        plan.Add("Roof", "band", Vec3(x, top + 0.25f + 2.1f, z), Vec3(2.6f, 0.2f, 2.6f));
    }
}

// A picket fence: posts, two rails between them and pickets on the outside. Along the
// footprint's edge, with a gap for a gate at the front; a footprint under a metre deep is
// one straight run along x.
void Fence(const Params& p, Plan& plan) {
    Rng& rng = plan.Random();
    const Vec3 picket = p.piece.x > 0 ? p.piece : Vec3(0.1f, 1.0f, 0.03f);
    const float post = 0.14f, postH = picket.y + 0.2f;
    // Posts stand on the run's ends; the side runs share the corner posts of the others.
    struct Run {
        // outward is a unit vector away from the enclosed ground and decides on which side of the
        // rails the pickets sit.
        Vec3 from, to, outward;
        bool endPosts = true;
    };
    std::vector<Run> runs;
    const float w = p.width * 0.5f, d = p.depth * 0.5f;
    if (p.depth < 1.0f) {
        runs.push_back({Vec3(-w, 0, 0), Vec3(w, 0, 0), Vec3(0, 0, -1)});
    } else {
        // A front 10 m wide gets a gate of 1.2 m, one 2 m wide a gate of 0.6. Its middle stays
        // within the central half of the front.
        const float gate = std::min(1.2f, p.width * 0.3f);
        const float gx = rng.Range(-w * 0.5f, w * 0.5f);
        runs.push_back({Vec3(-w, 0, -d), Vec3(gx - gate * 0.5f, 0, -d), Vec3(0, 0, -1)});
        runs.push_back({Vec3(gx + gate * 0.5f, 0, -d), Vec3(w, 0, -d), Vec3(0, 0, -1)});
        runs.push_back({Vec3(-w, 0, d), Vec3(w, 0, d), Vec3(0, 0, 1)});
        runs.push_back({Vec3(-w, 0, -d), Vec3(-w, 0, d), Vec3(-1, 0, 0), false});
        runs.push_back({Vec3(w, 0, -d), Vec3(w, 0, d), Vec3(1, 0, 0), false});
    }
    for (const Run& r : runs) {
        const Vec3 span = r.to - r.from;
        const float len = glm::length(span);
        // Leaves out runs too short for posts and pickets, and keeps the division below away from
        // a length of 0.
        if (len < post * 3) continue;
        const Vec3 dir = span / len;
        const bool alongX = std::fabs(dir.x) > 0.5f;
        auto size = [&](float along, float h, float across) {
            return alongX ? Vec3(along, h, across) : Vec3(across, h, along);
        };
        // Bays are about 2 m long and adjusted to fit. There is one more post position than bays,
        // hence the <= in the loop.
        const int bays = std::max(1, static_cast<int>(std::lround(len / 2.0f)));
        const float bay = len / static_cast<float>(bays);
        for (int i = 0; i <= bays && !plan.Full(); ++i) {
            const Vec3 at = r.from + dir * (static_cast<float>(i) * bay);
            if (r.endPosts || (i > 0 && i < bays))
                plan.Add("Post", "wood", at + Vec3(0, postH * 0.5f, 0), size(post, postH, post));
            // The last position carries a post but starts no further bay.
            if (i == bays) break;
            // Rails and pickets from one post's face to the next.
            const float railLen = bay - post;
            const Vec3 mid = at + dir * (bay * 0.5f);
            for (float ry : {0.3f, picket.y - 0.15f})
                plan.Add("Rail", "wood", mid + Vec3(0, ry, 0), size(railLen, 0.08f, 0.05f));
            // A bay of 2 m leaves 1.86 between the posts; pickets of 0.1 at a pitch of at least
            // 0.18 make 10, spaced 0.186 apart.
            const int n = std::max(1, static_cast<int>(std::floor(railLen / (picket.x * 1.8f))));
            const float step = railLen / static_cast<float>(n);
            for (int k = 0; k < n; ++k) {
                const float u = -railLen * 0.5f + (static_cast<float>(k) + 0.5f) * step;
                // Moved outwards by half the rail's depth and half its own, so the picket's back
                // lies against the rail's face. Its foot is 0.05 above the ground.
                plan.Add("Picket", "wood",
                         mid + dir * u + r.outward * (0.025f + picket.z * 0.5f) +
                             Vec3(0, 0.05f + picket.y * 0.5f, 0),
                         size(std::min(picket.x, step), picket.y, picket.z));
            }
        }
    }
}

// A water tower: four legs of stacked beams with braces, a deck, a round tank of staves and a
// pointed lid.
void WaterTower(const Params& p, Plan& plan) {
    Rng& rng = plan.Random();
    // The tank is as wide as the smaller side of the footprint but never under 2 m, so a tiny
    // footprint is exceeded.
    const float dt = std::max(2.0f, std::min(p.width, p.depth));
    const float fh = p.floorHeight > 0 ? p.floorHeight : 3.0f;
    const float legH = fh * static_cast<float>(p.floors);
    const float a = dt * 0.3f, leg = 0.3f;
    const char* legFamily = rng.Chance(0.5f) ? "wood" : "metal";
    const int segs = std::max(1, static_cast<int>(std::lround(legH / 1.5f)));
    const float segH = legH / static_cast<float>(segs);
    for (int s = 0; s < segs; ++s) {
        const float y = segH * (static_cast<float>(s) + 0.5f);
        for (int i = 0; i < 4; ++i)
            plan.Add("Leg", legFamily, Vec3(i % 2 ? a : -a, y, i / 2 ? a : -a), Vec3(leg, segH, leg));
        // Braces go on the joints between two leg segments, so the top of the legs, where the deck
        // lies, gets none.
        if (s + 1 == segs) break;
        const float by = segH * static_cast<float>(s + 1);
        // From the face of one leg to the face of the next: for a tank of 4 m, 2.4 - 0.3 = 2.1.
        const float len = 2 * a - leg;
        plan.Add("Brace", legFamily, Vec3(0, by, -a), Vec3(len, 0.15f, 0.15f));
        plan.Add("Brace", legFamily, Vec3(0, by, a), Vec3(len, 0.15f, 0.15f));
        plan.Add("Brace", legFamily, Vec3(-a, by, 0), Vec3(0.15f, 0.15f, len));
        plan.Add("Brace", legFamily, Vec3(a, by, 0), Vec3(0.15f, 0.15f, len));
    }
    // Half the deck's side: the tank's outer radius and a walkway of 0.3. A tank of 5 m gives a
    // deck of 5.6 m, laid with 14 planks of 0.4.
    const float deck = dt * 0.5f + 0.3f;
    const int planks = std::max(2, static_cast<int>(std::lround(2 * deck / 0.4f)));
    for (int i = 0; i < planks; ++i) {
        const float z = -deck + (static_cast<float>(i) + 0.5f) * (2 * deck / static_cast<float>(planks));
        plan.Add("Deck", "wood", Vec3(0, legH + 0.075f, z),
                 Vec3(2 * deck, 0.15f, 2 * deck / static_cast<float>(planks)));
    }
    const int staves = 12, rings = 3;
    // The radius to the middle of the staves; half their thickness of 0.12 is taken off so that
    // the outside is dt wide.
    const float r = dt * 0.5f - 0.06f, ringH = 1.1f;
    // The side of a regular twelve-sided polygon around a circle of radius r, with 0.02 added so
    // that neighbours overlap at the seams. For r = 2.44 that is about 1.33.
    const float stave = 2 * r * std::tan(PI / static_cast<float>(staves)) + 0.02f;
    const float base = legH + 0.15f;
    for (int k = 0; k < rings; ++k)
        for (int i = 0; i < staves; ++i) {
            // The middle ring is turned by half a stave, 15 degrees, so its seams do not line up
            // with those above and below.
            const float phi = 2 * PI * (static_cast<float>(i) + (k % 2) * 0.5f) / static_cast<float>(staves);
            // Turns the stave's thin z axis to point along the radius: at phi = 0 the yaw is 90
            // and z points to +x.
            const float yaw = 90.0f - phi * 180.0f / PI;
            plan.Add(
                "Tank", "metal",
                Vec3(r * std::cos(phi), base + ringH * (static_cast<float>(k) + 0.5f), r * std::sin(phi)),
                Vec3(stave, ringH, 0.12f), Shape::Box, Vec3(0, yaw, 0));
        }
    const float top = base + ringH * rings, lidH = r * 0.45f, run = r * 0.95f;
    for (int i = 0; i < staves; ++i) {
        const float phi = 2 * PI * static_cast<float>(i) / static_cast<float>(staves);
        // The slope rises along the wedge's +z: pointed at the axis.
        const float yaw = 270.0f - phi * 180.0f / PI;
        // Puts the wedge's outer edge at r and its tip at 0.05 r, short of the axis; the small
        // block added last sits over the middle.
        const float rc = r - run * 0.5f;
        plan.Add("Lid", "metal", Vec3(rc * std::cos(phi), top + lidH * 0.5f, rc * std::sin(phi)),
                 Vec3(stave, lidH, run), Shape::Wedge, Vec3(0, yaw, 0));
    }
    plan.Add("Lid", "metal", Vec3(0, top + lidH + 0.1f, 0), Vec3(0.4f, 0.2f, 0.4f));
}

// A wooden shed: walls of vertical boards, a door, a roof of sheets sloping to the back.
void Shed(const Params& p, Plan& plan) {
    // As with the flats, the y of a piece is not used: each board is as high as its place in the
    // wall needs.
    const Vec3 board = p.piece.x > 0 ? p.piece : Vec3(0.25f, 0.0f, 0.06f);
    const float fh = p.floorHeight > 0 ? p.floorHeight : 2.4f;
    const float hf = fh * static_cast<float>(p.floors);
    // The back is lower by a fifth of the depth, at most 0.6. A shed 2.4 high and 3 deep is 1.8
    // high at the back.
    const float hb = hf - std::min(0.6f, p.depth * 0.2f);
    const float t = board.z, bw = board.x;
    const float w = p.width * 0.5f, d = p.depth * 0.5f;
    const float doorW = std::min(1.0f, p.width * 0.4f), doorH = std::min(2.0f, hf - 0.2f);
    // Front and back: boards across the whole width.
    auto boards = [&](float from, float to, auto&& place) {
        // Passes on the fitted width, not the wanted one, so the boards close the run without a
        // gap: 4 m gives 16 boards of 0.25.
        const int n = std::max(1, static_cast<int>(std::lround((to - from) / bw)));
        const float step = (to - from) / static_cast<float>(n);
        for (int i = 0; i < n && !plan.Full(); ++i) place(from + step * static_cast<float>(i), step);
    };
    boards(-w, w, [&](float u, float step) {
        const float c = u + step * 0.5f;
        // Decided by the board's centre, so the door's edges fall on board edges. With a 4 m front
        // and boards of 0.25, four of them become door pieces, each with a short board above.
        if (std::fabs(c) < doorW * 0.5f) {
            plan.Add("Board", "wood", Vec3(c, (doorH + hf) * 0.5f, -d + t * 0.5f), Vec3(step, hf - doorH, t));
            plan.Add("Door", "door", Vec3(c, doorH * 0.5f, -d + t * 0.5f), Vec3(step, doorH, t));
        } else {
            plan.Add("Board", "wood", Vec3(c, hf * 0.5f, -d + t * 0.5f), Vec3(step, hf, t));
        }
    });
    boards(-w, w, [&](float u, float step) {
        plan.Add("Board", "wood", Vec3(u + step * 0.5f, hb * 0.5f, d - t * 0.5f), Vec3(step, hb, t));
    });
    // Sides: each board as high as the roof above it.
    for (float x : {-w + t * 0.5f, w - t * 0.5f})
        boards(-d + t, d - t, [&](float u, float step) {
            const float c = u + step * 0.5f;
            // Falls in a straight line from hf at the front to hb at the back; halfway between 2.4
            // and 1.8 it is 2.1.
            const float h = hf + (hb - hf) * (c + d) / (2 * d);
            plan.Add("Board", "wood", Vec3(x, h * 0.5f, c), Vec3(t, h, step));
        });
    const float overhang = 0.25f;
    // A positive turn about x lowers the +z end, which is the back.
    const float pitch = std::atan2(hf - hb, 2 * d);
    // Measured along the slope, hence the division by the cosine: seen from above, the sheet still
    // covers the depth and both overhangs.
    const float len = (2 * d + 2 * overhang) / std::cos(pitch);
    const int sheets = std::max(1, static_cast<int>(std::lround((p.width + 2 * overhang) / 0.8f)));
    const float sw = (p.width + 2 * overhang) / static_cast<float>(sheets);
    for (int i = 0; i < sheets; ++i)
        plan.Add("Roof", "sheet",
                 Vec3(-w - overhang + sw * (static_cast<float>(i) + 0.5f), (hf + hb) * 0.5f + 0.04f, 0),
                 Vec3(sw, 0.06f, len), Shape::Box, Vec3(pitch * 180.0f / PI, 0, 0));
}

using StyleFn = void (*)(const Params&, Plan&);
struct Style {
    const char* name;
    StyleFn fn;
};
// The one list of styles: name checks, error texts, Styles() and the dispatch in Generate all read
// it, so a new style needs just its function and an entry here.
constexpr Style STYLES[] = {
    {"BrickHouse", BrickHouse}, {"Flats", Flats}, {"Fence", Fence},
    {"WaterTower", WaterTower}, {"Shed", Shed},
};

// ---------------------------------------------------------------------------------------
// Reading the parameters

bool ReadPositive(const json& v, float& out, float max, engine::ReadContext& ctx) {
    // The type is tested first because get throws on a value that is not a number. On failure out
    // keeps its old value.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() <= 0 || v.get<double>() > max) {
        ctx.Error("expected a number above 0 and at most " + std::to_string(static_cast<int>(max)) +
                  ", got " + v.dump());
        return false;
    }
    out = v.get<float>();
    return true;
}

bool ReadSizes(const json& v, float* out, size_t n, float max, engine::ReadContext& ctx) {
    if (!v.is_array() || v.size() != n) {
        ctx.Error("expected " + std::to_string(n) + " sizes in metres, got " + v.dump());
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < n; ++i) {
        engine::PathScope s(ctx, i);
        // The call stands before ok, so a bad size does not stop the others from being checked and
        // each gets its own error.
        ok = ReadPositive(v[i], out[i], max, ctx) && ok;
    }
    return ok;
}

// Reports every problem it finds rather than stopping at the first. p may be partly filled when it
// returns false, and must not be used then.
bool ReadParams(const json& g, Params& p, engine::ReadContext& ctx) {
    bool ok = true;
    static const char* const KNOWN[] = {"kind", "style",       "footprint", "floors",
                                        "seed", "floorHeight", "piece",     "roofPitch"};
    for (auto it = g.begin(); it != g.end(); ++it) {
        // An unknown key is an error, so a misspelt optional parameter is not silently replaced by
        // its default.
        if (std::find_if(std::begin(KNOWN), std::end(KNOWN), [&](const char* k) { return it.key() == k; }) ==
            std::end(KNOWN)) {
            engine::PathScope s(ctx, it.key());
            ctx.Error("the Building generator has no parameter \"" + it.key() +
                      "\" (it takes style, footprint, floors, seed, floorHeight, piece, roofPitch)");
            ok = false;
        }
    }
    {
        engine::PathScope s(ctx, "style");
        std::string known;
        for (const Style& st : STYLES) known += (known.empty() ? "" : ", ") + std::string(st.name);
        if (!g.contains("style") || !g["style"].is_string()) {
            ctx.Error("expected a style name (" + known + ")");
            ok = false;
        } else {
            p.style = g["style"].get<std::string>();
            if (std::none_of(std::begin(STYLES), std::end(STYLES),
                             [&](const Style& st) { return p.style == st.name; })) {
                ctx.Error("unknown style \"" + p.style + "\" (known: " + known + ")");
                ok = false;
            }
        }
    }
    {
        engine::PathScope s(ctx, "footprint");
        float f[2] = {0, 0};
        if (!g.contains("footprint")) {
            ctx.Error("expected the footprint [width, depth] in metres");
            ok = false;
        } else if (ReadSizes(g["footprint"], f, 2, 200, ctx)) {
            p.width = f[0];
            p.depth = f[1];
        } else {
            ok = false;
        }
    }
    if (g.contains("floors")) {
        engine::PathScope s(ctx, "floors");
        const json& v = g["floors"];
        // The range is tested in 64 bits before the value is narrowed to int; 4294967297 could
        // otherwise pass as 1.
        if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > 60) {
            ctx.Error("expected a whole number of floors from 1 to 60, got " + v.dump());
            ok = false;
        } else {
            p.floors = v.get<int>();
        }
    }
    if (g.contains("seed")) {
        engine::PathScope s(ctx, "seed");
        if (!g["seed"].is_number_integer()) {
            ctx.Error("expected a whole number, got " + g["seed"].dump());
            ok = false;
        } else {
            p.seed = g["seed"].get<int64_t>();
        }
    }
    if (g.contains("floorHeight")) {
        engine::PathScope s(ctx, "floorHeight");
        ok = ReadPositive(g["floorHeight"], p.floorHeight, 20, ctx) && ok;
    }
    if (g.contains("piece")) {
        engine::PathScope s(ctx, "piece");
        float v[3] = {0, 0, 0};
        if (ReadSizes(g["piece"], v, 3, 20, ctx))
            p.piece = Vec3(v[0], v[1], v[2]);
        else
            ok = false;
    }
    if (g.contains("roofPitch")) {
        engine::PathScope s(ctx, "roofPitch");
        const json& v = g["roofPitch"];
        // The limits keep the tangent in the roof code moderate, about 0.09 to 2.75. Of the
        // styles, the brick house is the one that reads the pitch.
        if (!v.is_number() || v.get<double>() < 5 || v.get<double>() > 70) {
            ctx.Error("expected a roof pitch from 5 to 70 degrees, got " + v.dump());
            ok = false;
        } else {
            p.roofPitch = v.get<float>();
        }
    }
    return ok;
}

// Four decimals: enough for millimetres, and the same text from the same numbers.
json Round3(const Vec3& v) {
    // Rounded in double so that the decimals survive: 0.1f becomes 0.1 and not 0.10000000149.
    auto r = [](float x) {
        const double d = std::round(static_cast<double>(x) * 10000.0) / 10000.0;
        return d == 0 ? 0.0 : d;  // no "-0"
    };
    return json::array({r(v.x), r(v.y), r(v.z)});
}

json Node(const Piece& piece, size_t index) {
    json node = json::object();
    node["name"] = std::string(piece.kind) + " " + std::to_string(index);
    node["layer"] = "Building";
    node["position"] = Round3(piece.center);
    // Left out for an unrotated piece, which is how most wall pieces are made.
    if (piece.euler != Vec3(0)) node["rotation"] = Round3(piece.euler);
    node["scale"] = Round3(piece.size);
    // The body is kinematic so that the piece holds its place until BuildingFrag::Break lets it
    // go. BuildingFrag also needs this body to be knocked loose.
    node["components"] = json::array({
        json{{"type", "BoxCollider"}},
        json{{"type", "RigidBody"}, {"isKinematic", true}},
        json{{"type", "MeshRenderer"},
             {"mesh", piece.shape == Shape::Wedge ? "wedge" : "cube"},
             {"sharedMaterial", BuildingGenerator::MaterialPath(piece.family, piece.shade)}},
        json{{"type", "BuildingFrag"}},
    });
    return node;
}

}  // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const std::vector<std::string>& BuildingGenerator::Styles() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Style& s : STYLES) out.emplace_back(s.name);
        return out;
    }();
    return names;
}

// Family brick and shade 2 give data/materials/buildings/brick_2.
std::string BuildingGenerator::MaterialPath(const std::string& family, int shade) {
    return "data/materials/buildings/" + family + "_" + std::to_string(shade);
}

// On failure it returns false with the errors in ctx and leaves children as it was, since nodes
// are written after the last check.
bool BuildingGenerator::Generate(const json& params, json& children, engine::ReadContext& ctx) {
    Params p;
    if (!params.is_object() || !ReadParams(params, p, ctx)) return false;
    // A negative seed is allowed and wraps to a large unsigned number, the same one each time.
    Rng rng(static_cast<uint64_t>(p.seed));
    Plan plan(rng);
    for (const Style& s : STYLES)
        if (p.style == s.name) s.fn(p, plan);
    // Tested after the style has run, because the piece count is not known before.
    if (plan.Full()) {
        engine::PathScope s(ctx, "footprint");
        ctx.Error("this building would have more than " + std::to_string(MAX_FRAGMENTS) +
                  " fragments; make it smaller or its pieces larger (\"piece\")");
        return false;
    }
    // Pieces are appended, so entries already in the array stay in front. The numbers in the names
    // start at 0 regardless.
    if (!children.is_array()) children = json::array();
    const std::vector<Piece>& pieces = plan.Pieces();
    for (size_t i = 0; i < pieces.size(); ++i) children.push_back(Node(pieces[i], i));
    return true;
}

void BuildingGenerator::Register() {
    // The lambda captures nothing, so no generator object has to be kept alive for it.
    engine::ContentGenerators::Register(KIND,
                                        [](const json& params, json& children, engine::ReadContext& ctx) {
                                            return Generate(params, children, ctx);
                                        });
}

}  // namespace game
