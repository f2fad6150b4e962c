/*
 * Keeps the quality levels and the current choice in one shared state that is filled from the
 * project settings on first use. The public calls reach it through Loaded(), which reads the
 * levels if that has not happened yet; Reload and Reset go to it directly. A change of level
 * raises a version number, which is how a backend notices. An explicit choice outranks the
 * renderer's default, and a pin lasts until the next explicit choice.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

#include "engine/content/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Codec.h"

namespace engine {

namespace {

// Load rewrites the levels, the current index and the version; the other flags record what callers
// have done since the state was last reset.
struct State {
    bool loaded = false;
    std::vector<QualityLevel> levels;
    int current = 0;
    uint32_t version = 1;
    // Set by a level change that asked to defer the costly part, and cleared when the backend
    // reports it applied.
    bool expensivePending = false;
    // Once true, UseRendererDefault leaves the level alone.
    bool chosen = false;
    bool pinned = false;
    bool rendererKnown = false;
};
State& S() {
    static State s;
    return s;
}

// Problems are named at their place in project.json ("/quality/levels/2/renderScale").
class ProjectContext : public ReadContext {
public:
    // Quality entries are plain values, so this context only supplies the file name for messages
    // and resolves every object, asset or template reference to null.
    ProjectContext() { SetFile(Assets::FileOf("project")); }
    SceneObject* ResolveObject(const std::string&) override { return nullptr; }
    Object* LoadAsset(const std::string&, const TypeInfo*) override { return nullptr; }
    const Template* LoadTemplate(const std::string&) override { return nullptr; }
};

// Reads one optional value of an entry; a value of the wrong kind is reported and skipped.
template <class T>
void ReadValue(const nlohmann::json& entry, const char* key, T& out, ReadContext& ctx) {
    auto it = entry.find(key);
    if (it == entry.end()) return;
    PathScope at(ctx, key);
    if constexpr (std::is_same_v<T, bool>) {
        // Strictly a flag here: 1 for true reads like a count that was misplaced.
        if (!it->is_boolean()) return ctx.Error("expected true or false, got " + codec::Describe(*it));
    }
    // Decoded into a copy, so a failed read leaves the built-in level's value in place even if the
    // codec had partly written it.
    T value = out;
    if (Codec<T>::Read(*it, value, ctx)) out = value;
}

// Rebuilds the level list and puts the current index back to the project's default. The list
// always ends up with at least one level, which the clamps elsewhere in this file rely on.
void Load() {
    State& s = S();
    // Set before reading, so a call to Loaded() made during the load would not start a second one.
    s.loaded = true;
    s.levels.clear();
    static const nlohmann::json none;
    const auto& levels = ProjectSettings::Get().qualityLevels;
    const nlohmann::json& list = levels ? *levels : none;
    ProjectContext ctx;
    PathScope quality(ctx, "quality");
    PathScope levelsAt(ctx, "levels");
    if (list.is_array() && !list.empty()) {
        for (size_t i = 0; i < list.size(); ++i) {
            PathScope entry(ctx, i);
            // Starts from the built-in level of the same index, so keys missing from the entry
            // already hold their fallback. A fifth entry (i = 4) starts from Ultra.
            QualityLevel level = QualitySettings::BuiltinLevel(static_cast<int>(i));
            const nlohmann::json& e = list[i];
            if (!e.is_object()) {
                ctx.Error("expected an object (a quality level), got " + codec::Describe(e));
            } else {
                // Unknown keys, such as a misspelt one, are reported but don't stop the known ones
                // from being read.
                for (auto it = e.begin(); it != e.end(); ++it) {
                    static const char* KNOWN[] = {"name",           "shadowsEnabled", "shadowResolution",
                                                  "antiAliasing",   "fxaa",           "renderScale",
                                                  "postProcessing", "softShadows"};
                    if (std::find_if(std::begin(KNOWN), std::end(KNOWN),
                                     [&](const char* k) { return it.key() == k; }) == std::end(KNOWN)) {
                        PathScope at(ctx, it.key());
                        ctx.Error("a quality level has no setting \"" + it.key() + "\"");
                    }
                }
                ReadValue(e, "name", level.name, ctx);
                ReadValue(e, "shadowsEnabled", level.shadowsEnabled, ctx);
                ReadValue(e, "shadowResolution", level.shadowResolution, ctx);
                ReadValue(e, "antiAliasing", level.antiAliasing, ctx);
                ReadValue(e, "fxaa", level.fxaa, ctx);
                ReadValue(e, "renderScale", level.renderScale, ctx);
                ReadValue(e, "postProcessing", level.postProcessing, ctx);
                ReadValue(e, "softShadows", level.softShadows, ctx);
                // Out-of-range numbers are pulled in without a message: a shadowResolution of 0
                // becomes 16 and a renderScale of 3 becomes 2.
                level.shadowResolution = std::max(16, level.shadowResolution);
                level.antiAliasing = std::max(0, level.antiAliasing);
                level.renderScale = std::clamp(level.renderScale, 0.25f, 2.0f);
            }
            // Added even when the entry was not an object, so later entries keep their index and
            // defaultQuality still means the same position.
            s.levels.push_back(level);
        }
    } else {
        // A missing or empty list is a normal way to ask for the built-in levels; only a value of
        // another kind is reported.
        if (!list.is_array() && !list.is_null())
            ctx.Error("expected a list of quality levels, got " + codec::Describe(list));
        for (int i = 0; i < QualitySettings::BUILTIN_LEVEL_COUNT; ++i)
            s.levels.push_back(QualitySettings::BuiltinLevel(i));
    }
    // With four levels, a default of 7 becomes 3 and a negative one becomes 0.
    s.current = std::clamp(ProjectSettings::Get().defaultQuality, 0, static_cast<int>(s.levels.size()) - 1);
    s.version++;
}

State& Loaded() {
    State& s = S();
    if (!s.loaded) Load();
    return s;
}

// Each runtime starts from the project's settings again.
}  // namespace

QualityLevel QualitySettings::BuiltinLevel(int index) {
    // Values are positional, in the order of QualityLevel's members, so a change to that order
    // must be repeated in each row.
    static const QualityLevel builtins[BUILTIN_LEVEL_COUNT] = {
        {"Low", false, 512, 0, false, 0.75f, false, false},
        {"Medium", true, 1024, 0, false, 1.0f, true, false},
        {"High", true, 2048, 4, false, 1.0f, true, true},
        {"Ultra", true, 4096, 8, false, 1.0f, true, true},
    };
    return builtins[std::clamp(index, 0, BUILTIN_LEVEL_COUNT - 1)];
}

int QualitySettings::GetQualityLevel() {
    return Loaded().current;
}

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
    State& s = Loaded();
    // Recorded before the early return below, so picking the level already in use still counts as
    // a choice and still ends a pin.
    s.chosen = true;
    s.pinned = false;
    level = std::clamp(level, 0, static_cast<int>(s.levels.size()) - 1);
    if (level == s.current) return;
    s.current = level;
    s.version++;
    s.expensivePending = !applyExpensiveChanges;
}

// Does nothing to the level once one was chosen, but still records that the renderer is known.
// Returns false too when the default is already the current level, and then the version doesn't
// move.
bool QualitySettings::UseRendererDefault(bool softwareRasteriser) {
    State& s = Loaded();
    s.rendererKnown = true;
    if (s.chosen) return false;
    const ProjectSettings& p = ProjectSettings::Get();
    // A negative softwareDefaultQuality means none was given: with -1 and a defaultQuality of 2, a
    // software renderer also starts at 2.
    int level =
        softwareRasteriser && p.softwareDefaultQuality >= 0 ? p.softwareDefaultQuality : p.defaultQuality;
    level = std::clamp(level, 0, static_cast<int>(s.levels.size()) - 1);
    if (level == s.current) return false;
    s.current = level;
    s.version++;
    return true;
}

bool QualitySettings::RendererKnown() {
    return Loaded().rendererKnown;
}

bool QualitySettings::LevelChosen() {
    return Loaded().chosen;
}

// The flag must be set after the call, because SetQualityLevel clears it.
void QualitySettings::PinQualityLevel(int level) {
    SetQualityLevel(level);
    Loaded().pinned = true;
}

bool QualitySettings::QualityLevelPinned() {
    return Loaded().pinned;
}

int QualitySettings::LevelCount() {
    return static_cast<int>(Loaded().levels.size());
}

std::vector<std::string> QualitySettings::Names() {
    std::vector<std::string> out;
    for (const QualityLevel& l : Loaded().levels) out.push_back(l.name);
    return out;
}

// The reference points into the stored list, so don't hold it across Reload or Reset, which empty
// that list.
const QualityLevel& QualitySettings::Level(int index) {
    State& s = Loaded();
    return s.levels[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(s.levels.size()) - 1))];
}

uint32_t QualitySettings::Version() {
    return Loaded().version;
}

bool QualitySettings::ExpensiveChangesPending() {
    return Loaded().expensivePending;
}

void QualitySettings::ClearExpensiveChangesPending() {
    Loaded().expensivePending = false;
}

void QualitySettings::Reload() {
    S().loaded = false;
    Load();
}

void QualitySettings::Reset() {
    State& s = S();
    uint32_t version = s.version;
    s = State();
    s.version = version + 1;  // never reused, so a backend's cached version stays stale
}

}  // namespace engine
