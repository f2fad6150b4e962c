#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Record.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace game {

class AudioData;
class TweenAlpha;
class TweenScale;
class TweenSize;

// The game screen's banner: an icon, a text and a sound chosen by a kind name, played as a
// fixed sequence (grow in 0.7 s, open with a flash 0.5 s, hold showTime, close 0.5 s, fade
// out) in game time. A new Show restarts it; the banner stays active afterwards.
class UINotification : public engine::Component {
public:
    static void RegisterType();
    static constexpr float GROW_TIME = 0.7f;
    static constexpr float OPEN_TIME = 0.5f;
    static constexpr float CLOSE_TIME = 0.5f;

    struct NotificationInfo {
        RUBBLE_RECORD_MARK;
        std::string type;
        const engine::Sprite* icon = nullptr;
        std::string text;
        AudioData* audio = nullptr;
    };

    float showTime = 3;
    std::vector<NotificationInfo> notificationInfos;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> text;
    engine::Ref<TweenAlpha> tweenAlpha;
    engine::Ref<TweenScale> tweenScale;
    engine::Ref<TweenSize> tweenSize;
    engine::Ref<TweenAlpha> fillHighlight;
    engine::Ref<TweenAlpha> areaClear;

    // Activates the banner; a kind no entry has changes nothing else.
    void Show(const std::string& type);

private:
    engine::Routine Sequence();
};

}  // namespace game
