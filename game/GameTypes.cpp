/*
 * Runs one fixed sequence of registration calls that makes the engine's and the game's types known
 * to content. Engine areas go first, then the game's assets, components, records and enums. A
 * class describes its own fields in its own registration body, and this code decides that those
 * bodies run and in what order. The guard flag is the one piece of state here. The sequence has to
 * run before content that names these types is read.
 */
#include "game/GameTypes.h"

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/camera/CameraTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/tween/TweenTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/audio/AudioCategory.h"
#include "game/audio/AudioData.h"
#include "game/audio/AudioDataPlayer.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioUnit.h"
#include "game/base/Base.h"
#include "game/base/BaseMap.h"
#include "game/base/BaseScreenZone.h"
#include "game/base/BaseSell.h"
#include "game/base/BaseShop.h"
#include "game/base/BaseUpgrade.h"
#include "game/base/Item.h"
#include "game/base/Reward.h"
#include "game/core/AutoPlayer.h"
#include "game/core/BuildingData.h"
#include "game/core/CameraManager.h"
#include "game/core/CameraModeType.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalData.h"
#include "game/core/HapticManager.h"
#include "game/core/MapBounds.h"
#include "game/core/MapCategory.h"
#include "game/core/MapData.h"
#include "game/core/MenuManager.h"
#include "game/core/PlayerData.h"
#include "game/core/PrefabCategory.h"
#include "game/core/ProgressNode.h"
#include "game/core/QualityData.h"
#include "game/core/RunRecorder.h"
#include "game/core/UpgradeData.h"
#include "game/core/VehicleCategory.h"
#include "game/core/VehicleData.h"
#include "game/fx/FXAlphaCurve.h"
#include "game/fx/FXCharacter.h"
#include "game/fx/FXDebrisExplosion.h"
#include "game/fx/FXExplosion.h"
#include "game/fx/FXIntensityCurve.h"
#include "game/fx/FXLineRendererCircle.h"
#include "game/fx/FXMoveTo.h"
#include "game/fx/FXParticleSystemEmitter.h"
#include "game/fx/FXPositionCurve.h"
#include "game/fx/FXRagdoll.h"
#include "game/fx/FXScaleCurve.h"
#include "game/fx/FXUtils.h"
#include "game/fx/SmokeGenerator.h"
#include "game/fx/SparkGenerator.h"
#include "game/tween/TweenAlpha.h"
#include "game/tween/TweenAudioPitch.h"
#include "game/tween/TweenAudioVolume.h"
#include "game/tween/TweenColor.h"
#include "game/tween/TweenMPB.h"
#include "game/tween/TweenMaterial.h"
#include "game/tween/TweenOutlineWidth.h"
#include "game/tween/TweenPPVWeight.h"
#include "game/tween/TweenPosition.h"
#include "game/tween/TweenRotation.h"
#include "game/tween/TweenScale.h"
#include "game/tween/TweenSize.h"
#include "game/tween/Tweenable.h"
#include "game/ui/PopTipType.h"
#include "game/ui/UIAutoScroll.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIButtonSelector.h"
#include "game/ui/UIButtonSwitch.h"
#include "game/ui/UICapacity.h"
#include "game/ui/UIClickCircle.h"
#include "game/ui/UIClickCircleArea.h"
#include "game/ui/UICounter.h"
#include "game/ui/UIDamageNum.h"
#include "game/ui/UIDamageNumArea.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIHealthBar.h"
#include "game/ui/UIHudArea.h"
#include "game/ui/UIHudItem.h"
#include "game/ui/UILifeCounter.h"
#include "game/ui/UIMap.h"
#include "game/ui/UIMapItem.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UINotification.h"
#include "game/ui/UIObjectPicture.h"
#include "game/ui/UIPage.h"
#include "game/ui/UIPopTip.h"
#include "game/ui/UIPopTipItem.h"
#include "game/ui/UIProgress.h"
#include "game/ui/UIProgressNode.h"
#include "game/ui/UISceneAnchor.h"
#include "game/ui/UISwitch.h"
#include "game/ui/UIUpgrade.h"
#include "game/ui/UIUpgradeItem.h"
#include "game/ui/UIVehicle.h"
#include "game/ui/UIVehicleItem.h"
#include "game/ui/UIVehicleStatsItem.h"
#include "game/util/ColliderTriggerEventReceiver.h"
#include "game/vehicle/Bomb.h"
#include "game/vehicle/Bullet.h"
#include "game/vehicle/Hitbox.h"
#include "game/vehicle/PlayerInput.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleAI_Excavator.h"
#include "game/vehicle/VehicleAI_Tank.h"
#include "game/vehicle/VehicleArm.h"
#include "game/vehicle/VehicleBarrel.h"
#include "game/vehicle/VehicleBasket.h"
#include "game/vehicle/VehicleBody.h"
#include "game/vehicle/VehicleCannon.h"
#include "game/vehicle/VehicleCollectArea.h"
#include "game/vehicle/VehicleDetectArea.h"
#include "game/vehicle/VehicleExhaust.h"
#include "game/vehicle/VehicleRaycast.h"
#include "game/vehicle/VehicleTrack.h"
#include "game/vehicle/VehicleTurret.h"
#include "game/vehicle/VehicleUpgradablePart.h"
#include "game/vehicle/VehicleWheel.h"
#include "game/world/Building.h"
#include "game/world/BuildingArea.h"
#include "game/world/BuildingFrag.h"
#include "game/world/BuildingGenerator.h"
#include "game/world/Debris.h"
#include "game/world/DebrisArea.h"
#include "game/world/DebrisData.h"
#include "game/world/Resource.h"

namespace game {

// A new class needs its header included above and a call in this list, since the calls are written
// out by hand and declaring RegisterType in the class is not enough. Nested records have calls of
// their own too, as the three inside PlayerData show.
void RegisterGameTypes() {
    static bool done = false;
    // On a second call done is already true, so control leaves here before the first registration
    // and no type is registered twice. The flag is a plain bool with no lock, so the first call
    // has to finish before another thread makes one.
    if (done) return;
    // Set before the work rather than after it, so a registration that led back into this function
    // would return at once instead of starting the list again. An exception part-way would also
    // leave the flag true, and a later call would not resume the list.
    done = true;
    // The engine's types come before the game types that build on them: AudioData, for one, has a
    // list of engine audio clips among its fields.
    engine::RegisterPhysicsTypes();
    engine::RegisterUiTypes();
    engine::RegisterAnimTypes();
    engine::RegisterCameraTypes();
    engine::RegisterAudioTypes();
    engine::RegisterTweenTypes();
    BuildingData::RegisterType();
    DataManager::RegisterType();
    GlobalData::RegisterType();
    HapticManager::RegisterType();
    MapCategory::RegisterType();
    MapData::RegisterType();
    // Innermost first: UpgradeSaveInfo sits inside VehicleSaveInfo, which sits inside PlayerData,
    // so each record here is registered before the type that encloses it.
    PlayerData::VehicleSaveInfo::UpgradeSaveInfo::RegisterType();
    PlayerData::VehicleSaveInfo::RegisterType();
    PlayerData::MapSaveInfo::RegisterType();
    PlayerData::RegisterType();
    PrefabCategory::RegisterType();
    ProgressNode::RegisterType();
    QualityData::QualityInfo::RegisterType();
    QualityData::RegisterType();
    UpgradeData::RegisterType();
    VehicleCategory::RegisterType();
    VehicleData::UpgradeInfo::ValueInfo::RegisterType();
    VehicleData::UpgradeInfo::RegisterType();
    VehicleData::RegisterType();
    ColliderTriggerEventReceiver::RegisterType();
    // AudioCategory goes ahead of AudioData although its fields hold AudioData pointers, so
    // position in this list does not show which type points to which.
    AudioCategory::RegisterType();
    // The MixerGroup enum has no call of its own here because AudioData's registration body adds
    // it, ahead of the mixerGroup field that uses it.
    AudioData::RegisterType();
    // The record is registered for itself: the manager's playQueue, which holds these entries, is
    // not among the manager's registered fields.
    AudioManager::PlayQueueInfo::RegisterType();
    // Besides its fields, this registration installs the GameOptions hook that passes music and
    // effect levels to the manager. Dropping the call would also cut those options off from the
    // mixer.
    AudioManager::RegisterType();
    AudioUnit::RegisterType();
    AudioDataPlayer::RegisterType();
    TweenAlpha::RegisterType();
    TweenAudioPitch::RegisterType();
    TweenAudioVolume::RegisterType();
    TweenColor::RegisterType();
    TweenMPB::RegisterType();
    TweenMaterial::RegisterType();
    TweenOutlineWidth::RegisterType();
    TweenPPVWeight::RegisterType();
    TweenPosition::RegisterType();
    TweenRotation::RegisterType();
    TweenScale::RegisterType();
    TweenSize::RegisterType();
    Tweenable::RegisterType();
    // This is a free function, not a static member of a class, so a search for RegisterType calls
    // misses it. RegisterPopTipTypeEnum further down is the same.
    RegisterCameraModeTypeEnum();
    GameManager::RegisterType();
    MapBounds::RegisterType();
    AutoPlayer::RegisterType();
    RunRecorder::RegisterType();
    CameraManager::RegisterType();
    // Here the enclosing type precedes its nested record, the reverse of the PlayerData group.
    // DebrisData, VehicleBasket and VehicleUpgradablePart below are listed the same way.
    CameraManager::VcamInfo::RegisterType();
    Item::RegisterType();
    Base::RegisterType();
    BaseSell::RegisterType();
    BaseScreenZone::RegisterType();
    BaseUpgrade::RegisterType();
    BaseShop::RegisterType();
    BaseMap::RegisterType();
    Reward::RegisterType();
    FXMoveTo::RegisterType();
    FXParticleSystemEmitter::RegisterType();
    SmokeGenerator::RegisterType();
    SparkGenerator::RegisterType();
    FXAlphaCurve::RegisterType();
    FXIntensityCurve::RegisterType();
    FXPositionCurve::RegisterType();
    FXScaleCurve::RegisterType();
    FXLineRendererCircle::RegisterType();
    DebrisData::RegisterType();
    DebrisData::AudioInfo::RegisterType();
    Building::RegisterType();
    BuildingFrag::RegisterType();
    BuildingArea::RegisterType();
    Resource::RegisterType();
    DebrisArea::RegisterType();
    Debris::RegisterType();
    Vehicle::RegisterType();
    VehicleBasket::RegisterType();
    VehicleBasket::LevelInfo::RegisterType();
    VehicleCollectArea::RegisterType();
    VehicleUpgradablePart::RegisterType();
    VehicleUpgradablePart::PartInfo::RegisterType();
    Hitbox::RegisterType();
    VehicleWheel::RegisterType();
    VehicleTrack::RegisterType();
    VehicleExhaust::RegisterType();
    VehicleBody::RegisterType();
    PlayerInput::RegisterType();
    VehicleTurret::RegisterType();
    VehicleCannon::RegisterType();
    VehicleBarrel::RegisterType();
    Bullet::RegisterType();
    Bomb::RegisterType();
    VehicleRaycast::Result::RegisterType();
    VehicleRaycast::RegisterType();
    VehicleDetectArea::RegisterType();
    VehicleAI_Excavator::RegisterType();
    VehicleAI_Tank::RegisterType();
    VehicleArm::RegisterType();
    FXExplosion::RegisterType();
    FXDebrisExplosion::RegisterType();
    FXRagdoll::RegisterType();
    FXUtils::RegisterType();
    FXCharacter::RegisterType();
    // The method is named Register here, not RegisterType, so a search for the usual name passes
    // it by.
    BuildingGenerator::Register();
    MenuManager::RegisterType();
    RegisterPopTipTypeEnum();
    UIPage::RegisterType();
    UIButton::RegisterType();
    UIButtonSwitch::RegisterType();
    UIButtonSelector::RegisterType();
    UISwitch::RegisterType();
    UIClickCircle::RegisterType();
    UIClickCircleArea::RegisterType();
    UIAutoScroll::RegisterType();
    UIMenu::RegisterType();
    UIDamageNumArea::RegisterType();
    UIDamageNum::RegisterType();
    // In the UI group nested records come ahead of their owners again. UIHudItem and UIPopTip each
    // have a StepInfo, two separate types that share a short name, so both calls are needed.
    UIHudArea::PrefabInfo::RegisterType();
    UIHudArea::RegisterType();
    UIHudItem::StepInfo::RegisterType();
    UIHudItem::RegisterType();
    UIPopTip::StepInfo::RegisterType();
    UIPopTip::RegisterType();
    UIPopTipItem::RegisterType();
    UINotification::NotificationInfo::RegisterType();
    UINotification::RegisterType();
    UICounter::RegisterType();
    UICapacity::RegisterType();
    UIProgressNode::RegisterType();
    UIProgress::RegisterType();
    UIHealthBar::RegisterType();
    UILifeCounter::RegisterType();
    UISceneAnchor::RegisterType();
    UIUpgradeItem::RegisterType();
    UIUpgrade::TagInfo::RegisterType();
    UIUpgrade::RegisterType();
    UIObjectPicture::RegisterType();
    UIVehicleStatsItem::RegisterType();
    UIVehicleItem::RegisterType();
    UIVehicle::RegisterType();
    UIMapItem::RegisterType();
    UIMap::RegisterType();
    UIGame::RegisterType();
}

}  // namespace game
