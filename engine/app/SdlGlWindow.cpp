/*
 * Owns one SDL window and its OpenGL 3.3 core context. Open acquires the video subsystem, the
 * window and the context in that order, and calls Close when a later step fails; Close releases
 * only what is held, in reverse. Without a window the size queries give 0 and the window actions
 * do nothing.
 */
#include "engine/app/SdlGlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

void SdlGlWindow::ResolveSize(int requestedWidth, int requestedHeight, int displayWidth, int displayHeight, int& width,
                              int& height) {
    // Computes in double, so the product cannot overflow an int, and never returns less than 1
    // pixel.
    auto byRatio = [](int v, int num, int den) { return std::max(1, static_cast<int>(std::lround(static_cast<double>(v) * num / den))); };
    if (requestedWidth > 0 && requestedHeight > 0) {
        width = requestedWidth;
        height = requestedHeight;
    } else if (requestedWidth > 0) {
        width = requestedWidth;
        height = byRatio(requestedWidth, ASPECT_H, ASPECT_W);
    } else if (requestedHeight > 0) {
        height = requestedHeight;
        width = byRatio(requestedHeight, ASPECT_W, ASPECT_H);
    } else {
        // A size of 0 means the display could not be measured; 1920 by 1080 is assumed then.
        const int dh = displayHeight > 0 ? displayHeight : 1080;
        const int dw = displayWidth > 0 ? displayWidth : 1920;
        height = std::max(1, static_cast<int>(std::lround(dh * DEFAULT_HEIGHT_SHARE)));
        width = byRatio(height, ASPECT_W, ASPECT_H);
        // The height is tried first. If the width that follows does not fit the display, the same
        // share is taken of the display's width and the height is derived from it.
        if (width > dw) {  // a display taller than it is wide
            width = std::max(1, static_cast<int>(std::lround(dw * DEFAULT_HEIGHT_SHARE)));
            height = byRatio(width, ASPECT_H, ASPECT_W);
        }
    }
}

SdlGlWindow::~SdlGlWindow() { Close(); }

bool SdlGlWindow::Open(const Settings& s) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("cannot start SDL video: ", SDL_GetError());
        return false;
    }
    videoInit_ = true;
    // GL attributes have to be set before the window is created, because SDL uses them to choose
    // its pixel format.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene is drawn into our own targets; the window needs colour only.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    SDL_Rect usable{0, 0, 0, 0};
    // The usable area leaves out taskbars and docks. If both queries fail, the zeros remain and
    // ResolveSize falls back to its assumed display.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    int w = 0, h = 0;
    ResolveSize(s.width, s.height, usable.w, usable.h, w, h);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (s.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        // The SDL error is read before Close, whose own SDL calls could replace it.
        Log::Error("cannot open a window: ", SDL_GetError());
        Close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Log::Error("cannot create an OpenGL 3.3 core context: ", SDL_GetError());
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // epoxy reports the version as major times 10 plus minor, so 3.3 is 33. It asks the current
    // context, hence the MakeCurrent before it.
    if (epoxy_gl_version() < 33) {
        Log::Error("OpenGL 3.3 is needed, the driver gives ", epoxy_gl_version() / 10, ".", epoxy_gl_version() % 10);
        Close();
        return false;
    }
    // Vsync when asked (adaptive first, so a late frame tears instead of waiting a whole refresh).
    if (s.vsync) {
        // -1 asks for adaptive vsync; drivers without it return an error, and plain vsync is used
        // instead.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    return true;
}

// The context goes before its window, and both before the video subsystem. Each member is reset,
// so closing twice does no harm.
void SdlGlWindow::Close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoInit_ = false;
}

uint32_t SdlGlWindow::WindowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

void SdlGlWindow::DrawableSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

void SdlGlWindow::WindowSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GetWindowSize(window_, &width, &height);
}

float SdlGlWindow::Dpi() const {
    float ddpi = 0;
    int index = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetDisplayDPI(index < 0 ? 0 : index, &ddpi, nullptr, nullptr) != 0 || ddpi <= 0) ddpi = 96.0f;
    int dw = 0, dh = 0, ww = 0, wh = 0;
    DrawableSize(dw, dh);
    WindowSize(ww, wh);
    // Scales from window units to drawable pixels: a 1280-wide window with 2560 drawable pixels
    // doubles 96 to 192.
    float scale = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
    return ddpi * scale;
}

bool SdlGlWindow::Fullscreen() const {
    // The desktop full-screen flag contains this bit, so both full-screen modes are recognized.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlGlWindow::SetFullscreen(bool on) {
    if (!window_ || on == Fullscreen()) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning("cannot switch full screen ", on ? "on" : "off", ": ", SDL_GetError());
}

void SdlGlWindow::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void SdlGlWindow::MakeCurrent() {
    if (window_ && context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

}  // namespace engine
