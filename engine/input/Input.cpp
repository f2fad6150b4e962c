/*
 * Collects key and pointer input as it arrives and gives the UI a steady view of key presses and
 * releases for each frame. Setters change the live state at once; BeginFrame then copies the keys
 * into the snapshots those edges are read from. Held keys and the pointer position come straight
 * from the live state. Pointer changes also queue up as events until TakePointerEvents hands them
 * over. All of this state is static, so the whole program shares it.
 */
#include "engine/input/Input.h"

#include "engine/reflect/Codec.h"

namespace engine {

namespace {
size_t Index(Input::Key key) {
    return static_cast<size_t>(key);
}
// Both ends are excluded: None is no key, and Count is one past the last bit, where bitset::test
// would throw.
bool Valid(Input::Key key) {
    return key > Input::Key::None && key < Input::Key::Count;
}
}  // namespace

// A repeated down for a key already held does not latch again, so key repeat yields one press.
void Input::SetKey(Key key, bool down) {
    if (!Valid(key)) return;
    // A press is kept for the next frame even when the key is let go before it starts.
    if (down && !keys_.test(Index(key))) pressLatch_.set(Index(key));
    keys_.set(Index(key), down);
}

// Leaves pressLatch_ alone, so a press not yet seen still shows in the next frame, while keys held
// in the current one then read as released.
void Input::ReleaseAllKeys() {
    keys_.reset();
}

bool Input::GetKey(Key key) {
    return Valid(key) && keys_.test(Index(key));
}
// Reads the latch instead of comparing snapshots, so a key let go and pressed again between two
// frames counts as a new press.
bool Input::GetKeyDown(Key key) {
    return Valid(key) && frameDown_.test(Index(key));
}

bool Input::GetBackDown() {
    return GetKeyDown(Key::Escape) || GetKeyDown(Key::GamepadB) || GetKeyDown(Key::GamepadBack);
}
// Held in the previous snapshot and up in this one. A tap that fits between two BeginFrame calls
// is in neither, so it gives GetKeyDown alone.
bool Input::GetKeyUp(Key key) {
    return Valid(key) && !frameKeys_.test(Index(key)) && previousKeys_.test(Index(key));
}

// Opposite keys cancel to 0, and D with RightArrow still gives 1. A diagonal is (1, 1), not unit
// length.
Vec2 Input::KeyboardDirection() {
    Vec2 d(0);
    if (GetKey(Key::D) || GetKey(Key::RightArrow)) d.x += 1;
    if (GetKey(Key::A) || GetKey(Key::LeftArrow)) d.x -= 1;
    if (GetKey(Key::W) || GetKey(Key::UpArrow)) d.y += 1;
    if (GetKey(Key::S) || GetKey(Key::DownArrow)) d.y -= 1;
    return d;
}

// The event carries its own position because pointer_ keeps only the latest one when several
// changes arrive in a frame.
void Input::PointerDown(const Vec2& screen) {
    pointer_ = screen;
    pressed_ = true;
    present_ = true;
    events_.push_back({PointerEvent::Type::Down, screen, Vec2(0)});
}

void Input::PointerMove(const Vec2& screen) {
    pointer_ = screen;
    present_ = true;
    events_.push_back({PointerEvent::Type::Move, screen, Vec2(0)});
}

void Input::PointerUp(const Vec2& screen) {
    pointer_ = screen;
    pressed_ = false;
    present_ = true;
    events_.push_back({PointerEvent::Type::Up, screen, Vec2(0)});
}

void Input::PointerLeave() {
    present_ = false;
    events_.push_back({PointerEvent::Type::Leave, pointer_, Vec2(0)});
}

void Input::Scroll(const Vec2& delta) {
    events_.push_back({PointerEvent::Type::Scroll, pointer_, delta});
}

// previousKeys_ must take the old snapshot before frameKeys_ is overwritten. Emptying the latch
// limits a press to one frame, so a second call within a frame would lose it.
void Input::BeginFrame() {
    previousKeys_ = frameKeys_;
    frameKeys_ = keys_;
    frameDown_ = pressLatch_;
    pressLatch_.reset();
}

// The swap leaves the queue empty, so each event is handed out once.
std::vector<Input::PointerEvent> Input::TakePointerEvents() {
    std::vector<PointerEvent> out;
    out.swap(events_);
    return out;
}

void Input::Reset() {
    keys_.reset();
    frameKeys_.reset();
    previousKeys_.reset();
    pressLatch_.reset();
    frameDown_.reset();
    stick_ = Vec2(0);
    pointer_ = Vec2(0);
    pressed_ = false;
    present_ = false;
    events_.clear();
}

// Count has no entry, as it is a bound and not a key; a new key needs a line here to have a name.
void Input::RegisterType() {
    RUBBLE_ENUM(Input::Key, "Input.Key",
                {{"None", Input::Key::None},
                 {"A", Input::Key::A},
                 {"B", Input::Key::B},
                 {"C", Input::Key::C},
                 {"D", Input::Key::D},
                 {"E", Input::Key::E},
                 {"F", Input::Key::F},
                 {"G", Input::Key::G},
                 {"H", Input::Key::H},
                 {"I", Input::Key::I},
                 {"J", Input::Key::J},
                 {"K", Input::Key::K},
                 {"L", Input::Key::L},
                 {"M", Input::Key::M},
                 {"N", Input::Key::N},
                 {"O", Input::Key::O},
                 {"P", Input::Key::P},
                 {"Q", Input::Key::Q},
                 {"R", Input::Key::R},
                 {"S", Input::Key::S},
                 {"T", Input::Key::T},
                 {"U", Input::Key::U},
                 {"V", Input::Key::V},
                 {"W", Input::Key::W},
                 {"X", Input::Key::X},
                 {"Y", Input::Key::Y},
                 {"Z", Input::Key::Z},
                 {"Alpha0", Input::Key::Alpha0},
                 {"Alpha1", Input::Key::Alpha1},
                 {"Alpha2", Input::Key::Alpha2},
                 {"Alpha3", Input::Key::Alpha3},
                 {"Alpha4", Input::Key::Alpha4},
                 {"Alpha5", Input::Key::Alpha5},
                 {"Alpha6", Input::Key::Alpha6},
                 {"Alpha7", Input::Key::Alpha7},
                 {"Alpha8", Input::Key::Alpha8},
                 {"Alpha9", Input::Key::Alpha9},
                 {"Space", Input::Key::Space},
                 {"Return", Input::Key::Return},
                 {"Escape", Input::Key::Escape},
                 {"Tab", Input::Key::Tab},
                 {"Backspace", Input::Key::Backspace},
                 {"Delete", Input::Key::Delete},
                 {"LeftShift", Input::Key::LeftShift},
                 {"RightShift", Input::Key::RightShift},
                 {"LeftControl", Input::Key::LeftControl},
                 {"RightControl", Input::Key::RightControl},
                 {"LeftAlt", Input::Key::LeftAlt},
                 {"RightAlt", Input::Key::RightAlt},
                 {"UpArrow", Input::Key::UpArrow},
                 {"DownArrow", Input::Key::DownArrow},
                 {"LeftArrow", Input::Key::LeftArrow},
                 {"RightArrow", Input::Key::RightArrow},
                 {"F1", Input::Key::F1},
                 {"F2", Input::Key::F2},
                 {"F3", Input::Key::F3},
                 {"F4", Input::Key::F4},
                 {"F5", Input::Key::F5},
                 {"F6", Input::Key::F6},
                 {"F7", Input::Key::F7},
                 {"F8", Input::Key::F8},
                 {"F9", Input::Key::F9},
                 {"F10", Input::Key::F10},
                 {"F11", Input::Key::F11},
                 {"F12", Input::Key::F12},
                 {"GamepadA", Input::Key::GamepadA},
                 {"GamepadB", Input::Key::GamepadB},
                 {"GamepadX", Input::Key::GamepadX},
                 {"GamepadY", Input::Key::GamepadY},
                 {"GamepadBack", Input::Key::GamepadBack},
                 {"GamepadStart", Input::Key::GamepadStart}});
}

}  // namespace engine
