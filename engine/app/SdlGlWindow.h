#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

namespace engine {

// An SDL window with an OpenGL 3.3 core context (through libepoxy), high-DPI aware: the
// drawable size is the pixel size the renderer draws at, which may exceed the window size.
// Hidden windows serve tests and benchmarks that draw offscreen.
class SdlGlWindow {
public:
    struct Settings {
        std::string title;  // the runner passes the project's "application.title"
        // 0: the default portrait size (see DefaultSize); one of the two: the other by 9:16.
        int width = 0;
        int height = 0;
        bool fullscreen = false;
        bool hidden = false;
        bool resizable = true;
        bool vsync = true;
    };

    // Portrait 9:16 phone proportions.
    static constexpr int ASPECT_W = 9;
    static constexpr int ASPECT_H = 16;
    // Share of the display's usable height the default window takes.
    static constexpr float DEFAULT_HEIGHT_SHARE = 0.85f;

    SdlGlWindow() = default;
    ~SdlGlWindow();
    SdlGlWindow(const SdlGlWindow&) = delete;
    SdlGlWindow& operator=(const SdlGlWindow&) = delete;

    // Opens the window and makes its context current; false (logged) when there is no
    // display or no GL 3.3 core context.
    bool Open(const Settings& settings);
    void Close();
    bool IsOpen() const { return window_ != nullptr; }
    SDL_Window* Window() const { return window_; }
    uint32_t WindowId() const;

    // Pixels of the GL drawable, and the window in screen coordinates.
    void DrawableSize(int& width, int& height) const;
    void WindowSize(int& width, int& height) const;
    // Pixels per inch of the drawable (the display's DPI times the high-DPI scale).
    float Dpi() const;

    bool Fullscreen() const;
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!Fullscreen()); }
    void Swap();
    void MakeCurrent();

    // The window size for requested sizes (0: unset) on a display whose usable area is
    // displayWidth x displayHeight: both given are kept; one given, the other follows 9:16;
    // none, 9:16 at DEFAULT_HEIGHT_SHARE of the display height, narrowed to fit its width.
    static void ResolveSize(int requestedWidth, int requestedHeight, int displayWidth, int displayHeight,
                            int& width, int& height);

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoInit_ = false;
};

}  // namespace engine
