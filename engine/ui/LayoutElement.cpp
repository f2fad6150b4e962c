/*
 * Registers the size overrides that LayoutUtility reads from enabled elements. Zero counts as set:
 * a preferredWidth of 0 replaces the sprite's own width, and a negative value falls back to it.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/reflect/Codec.h"

namespace engine {

RUBBLE_TYPE(LayoutElement, "LayoutElement", engine::UiBehaviour) {
    type.Field("ignoreLayout", &LayoutElement::ignoreLayout);
    type.Field("minWidth", &LayoutElement::minWidth);
    type.Field("minHeight", &LayoutElement::minHeight);
    type.Field("preferredWidth", &LayoutElement::preferredWidth);
    type.Field("preferredHeight", &LayoutElement::preferredHeight);
    type.Field("flexibleWidth", &LayoutElement::flexibleWidth);
    type.Field("flexibleHeight", &LayoutElement::flexibleHeight);
}

}  // namespace engine
