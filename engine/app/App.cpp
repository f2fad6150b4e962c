/*
 * Takes the program from its command line to an exit status. Main has ParseOptions fill an
 * AppOptions and passes it to Run, which handles the content-only jobs first, then loads the
 * project, checks the output places, seeds the random generator, runs the startup hooks, loads the
 * start scene and enters the windowed or the headless frame loop. The quit flag, a copy of the
 * options and the two input scripts are file-level state that Run sets at its start, so only one
 * run can be active at a time. Startup hooks have to be added before Run reaches them.
 */
#include "engine/app/App.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/app/KeyHoldScript.h"
#include "engine/app/TapScript.h"
#include "engine/app/WindowedRunner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Assets.h"
#include "engine/render/QualitySettings.h"
#include "engine/content/ContentCheck.h"
#include "engine/content/ContentFormat.h"
#include "engine/content/ProjectLoader.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/RunReport.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/SaveStore.h"

namespace engine {

namespace {
// Tested at the top of the headless loop, so a request made during a frame lets that frame finish.
// Run clears it, so a request made before Run has no effect.
bool g_quit = false;
AppOptions g_options;
KeyHoldScript g_holds;
TapScript g_taps;
// The list is built on first use, so a static initializer in another source file can add a hook
// whatever order the files are initialized in.
std::vector<App::StartupHook>& Hooks() {
    static std::vector<App::StartupHook> hooks;
    return hooks;
}
}  // namespace

void App::RequestQuit() {
    g_quit = true;
}
bool App::QuitRequested() {
    return g_quit;
}
const AppOptions& App::Options() {
    return g_options;
}
// Run fills both scripts from the options. The time passed in is that of the frame about to run,
// so the first frame gets 0.
void App::ApplyHeldKeys(double seconds) {
    g_holds.Apply(seconds);
    g_taps.Apply(seconds);
}

void App::AddStartupHook(StartupHook hook) {
    Hooks().push_back(std::move(hook));
}

namespace {

// The name the program was started by, for its messages.
std::string ProgramName(const char* argv0) {
    // A null or empty argv[0] gives "game"; otherwise only the last part of the path is kept, so
    // "bin/demo" becomes "demo".
    const std::string path = argv0 && *argv0 ? argv0 : "game";
    return std::filesystem::path(path).filename().string();
}

std::string Quote(const std::string& text) {
    return "\"" + text + "\"";
}

// A whole number in [lo, hi]; an empty string, or what is wrong with the text.
template <class T>
std::string ParseWhole(const std::string& text, T lo, T hi, T& out) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const bool negative = !text.empty() && text[0] == '-';
    T value{};
    // from_chars takes no '+' and, for unsigned types, no '-': both are read here.
    if (!text.empty() && text[0] == '+') ++first;
    // On overflow from_chars still moves ptr past all the digits. That is how "99999999999" for an
    // int is told apart from "12x", where ptr stops at the x.
    auto [ptr, ec] = std::from_chars(first, last, value);
    const std::string range = std::to_string(lo) + " to " + std::to_string(hi);
    if (negative && std::is_unsigned_v<T>) {
        // "-1" for an unsigned value is a whole number, just not one in range.
        auto [end, err] = std::from_chars(first + 1, last, value);
        // The digits after the minus are read again only to choose the message: "-5" is out of
        // range, while "-" and "-x" are not whole numbers.
        if (end == last && end != first + 1 && err != std::errc::invalid_argument)
            return Quote(text) + " is out of range (" + range + ")";
        return Quote(text) + " is not a whole number";
    }
    // The form of the text is judged before its range, so `value` is compared with the limits only
    // when the whole text was read.
    if (text.empty() || ptr != last || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return Quote(text) + " is not a whole number";
    if (ec == std::errc::result_out_of_range || value < lo || value > hi)
        return Quote(text) + " is out of range (" + range + ")";
    // Written only on success; after an error the caller's option keeps its default.
    out = value;
    return {};
}

std::string Shortest(double v) {
    char buf[32];
    // Ten significant digits print the limits used here without an exponent: 1e9 comes out as
    // 1000000000 and 0.0001 as 0.0001.
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// A finite number in [lo, hi]; an empty string, or what is wrong with the text.
std::string ParseFinite(const std::string& text, double lo, double hi, double& out) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (!text.empty() && text[0] == '+') ++first;
    double value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (text.empty() || ptr != last || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return Quote(text) + " is not a number";
    // from_chars accepts "inf" and "nan" as numbers. NaN has to be stopped here, because both
    // comparisons of the range test below are false for it.
    if (ec == std::errc::result_out_of_range || !std::isfinite(value))
        return Quote(text) + " is not a finite number";
    if (value < lo || value > hi)
        return Quote(text) + " is out of range (" + Shortest(lo) + " to " + Shortest(hi) + ")";
    out = value;
    return {};
}

}  // namespace

// CLI11 writes flags, paths and lists straight into `o`, while numbers pass through local strings.
// After a failure `o` may therefore be partly filled and should not be used for a run.
int App::ParseOptions(int argc, char** argv, AppOptions& o, const char* title) {
    const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
    o.program = program;
    CLI::App cli{title && *title ? title : "Runs the game in a window, or headless for tests and automatic play."};
    cli.name(program);
    // Numbers are taken as text and checked here, so each gets one clear message.
    std::string frames, seconds, delta, seed, width, height, quality;
    cli.add_flag("--headless", o.headless, "Run without a window or sound device (fixed frame delta)");
    cli.add_option("--frames", frames, "Stop after N frames (0 or more)")->type_name("N");
    cli.add_option("--seconds", seconds, "Stop after S seconds of simulated time (0 or more)")
        ->type_name("S");
    cli.add_option("--delta", delta, "Frame delta of headless runs in seconds (0.0001 to 1)")->type_name("D");
    cli.add_option("--scene", o.scene, "Start in this scene (content path, e.g. scenes/showcase)");
    cli.add_option("--seed", seed,
                   "Seed of the random generator, 0 to 2^64-1 (same seed and inputs, same game)")
        ->type_name("N");
    cli.add_option("--save-dir", o.saveDir,
                   "Folder for saves and settings (default: the user's data folder)");
    cli.add_option("--content", o.contentDir, "Content folder (default: the built-in one)");
    cli.add_flag("--check-content", o.checkContent,
                 "Load every asset, template and scene, list every problem, exit");
    cli.add_option("--format-content", o.formatContent,
                   "Rewrite these content JSON files in the house layout (arrays on one line), exit");
    cli.add_flag("--mute", o.mute, "No sound");
    cli.add_option("--audio-out", o.audioOut, "Write the mixed sound to this WAV file");
    cli.add_option("--width", width, "Window width in pixels")->type_name("W");
    cli.add_option("--height", height, "Window height in pixels")->type_name("H");
    cli.add_flag("--fullscreen", o.fullscreen, "Start in full screen");
    cli.add_option("--screenshot", o.screenshot, "Save a PNG of the frame after --frames N, then exit");
    cli.add_option("--quality", quality, "Graphics quality level 0..3")->type_name("Q");
    cli.add_option("--report", o.report, "At exit, write a JSON summary of the run to this file");
    cli.add_flag("--quiet", o.quiet, "Print no progress lines");
    cli.add_option("--hold", o.hold,
                   "Hold a key down: KEY, KEY@FROM or KEY@FROM-TO in seconds (repeatable; automatic play)");
    cli.add_option("--tap", o.tap,
                   "Tap the pointer at X,Y@SECONDS, X and Y shares of the window from its top-left (repeatable)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp derives from ParseError, so it has to be caught first, or --help would be
        // reported as an error with status 2.
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "%s: %s (see --help)\n", program.c_str(), e.what());
        return 2;
    }

    // Problems are collected rather than returned one by one, so a single run shows every bad
    // number together.
    std::vector<std::string> problems;
    auto check = [&problems](const char* name, const std::string& problem) {
        if (!problem.empty()) problems.push_back(std::string(name) + ": " + problem);
    };
    constexpr int MAX_INT = std::numeric_limits<int>::max();
    double d = 0;
    // Empty text means the option was not given and the default stands. The lower limit of 0 keeps
    // the "no limit" value -1 out of reach of the command line.
    if (!frames.empty()) check("--frames", ParseWhole(frames, 0, MAX_INT, o.frames));
    if (!seconds.empty()) {
        // Time is counted in doubles of frames: past 10^9 s (31 years) it stops adding up.
        const std::string p = ParseFinite(seconds, 0, 1e9, d);
        check("--seconds", p);
        // `d` is shared by two options and left as it was when parsing fails, so it is copied only
        // after a clean result.
        if (p.empty()) o.seconds = static_cast<float>(d);
    }
    if (!delta.empty()) {
        const std::string p = ParseFinite(delta, 0.0001, 1.0, d);
        check("--delta", p);
        if (p.empty()) o.delta = static_cast<float>(d);
    }
    if (!seed.empty())
        check("--seed",
              ParseWhole<std::uint64_t>(seed, 0, std::numeric_limits<std::uint64_t>::max(), o.seed));
    if (!width.empty()) check("--width", ParseWhole(width, 1, 16384, o.width));
    if (!height.empty()) check("--height", ParseWhole(height, 1, 16384, o.height));
    if (!quality.empty()) check("--quality", ParseWhole(quality, 0, 3, o.quality));
    // A mistyped key ends the run before anything loads.
    KeyHoldScript holdCheck;
    // These scripts are used for their verdict alone; Run parses the same entries again into the
    // scripts it plays. Each adds at most one line to the problems.
    std::string holdError;
    if (!holdCheck.Parse(o.hold, holdError)) problems.push_back(holdError);
    TapScript tapCheck;
    if (!tapCheck.Parse(o.tap, holdError)) problems.push_back(holdError);
    for (const std::string& p : problems) std::fprintf(stderr, "%s: %s\n", program.c_str(), p.c_str());
    return problems.empty() ? -1 : 2;
}

std::vector<std::string> App::CheckPlaces(const AppOptions& o) {
    std::vector<std::string> problems;
    std::string why;
    for (const auto& [name, file] : {std::pair<const char*, const std::string&>{"--audio-out", o.audioOut},
                                     {"--screenshot", o.screenshot},
                                     {"--report", o.report}}) {
        // An empty path means the option was not given. `why` is reused by each check and read
        // only right after one fails.
        if (!file.empty() && !SaveStore::CheckWritableFile(file, why))
            problems.push_back(std::string(name) + ": " + why);
    }
    // The save folder is checked now, not at the first save: a file in its place, a
    // read-only folder or a drive that is not mounted would lose that save without a word.
    // It is made only when nothing else is wrong.
    const bool given = !o.saveDir.empty();
    const std::filesystem::path saves =
        given ? std::filesystem::path(o.saveDir) : SaveStore::DefaultDataDirectory();
    // A bad save folder shows up only once the three files are in order, because the test on
    // `problems` comes first and skips the call that may create the folder.
    if (problems.empty() && !SaveStore::PrepareDirectory(saves, /*createParents=*/!given, why))
        problems.push_back((given ? "--save-dir: " : "the data folder: ") + why);
    return problems;
}

int App::RunHeadless(const AppOptions& o, Runtime& rt) {
    const float delta = o.delta;
    // Simulated time is computed as frame times delta instead of being summed, so rounding errors
    // do not build up over a long run.
    int64_t frame = 0;
    double nextReport = 1.0;
    while (!g_quit) {
        // Both limits are tested before a frame runs, so --frames 0 or --seconds 0 runs none. A
        // negative limit is no limit, and with both negative only a quit request ends the loop.
        if (o.frames >= 0 && frame >= o.frames) break;
        // With 10 seconds and the default delta the loop stops after 600 frames: 599 give about
        // 9.983 and 600 just over 10. The 1e-9 allows for rounding in the product.
        if (o.seconds >= 0 && frame * static_cast<double>(delta) >= o.seconds - 1e-9) break;
        ApplyHeldKeys(frame * static_cast<double>(delta));
        rt.Frame(delta);
        frame++;
        double simulated = frame * static_cast<double>(delta);
        // At most one line is printed per frame. That keeps up because --delta goes no higher than
        // 1 second; at 1/60 the first line comes after frame 60.
        if (!o.quiet && simulated + 1e-9 >= nextReport) {
            std::printf("t=%.0fs frame=%lld scene=%s objects=%zu\n", nextReport,
                        static_cast<long long>(frame), rt.ActiveScene().Name().c_str(),
                        rt.ActiveScene().ObjectCount() + rt.SurvivorScene().ObjectCount());
            // Output to a pipe or a file is buffered in blocks, so without the flush a long run
            // would show its progress late.
            std::fflush(stdout);
            nextReport += 1.0;
        }
    }
    // Reached whether a limit or a quit request ended the loop, and before Run collects the
    // report, so the reported values include what the quit handlers changed.
    rt.SendAppQuit();
    return 0;
}

std::uint64_t App::PoseChecksum(Runtime& rt) {
    // FNV-1a over each object's path and the bits of its world pose, in hierarchy order.
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        // The multiplication wraps modulo 2^64, which FNV-1a relies on; the unsigned type makes
        // that well defined.
        for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    // The lambda calls itself, so it needs a named std::function to capture.
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        const std::string path = o.transform.Path();
        // The extra byte is the string's terminating zero, which separates the path from the pose
        // bytes that follow.
        mix(path.data(), path.size() + 1);
        const Vec3 p = o.transform.Position();
        const Quat q = o.transform.Rotation();
        // The seven floats are gathered in an array so that no padding is hashed. Their exact bits
        // count: a difference in the last bit, or -0 in place of 0, changes the checksum.
        const float values[] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        mix(values, sizeof values);
        for (Transform* c : o.transform.Children()) walk(c->Owner());
    };
    // The order is part of the result: active scene before survivor scene, parents before
    // children, siblings as listed. Reordering siblings changes the checksum even when nothing
    // moved.
    for (Scene* scene : {&rt.ActiveScene(), &rt.SurvivorScene()})
        for (SceneObject* root : scene->Roots()) walk(*root);
    return hash;
}

int App::Run(const AppOptions& options) {
    // A copy, so the reference returned by Options stays valid after the caller's object is gone.
    g_options = options;
    g_quit = false;
    std::string holdError;
    // This parse fills the scripts that ApplyHeldKeys plays, and it also covers callers that reach
    // Run without ParseOptions.
    if (!g_holds.Parse(options.hold, holdError) || !g_taps.Parse(options.tap, holdError)) {
        Log::Error(holdError);
        return 2;
    }
    // The content root has to be set before formatting, checking or project loading, since all of
    // these come after it.
    if (!options.contentDir.empty()) {
        if (!std::filesystem::is_directory(options.contentDir)) {
            std::fprintf(stderr, "%s: --content: '%s' is not a folder\n", options.program.c_str(),
                         options.contentDir.c_str());
            return 2;
        }
        Assets::SetContentRoot(options.contentDir);
    }
    if (!options.formatContent.empty()) {
        bool ok = true;
        for (const std::string& file : options.formatContent) {
            bool changed = false;
            // The call stands left of `&&`, so the remaining files are still formatted after one
            // has failed; `ok` remembers the failure for the exit status.
            ok = FormatContentFile(file, &changed) && ok;
            if (changed && !options.quiet) std::printf("formatted %s\n", file.c_str());
        }
        return ok ? 0 : 1;
    }
    // Ends before the project settings are loaded and before CheckPlaces, so a content check
    // creates no save folder.
    if (options.checkContent) {
        Runtime rt;
        return CheckAllContent() == 0 ? 0 : 1;
    }
    Runtime rt;
    if (!ProjectLoader::Load()) {
        Log::Error("cannot load the project settings from ", Assets::ContentRoot());
        return 1;
    }
    // Every place the run writes to is checked before anything runs: one line each, and out.
    if (const std::vector<std::string> problems = CheckPlaces(options); !problems.empty()) {
        for (const std::string& p : problems)
            std::fprintf(stderr, "%s: %s\n", options.program.c_str(), p.c_str());
        return 2;
    }
    // Seeded before the hooks and the start scene, so random numbers they draw repeat with the
    // same seed too.
    Random::Seed(options.seed);
    SaveStore::SetDirectory(options.saveDir.empty() ? SaveStore::DefaultDataDirectory()
                                                    : std::filesystem::path(options.saveDir));
    // Hooks run in the order they were added, with the save folder already set. A hook must not
    // add another one: growing the vector would invalidate this loop.
    for (auto& hook : Hooks()) hook(options);
    // A display counts as present when either variable is set at all, even to an empty value.
    bool windowed = !options.headless && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"));
    // Before the start scene, so the sounds that play as it loads go to the chosen output.
    AudioSystem::StartOutput({windowed, options.audioOut, options.mute});
    // A level named on the command line holds for the run against the saved options a game
    // applies as it starts; without a window nothing draws, so the level is the one software GL
    // starts at (the game plays the same headless as on a machine without a GPU).
    if (options.quality >= 0)
        QualitySettings::PinQualityLevel(options.quality);
    else if (!windowed)
        QualitySettings::UseRendererDefault(true);
    std::string scene = options.scene.empty() ? ProjectSettings::Get().startScene : options.scene;
    if (!SceneManager::LoadNow(scene)) {
        Log::Error("cannot load the start scene \"", scene, "\"");
        return 1;
    }
    // Printed only when a window was wanted; a run that asked for --headless gets no notice.
    if (!options.headless && !windowed && !options.quiet)
        std::printf("no display or no windowed backend: running headless\n");
    if (!windowed && !options.screenshot.empty())
        Log::Warning("--screenshot needs a window (a display); no picture is saved in a headless run");
    // What every run reports; rooms and the game add their keys as contributors.
    RunReport::AddContributor("app", [&rt, &options, windowed](RunReport& r) {
        // `rt` and `options` are captured by reference, so this contributor may run only while
        // this call of Run is active.
        r.Set("application", ProjectSettings::Get().application.name);
        r.Set("scene", SceneManager::ActiveScenePath());
        r.Set("frames", static_cast<std::int64_t>(Time::FrameCount()));
        r.Set("seconds", Time::RealTime());
        // Stored as text because a seed can go up to 2^64-1, beyond the signed 64-bit integers
        // used for the counts.
        r.Set("seed", std::to_string(options.seed));
        r.Set("headless", !windowed);
        r.Set("quality", QualitySettings::Current().name);
        r.Set("objects",
              static_cast<std::int64_t>(rt.ActiveScene().ObjectCount() + rt.SurvivorScene().ObjectCount()));
        // Sixteen hex digits and the terminating zero. The leading zeros keep the width fixed.
        char checksum[17];
        std::snprintf(checksum, sizeof checksum, "%016llx",
                      static_cast<unsigned long long>(PoseChecksum(rt)));
        r.Set("poseChecksum", std::string(checksum));
    });
    int status = windowed ? WindowedRunner::Run(options, rt) : RunHeadless(options, rt);
    // The report is written even when the loop returned a failure. A write error turns a status of
    // 0 into 1 but does not hide an earlier failure.
    if (!options.report.empty()) {
        std::string problem;
        if (!RunReport::Collect().WriteTo(options.report, problem)) {
            Log::Error("--report: ", problem);
            if (status == 0) status = 1;
        }
    }
    return status;
}

int App::Main(int argc, char** argv, const char* title) {
    AppOptions options;
    int status = ParseOptions(argc, argv, options, title);
    if (status >= 0) return status;
    // Only a run with no end of its own gets one. An explicit --headless without limits is left
    // alone and goes on until something requests a quit.
    if (!options.headless && options.seconds < 0 && options.frames < 0 &&
        !(std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) && !options.checkContent &&
        options.formatContent.empty()) {
        // Without a display the game plays itself for a while and ends on its own.
        options.seconds = 10;
    }
    return Run(options);
}

}  // namespace engine
