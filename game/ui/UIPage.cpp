#include "game/ui/UIPage.h"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Codec.h"
#include "game/audio/AudioData.h"
#include "game/ui/UIDrawOrder.h"

namespace game {

namespace {

// The pages whose objects are active, in the order they became so.
std::vector<engine::Ref<UIPage>>& LivePages() {
    static std::vector<engine::Ref<UIPage>> pages;
    return pages;
}

// The frame whose back press has been handled, so one press closes one page.
int64_t& BackHandledFrame() {
    static int64_t frame = -1;
    return frame;
}

}  // namespace

void UIPage::SetState(bool value) {
    state = value;
    if (state)
        In();
    else
        Out();
}

void UIPage::In() {
    if (activeWhenIn) Owner().SetActive(true);
    StopAllRoutines();
    // A routine cannot run on an inactive object, so coming in always activates the page.
    if (!Owner().ActiveSelf()) Owner().SetActive(true);
    if (!Owner().ActiveInHierarchy()) return;  // under an inactive parent: nothing can happen
    StartRoutine(InRoutine());
}

void UIPage::Out() {
    StopAllRoutines();
    if (!Owner().ActiveInHierarchy()) return;
    StartRoutine(OutRoutine());
}

engine::Routine UIPage::InRoutine() {
    co_await engine::WaitSeconds(delayIn);
    state = true;
    if (audioIn) audioIn->Play();
    onIn.Invoke();
}

engine::Routine UIPage::OutRoutine() {
    co_await engine::WaitSeconds(delayOut);
    state = false;
    if (audioOut) audioOut->Play();
    if (disactiveWhenOut) StartRoutine(DisactiveRoutine());
    onOut.Invoke();
}

engine::Routine UIPage::DisactiveRoutine() {
    co_await engine::WaitSeconds(delayDisactive);
    Owner().SetActive(false);
}

void UIPage::OnEnable() {
    LivePages().emplace_back(this);
}

void UIPage::OnDisable() {
    auto& pages = LivePages();
    pages.erase(std::remove_if(pages.begin(), pages.end(),
                               [this](const engine::Ref<UIPage>& p) { return !p || p.Get() == this; }),
                pages.end());
}

void UIPage::OnStart() {
    // The designers' start-up look only: no delay, no sound, the state untouched.
    if (triggerInOnStart) onIn.Invoke();
}

void UIPage::OnFrame() {
    if (!engine::Input::GetBackDown()) return;
    const int64_t frame = engine::Time::FrameCount();
    if (BackHandledFrame() == frame) return;  // another page took this press
    BackHandledFrame() = frame;
    if (UIPage* target = BackTarget()) target->onBack.Invoke();
}

UIPage* UIPage::BackTarget() {
    UIPage* best = nullptr;
    for (const engine::Ref<UIPage>& ref : LivePages()) {
        UIPage* page = ref.Get();
        if (!page || !page->state || page->onBack.Empty() || !page->IsActiveAndEnabled()) continue;
        if (!best || UIDrawOrder::IsAbove(page->Owner(), best->Owner())) best = page;
    }
    return best;
}

RUBBLE_TYPE(UIPage, "UIPage", engine::Component) {
    type.Field("triggerInOnStart", &UIPage::triggerInOnStart);
    type.Field("activeWhenIn", &UIPage::activeWhenIn);
    type.Field("disactiveWhenOut", &UIPage::disactiveWhenOut);
    type.Field("delayDisactive", &UIPage::delayDisactive);
    type.Field("delayIn", &UIPage::delayIn);
    type.Field("delayOut", &UIPage::delayOut);
    type.Field("audioIn", &UIPage::audioIn);
    type.Field("audioOut", &UIPage::audioOut);
    type.Field("onIn", &UIPage::onIn);
    type.Field("onOut", &UIPage::onOut);
    type.Field("onBack", &UIPage::onBack);
    type.Method("In", &UIPage::In);
    type.Method("Out", &UIPage::Out);
    type.Method("SetState", &UIPage::SetState);
}

}  // namespace game
