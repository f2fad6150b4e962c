#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/SdlGlWindow.h"
#include "engine/core/Color.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"

namespace gltest {

// One hidden window and GL context for the whole test binary; null when there is no display
// or no GL 3.3 core context (the tests then skip). It stays open until the process ends:
// closing it unloads the GL driver, whose one-time allocations would then show up as leaks
// with no module name left to suppress them by.
inline engine::SdlGlWindow* SharedWindow() {
    static engine::SdlGlWindow* window = [] {
        auto* w = new engine::SdlGlWindow();
        // Held for the process too, for the same reason (SDL unloads D-Bus when video stops).
        if ((std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            engine::SdlGlWindow::Settings s;
            s.width = 64;
            s.height = 64;
            s.hidden = true;
            s.vsync = false;
            w->Open(s);
        }
        return w;
    }();
    if (!window->IsOpen()) return nullptr;
    window->MakeCurrent();
    return window;
}

// A finished frame, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    engine::Color At(int x, int yFromTop) const {
        x = std::clamp(x, 0, width - 1);
        yFromTop = std::clamp(yFromTop, 0, height - 1);
        const size_t i = (static_cast<size_t>(yFromTop) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
    }
    // A screen point as the engine counts it (pixels from the bottom-left corner).
    engine::Color AtScreen(float x, float y) const {
        return At(static_cast<int>(std::floor(x)), height - 1 - static_cast<int>(std::floor(y)));
    }
};

inline float Distance(const engine::Color& a, const engine::Color& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}
inline float Luma(const engine::Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// A runtime with the GL backend installed (drawing offscreen) at a small screen size.
class GlSceneTest : public ::testing::Test {
protected:
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 240;

    void SetUp() override {
        if (!SharedWindow()) GTEST_SKIP() << "no display or no OpenGL 3.3 core context";
        rt_ = std::make_unique<engine::Runtime>();
        engine::Screen::SetSize(WIDTH, HEIGHT);
        backend_ = static_cast<engine::GlRenderBackend*>(
            engine::RenderBackend::Install(std::make_unique<engine::GlRenderBackend>(false)));
        ASSERT_TRUE(backend_->Ok());
    }
    void TearDown() override { rt_.reset(); }  // its shutdown frees the backend, context still current

    Picture Render(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt_->Frame(1.0f / 60.0f);
        Picture img;
        EXPECT_TRUE(backend_->ReadPixels(img.rgba, img.width, img.height));
        return img;
    }

    engine::Camera* AddCamera(const engine::Vec3& position, const engine::Vec3& target,
                              const engine::Color& background = engine::Color(0.35f, 0.62f, 0.92f)) {
        engine::SceneObject* o = engine::SceneObject::Create("Camera");
        o->transform.SetPosition(position);
        o->transform.SetRotation(engine::Mathf::LookRotation(target - position));
        auto* cam = o->AddComponent<engine::Camera>();
        cam->isMain = true;
        cam->backgroundColor = background;
        return cam;
    }
    engine::Light* AddSun(const engine::Vec3& euler, bool shadows = true) {
        engine::SceneObject* o = engine::SceneObject::Create("Sun");
        o->transform.SetRotation(engine::Mathf::Euler(euler));
        auto* l = o->AddComponent<engine::Light>();
        l->color = engine::Color(1.0f, 0.96f, 0.88f);
        l->shadows = shadows;
        return l;
    }
    engine::MeshRenderer* AddMesh(const std::string& mesh, const engine::Vec3& position, const engine::Vec3& scale,
                                  engine::Material* material, const std::string& name = "Mesh") {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->transform.SetPosition(position);
        o->transform.SetLocalScale(scale);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->SetMeshName(mesh);
        r->SetSharedMaterial(material);
        return r;
    }
    static std::unique_ptr<engine::Material> MakeMaterial(const engine::Color& c,
                                                          engine::Material::Shader shader = engine::Material::Shader::Lit) {
        auto m = std::make_unique<engine::Material>();
        m->color = c;
        m->shader = shader;
        return m;
    }

    std::unique_ptr<engine::Runtime> rt_;
    engine::GlRenderBackend* backend_ = nullptr;
};

}  // namespace gltest
