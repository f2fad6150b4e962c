#include "engine/app/App.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>

#include "engine/app/KeyHoldScript.h"
#include "engine/app/WindowedRunner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Assets.h"
#include "engine/content/ContentCheck.h"
#include "engine/content/ProjectLoader.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/SaveStore.h"

namespace engine {

namespace {
bool g_quit = false;
AppOptions g_options;
KeyHoldScript g_holds;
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
void App::ApplyHeldKeys(double seconds) {
    g_holds.Apply(seconds);
}

void App::AddStartupHook(StartupHook hook) {
    Hooks().push_back(std::move(hook));
}

int App::ParseOptions(int argc, char** argv, AppOptions& o) {
    CLI::App cli{"Rubble: crush the town, cart the rubble, upgrade the machine."};
    cli.add_flag("--headless", o.headless, "Run without a window or sound device (fixed frame delta)");
    cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seconds", o.seconds, "Stop after S seconds of simulated time")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--delta", o.delta, "Frame delta of headless runs in seconds")
        ->check(CLI::Range(0.0001f, 1.0f));
    cli.add_option("--scene", o.scene, "Start in this scene (content path, e.g. scenes/showcase)");
    cli.add_option("--seed", o.seed, "Seed of the random generator (same seed and inputs, same game)");
    cli.add_option("--save-dir", o.saveDir,
                   "Folder for saves and settings (default: the user's data folder)");
    cli.add_option("--content", o.contentDir, "Content folder (default: the built-in one)");
    cli.add_flag("--check-content", o.checkContent,
                 "Load every asset, template and scene, list every problem, exit");
    cli.add_flag("--mute", o.mute, "No sound");
    cli.add_option("--audio-out", o.audioOut, "Write the mixed sound to this WAV file");
    cli.add_option("--width", o.width, "Window width in pixels")->check(CLI::PositiveNumber);
    cli.add_option("--height", o.height, "Window height in pixels")->check(CLI::PositiveNumber);
    cli.add_flag("--fullscreen", o.fullscreen, "Start in full screen");
    cli.add_option("--screenshot", o.screenshot, "Save a PNG of the frame after --frames N, then exit");
    cli.add_option("--quality", o.quality, "Graphics quality level 0..3")->check(CLI::Range(0, 3));
    cli.add_flag("--quiet", o.quiet, "Print no progress lines");
    cli.add_option("--hold", o.hold,
                   "Hold a key down: KEY, KEY@FROM or KEY@FROM-TO in seconds (repeatable; automatic play)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    // Checked here, so a mistyped key ends the run before anything loads.
    KeyHoldScript check;
    std::string error;
    if (!check.Parse(o.hold, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    return -1;
}

int App::RunHeadless(const AppOptions& o, Runtime& rt) {
    const float delta = o.delta;
    int64_t frame = 0;
    double nextReport = 1.0;
    while (!g_quit) {
        if (o.frames >= 0 && frame >= o.frames) break;
        if (o.seconds >= 0 && frame * static_cast<double>(delta) >= o.seconds - 1e-9) break;
        ApplyHeldKeys(frame * static_cast<double>(delta));
        rt.Frame(delta);
        frame++;
        double simulated = frame * static_cast<double>(delta);
        if (!o.quiet && simulated + 1e-9 >= nextReport) {
            std::printf("t=%.0fs frame=%lld scene=%s objects=%zu\n", nextReport,
                        static_cast<long long>(frame), rt.ActiveScene().Name().c_str(),
                        rt.ActiveScene().ObjectCount() + rt.SurvivorScene().ObjectCount());
            std::fflush(stdout);
            nextReport += 1.0;
        }
    }
    rt.SendAppQuit();
    return 0;
}

int App::Run(const AppOptions& options) {
    g_options = options;
    g_quit = false;
    std::string holdError;
    if (!g_holds.Parse(options.hold, holdError)) {
        Log::Error(holdError);
        return 2;
    }
    if (!options.contentDir.empty()) Assets::SetContentRoot(options.contentDir);
    if (options.checkContent) {
        Runtime rt;
        return CheckAllContent() == 0 ? 0 : 1;
    }
    Runtime rt;
    if (!ProjectLoader::Load()) {
        Log::Error("cannot load the project settings from ", Assets::ContentRoot());
        return 1;
    }
    Random::Seed(options.seed);
    SaveStore::SetDirectory(options.saveDir.empty() ? SaveStore::DefaultDataDirectory()
                                                    : std::filesystem::path(options.saveDir));
    for (auto& hook : Hooks()) hook(options);
    bool windowed = !options.headless && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"));
    // Before the start scene, so the sounds that play as it loads go to the chosen output.
    AudioSystem::StartOutput({windowed, options.audioOut, options.mute});
    std::string scene = options.scene.empty() ? ProjectSettings::Get().startScene : options.scene;
    if (!SceneManager::LoadNow(scene)) {
        Log::Error("cannot load the start scene \"", scene, "\"");
        return 1;
    }
    if (!options.headless && !windowed && !options.quiet)
        std::printf("no display or no windowed backend: running headless\n");
    if (!windowed && !options.screenshot.empty())
        Log::Warning("--screenshot needs a window (a display); no picture is saved in a headless run");
    int status = windowed ? WindowedRunner::Run(options, rt) : RunHeadless(options, rt);
    return status;
}

int App::Main(int argc, char** argv) {
    AppOptions options;
    int status = ParseOptions(argc, argv, options);
    if (status >= 0) return status;
    if (!options.headless && options.seconds < 0 && options.frames < 0 &&
        !(std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) && !options.checkContent) {
        // Without a display the game plays itself for a while and ends on its own.
        options.seconds = 10;
    }
    return Run(options);
}

}  // namespace engine
