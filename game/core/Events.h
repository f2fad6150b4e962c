/*
 * Defines the bus keys as compile-time strings and repeats them in an array for code that walks
 * the whole set. One key names both a listener list and a data slot, so a sender can leave a value
 * there before it emits. The array's size is written out: a new name has to be added to it and the
 * size raised with it, since too many entries do not compile and too few leave null pointers at
 * the end.
 */
#pragma once

#include <array>

namespace game {

// Every event name that travels over the EventBus. The literals are the keys on the bus;
// the "ui_" names are also what designers type into buttons, switches and selectors.
class Events {
public:
    static constexpr const char* INPUT_JOYSTICK_MOVE = "input_joystick_move";
    // Emitted when the progress passes a Clear node; GameManager answers it by unlocking the next
    // map.
    static constexpr const char* AREA_CLEARED = "area_cleared";
    // Emitted when the progress passes the finish threshold, which is separate from the level's
    // Clear node.
    static constexpr const char* AREA_FINISHED = "area_finished";
    // GameManager emits this only when the amount really changes; the new amount is read from
    // GameManager, not from the slot.
    static constexpr const char* MONEY_CHANGED = "money_changed";
    static constexpr const char* DIAMOND_CHANGED = "diamond_changed";
    // Keys are compared character by character, so text typed in content must use exactly this
    // spelling.
    static constexpr const char* VEHICLE_EQUIPED = "vehicle_equiped";
    static constexpr const char* VEHICLE_UPGRADED = "vehicle_upgraded";
    static constexpr const char* VEHICLE_PURCHASED = "vehicle_purchased";
    static constexpr const char* UI_BUTTON_CONTINUE = "ui_button_continue";
    static constexpr const char* UI_BUTTON_SWITCH_CAMERA = "ui_button_switch_camera";
    static constexpr const char* UI_UPGRADE_OPEN = "ui_upgrade_open";
    static constexpr const char* UI_UPGRADE_CLOSE = "ui_upgrade_close";
    // The slot holds the chosen UpgradeData, which GameManager reads when the event arrives.
    static constexpr const char* UI_BUTTON_UPGRADE_ITEM = "ui_button_upgrade_item";
    static constexpr const char* UI_SHOP_OPEN = "ui_shop_open";
    static constexpr const char* UI_SHOP_CLOSE = "ui_shop_close";
    static constexpr const char* UI_MAP_OPEN = "ui_map_open";
    static constexpr const char* UI_MAP_CLOSE = "ui_map_close";
    // The slot holds the chosen MapData; a locked map is ignored.
    static constexpr const char* UI_BUTTON_MAP_ITEM = "ui_button_map_item";
    static constexpr const char* UI_BUTTON_OPTIONS = "ui_button_options";
    static constexpr const char* UI_BUTTON_OPTIONS_CLOSE = "ui_button_options_close";
    static constexpr const char* UI_VEHICLE_ITEM_SELECT = "ui_vehicle_item_select";
    // The slot holds the VehicleData to equip; it is ignored unless the save owns it.
    static constexpr const char* UI_VEHICLE_EQUIP = "ui_vehicle_equip";
    static constexpr const char* UI_VEHICLE_PURCHASE = "ui_vehicle_purchase";
    static constexpr const char* UI_BUTTON_SWITCH_AUDIO = "ui_button_switch_audio";
    static constexpr const char* UI_BUTTON_SWITCH_HAPTIC = "ui_button_switch_haptic";
    static constexpr const char* UI_BUTTON_SELECTOR_QUALITY = "ui_button_selector_quality";

    // The closed set, in the order above (the content check and tests walk it).
    static constexpr std::array<const char*, 26> ALL = {
        INPUT_JOYSTICK_MOVE,
        AREA_CLEARED,
        AREA_FINISHED,
        MONEY_CHANGED,
        DIAMOND_CHANGED,
        VEHICLE_EQUIPED,
        VEHICLE_UPGRADED,
        VEHICLE_PURCHASED,
        UI_BUTTON_CONTINUE,
        UI_BUTTON_SWITCH_CAMERA,
        UI_UPGRADE_OPEN,
        UI_UPGRADE_CLOSE,
        UI_BUTTON_UPGRADE_ITEM,
        UI_SHOP_OPEN,
        UI_SHOP_CLOSE,
        UI_MAP_OPEN,
        UI_MAP_CLOSE,
        UI_BUTTON_MAP_ITEM,
        UI_BUTTON_OPTIONS,
        UI_BUTTON_OPTIONS_CLOSE,
        UI_VEHICLE_ITEM_SELECT,
        UI_VEHICLE_EQUIP,
        UI_VEHICLE_PURCHASE,
        UI_BUTTON_SWITCH_AUDIO,
        UI_BUTTON_SWITCH_HAPTIC,
        UI_BUTTON_SELECTOR_QUALITY,
    };
};

}  // namespace game
