// The on-screen joystick drives the vehicle through the bus: a finger's drag, the keyboard
// and the gamepad all arrive as "input_joystick_move", and the direction can be polled.
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/VirtualJoystick.h"
#include "game/vehicle/PlayerInput.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace {

using namespace vehicle_test;
using engine::Input;

// Pointer, key and gamepad state is injected into the global Input, and Frames or Run then lets
// the joystick read it and pass a direction on to the vehicle. Each test compares what the vehicle
// received with the state it injected, and some also poll PlayerInput or read the bus payload.
// Input and Screen are shared by the whole process, so the fixture resets both around every test.
class PlayerInputTest : public VehicleTest {
protected:
    void SetUp() override {
        // The screen has the same size as the canvas below, so one canvas unit is one pixel and
        // pointer positions can be given in canvas units.
        engine::Screen::SetSize(1080, 1920);
        Input::Reset();
        VehicleTest::SetUp();
        // A stick whose ring (radius 150) sits 250 x 290 pixels from the bottom-left corner.
        const nlohmann::json canvas = nlohmann::json::parse(R"({
          "name": "Canvas",
          "components": [ { "type": "Canvas" },
            { "type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [1080, 1920] },
            { "type": "PlayerInput", "joystick": { "ref": "Joystick", "component": "VirtualJoystick" } } ],
          "children": [ { "name": "Joystick",
            "components": [
              { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [250, 290],
                "sizeDelta": [340, 340] },
              { "type": "Image", "sprite": "builtin:circle", "color": [1, 1, 1, 0.01] },
              { "type": "VirtualJoystick", "background": { "ref": "Joystick/Ring", "component": "RectTransform" },
                "handle": { "ref": "Joystick/Ring/Knob", "component": "RectTransform" }, "deadZone": 0.1 } ],
            "children": [ { "name": "Ring", "components": [ { "type": "RectTransform", "sizeDelta": [300, 300] } ],
              "children": [ { "name": "Knob", "components": [ { "type": "RectTransform", "sizeDelta": [120, 120] } ] } ] } ] } ]
        })");
        input = Build(canvas)->GetComponent<game::PlayerInput>();
        MakeVehicle();
        Frames(1);
    }
    void TearDown() override {
        // The scene goes first, while the input and screen state it was built with still stand.
        VehicleTest::TearDown();
        Input::Reset();
        engine::Screen::Reset();
    }

    // Must match the joystick's anchoredPosition, since the drags are measured from here.
    const Vec2 centre{250, 290};
    game::PlayerInput* input = nullptr;
};

TEST_F(PlayerInputTest, TheLiveInputIsTheClassWideInstance) {
    EXPECT_EQ(game::PlayerInput::instance.Get(), input);
    EXPECT_EQ(input->Direction(), Vec2(0));
}

TEST_F(PlayerInputTest, ADragSteersTheVehicleAndReleaseStopsIt) {
    Input::PointerDown(centre);
    Frames(1);
    // 75 pixels of the ring's 150 give 0.5, so the 0.1 dead zone does not rescale the value.
    Input::PointerMove(centre + Vec2(75, 0));
    Frames(1);
    EXPECT_NEAR(vehicle->MoveInput().x, 0.5f, 1e-4f);
    EXPECT_NEAR(input->Direction().x, 0.5f, 1e-4f);
    // The data slot holds what was sent last.
    EXPECT_EQ(std::get<Vec2>(game::EventBus::GetPayload(game::Events::INPUT_JOYSTICK_MOVE)),
              vehicle->MoveInput());
    // 300 / 150 would be 2, and the length is capped at 1.
    Input::PointerMove(centre + Vec2(0, 300));  // past the rim: length 1
    Run(1);
    EXPECT_NEAR(vehicle->MoveInput().y, 1, 1e-4f);
    EXPECT_GT(vehicle->CurSpeed(), 4);
    Input::PointerUp(centre + Vec2(0, 300));
    Frames(1);
    EXPECT_EQ(vehicle->MoveInput(), Vec2(0));
    EXPECT_EQ(vehicle->TargetSpeed(), 0);
}

TEST_F(PlayerInputTest, KeysAndTheGamepadDriveTheSameStick) {
    Input::SetKey(Input::Key::W, true);
    Frames(2);
    EXPECT_EQ(vehicle->MoveInput(), Vec2(0, 1));
    // W is still held, so the raw direction is (1, 1), which is scaled to length 1: about 0.707 on
    // each axis.
    Input::SetKey(Input::Key::D, true);
    Frames(1);
    EXPECT_NEAR(vehicle->MoveInput().x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(vehicle->MoveInput().y, std::sqrt(0.5f), 1e-4f);
    // The keys must be up before the stick is tried, or they could mix into its direction.
    Input::ReleaseAllKeys();
    Frames(1);
    EXPECT_EQ(vehicle->MoveInput(), Vec2(0));
    Input::SetGamepadLeftStick(Vec2(-0.5f, 0));
    Frames(1);
    EXPECT_EQ(vehicle->MoveInput(), Vec2(-0.5f, 0));
    // A centred stick has to send a zero as well, or the vehicle would keep the last direction it
    // got.
    Input::SetGamepadLeftStick(Vec2(0));
    Frames(1);
    EXPECT_EQ(vehicle->MoveInput(), Vec2(0));
}

}  // namespace
