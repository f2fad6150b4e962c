#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

// A runtime with a portrait screen and one canvas at the reference resolution (1080 x 1920),
// so canvas units are screen pixels unless a test changes the screen.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ProjectSettings::Reset();
        engine::Screen::SetSize(1080, 1920);
        rt_ = std::make_unique<engine::Runtime>();
        canvasObject_ = engine::SceneObject::Create("Canvas");
        canvas_ = canvasObject_->AddComponent<engine::Canvas>();
    }
    void TearDown() override {
        rt_.reset();
        engine::Screen::Reset();
        engine::ProjectSettings::Reset();
    }

    // A widget under parent (the canvas by default): anchors at the centre, the given size and
    // anchored position.
    engine::RectTransform* Widget(const std::string& name, engine::Vec2 size, engine::Vec2 pos = {0, 0},
                                  engine::Transform* parent = nullptr) {
        engine::SceneObject* o =
            engine::SceneObject::Create(name, parent ? parent : &canvasObject_->transform);
        auto* r = o->AddComponent<engine::RectTransform>();
        r->sizeDelta = size;
        r->anchoredPosition = pos;
        return r;
    }
    engine::Image* ImageWidget(const std::string& name, engine::Vec2 size, engine::Vec2 pos = {0, 0},
                               engine::Transform* parent = nullptr) {
        return Widget(name, size, pos, parent)->Owner().AddComponent<engine::Image>();
    }
    void Frame() { rt_->Frame(1.0f / 60.0f); }
    void Tap(engine::Vec2 p) {
        engine::Input::PointerDown(p);
        Frame();
        engine::Input::PointerUp(p);
        Frame();
    }

    std::unique_ptr<engine::Runtime> rt_;
    engine::SceneObject* canvasObject_ = nullptr;
    engine::Canvas* canvas_ = nullptr;
};

// Writes every pointer event it receives into a shared log as "<event>:<object>".
struct Recorder : engine::Component,
                  engine::IPointerEnterHandler,
                  engine::IPointerExitHandler,
                  engine::IPointerDownHandler,
                  engine::IPointerUpHandler,
                  engine::IPointerClickHandler {
    std::vector<std::string>* log = nullptr;
    std::vector<int> clickCounts;

    void Add(const char* what) {
        if (log) log->push_back(std::string(what) + ":" + Owner().name);
    }
    void OnPointerEnter(engine::PointerEventData&) override { Add("enter"); }
    void OnPointerExit(engine::PointerEventData&) override { Add("exit"); }
    void OnPointerDown(engine::PointerEventData&) override { Add("down"); }
    void OnPointerUp(engine::PointerEventData&) override { Add("up"); }
    void OnPointerClick(engine::PointerEventData& e) override {
        Add("click");
        clickCounts.push_back(e.clickCount);
    }
};

// Drag events into the same kind of log (one "drag" entry per run of drag updates).
struct DragRecorder : engine::Component,
                      engine::IBeginDragHandler,
                      engine::IDragHandler,
                      engine::IEndDragHandler {
    std::vector<std::string>* log = nullptr;
    void Add(const char* what) {
        if (log) log->push_back(std::string(what) + ":" + Owner().name);
    }
    void OnBeginDrag(engine::PointerEventData&) override { Add("begindrag"); }
    void OnDrag(engine::PointerEventData&) override {
        if (log && (log->empty() || log->back() != "drag:" + Owner().name)) Add("drag");
    }
    void OnEndDrag(engine::PointerEventData&) override { Add("enddrag"); }
};

// Only clicks, for bubbling tests.
struct ClickOnly : engine::Component, engine::IPointerClickHandler {
    int clicks = 0;
    void OnPointerClick(engine::PointerEventData&) override { ++clicks; }
};

inline void ExpectRectNear(const engine::UiRect& actual, const engine::UiRect& expected, float tol = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.width, expected.width, tol);
    EXPECT_NEAR(actual.height, expected.height, tol);
}

}  // namespace uitest
