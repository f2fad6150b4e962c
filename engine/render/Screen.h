#pragma once

namespace engine {

// The size of what the game is drawn into, in pixels. The app sets it from the window;
// headless runs keep a portrait phone screen so layouts and world-to-screen maps match
// what players see.
class Screen {
public:
    static constexpr int DEFAULT_WIDTH = 1080;
    static constexpr int DEFAULT_HEIGHT = 1920;
    static constexpr float DEFAULT_DPI = 160.0f;

    static int Width() { return width_; }
    static int Height() { return height_; }
    static float Dpi() { return dpi_; }
    // Width over height (1 when the height is 0).
    static float Aspect() { return height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 1.0f; }
    // Sizes below 1 pixel are raised to 1.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi) { dpi_ = dpi > 0 ? dpi : DEFAULT_DPI; }
    static void Reset();

private:
    static inline int width_ = DEFAULT_WIDTH;
    static inline int height_ = DEFAULT_HEIGHT;
    static inline float dpi_ = DEFAULT_DPI;
};

}  // namespace engine
