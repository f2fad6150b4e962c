#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioListener;
class AudioSource;

// The audio room's frame step and the backend that every source plays on.
//
// Every frame, after the late frame (once the camera rigs have placed the camera), the
// listener's pose goes to the backend, every enabled source hands over its fields and
// position, and the backend advances by Time::DeltaTime(). Sounds run on game time, like
// the game's own timers and scheduled calls that follow them (a sound's finish call, its
// fades): a time scale of 0 pauses every sound, and a headless run mixes exactly the time
// it simulates.
//
// The engine's frame has +X right, +Y up and +Z forward; OpenAL's looks down -Z. Positions
// and directions are mirrored in z on their way to the backend, so what is on the right
// of the screen is heard on the right.
class AudioSystem {
public:
    // Plugs the mixer step into the frame (the audio room's registration).
    static void RegisterSystems();
    // The backend in use. The null backend until the app (or a test) sets another one.
    static AudioBackend& Backend();
    // Replaces the backend (null: the null backend). Sources that were playing go on,
    // on the new backend, from where they were (a remaining start delay is dropped).
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    // Changes whenever the backend does; sources use it to notice that their voice is gone.
    static std::uint64_t Epoch();

    // How the app wants its sound (see StartOutput).
    struct Output {
        bool device = false;  // a window is open: play through the sound card
        std::string file;     // write the mix to this WAV file
        bool mute = false;
    };
    // The app's start-up choice:
    //   a file       -> OpenAL on its loopback device, writing everything mixed to the file
    //                   (with mute as well every source is held at volume 0: a silent file
    //                   as long as the run);
    //   mute         -> the null backend (nothing is mixed at all);
    //   a device     -> OpenAL on the sound card (its loopback device when there is no card);
    //   else         -> the null backend (headless: repeatable, no sound system touched).
    // OpenAL that cannot start at all leaves the null backend, with a warning.
    static void StartOutput(const Output& output);

    // Holds every source at volume 0 (from the next frame, or its next Play), whatever its
    // own volume and mixer group; the mixer's levels are left alone.
    static void SetMuted(bool muted);
    static bool IsMuted();

    // The listener that is heard (the first enabled one), or null.
    static AudioListener* Listener();
    // Enabled sources, which the frame step visits.
    static int LiveSourceCount();

    // One frame step with dt seconds (the frame loop passes Time::DeltaTime()).
    static void Step(float dt);
    // Back to the null backend, unmuted, no listener (when a runtime is torn down).
    static void Reset();

    // Engine space to the backend's: z mirrored (see above).
    static glm::vec3 ToBackendSpace(const glm::vec3& v) { return {v.x, v.y, -v.z}; }

private:
    friend class AudioSource;
    friend class AudioListener;
    static void AddLive(AudioSource* source);
    static void RemoveLive(AudioSource* source);
    static void AddListener(AudioListener* listener);
    static void RemoveListener(AudioListener* listener);
};

}  // namespace engine
