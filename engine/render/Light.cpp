/*
 * Keeps enabled lights listed in RenderWorld, picks the scene's sun from that list and describes a
 * light's fields to reflection.
 */
#include "engine/render/Light.h"

#include "engine/reflect/Codec.h"
#include "engine/render/RenderWorld.h"

namespace engine {

Light::~Light() {
    RenderWorld::Get().Remove(*this);
}

void Light::OnEnable() {
    RenderWorld::Get().Add(*this);
}

void Light::OnDisable() {
    RenderWorld::Get().Remove(*this);
}

Light* Light::Sun() {
    Light* first = nullptr;
    for (Light* l : RenderWorld::Get().Lights()) {
        if (l->type != Type::Directional) continue;
        // A shadowed directional light wins at once, even after an unshadowed one was noted: with
        // A unshadowed and B shadowed, in that order, B is returned.
        if (l->shadows) return l;
        if (!first) first = l;
    }
    return first;
}

RUBBLE_TYPE(Light, "Light", Component) {
    RUBBLE_ENUM(Light::Type, "Light.Type",
                {{"Directional", Light::Type::Directional}, {"Point", Light::Type::Point}});
    // "type" names the class in content, so the light kind goes by "lightType".
    type.Field("lightType", &Light::type);
    type.Field("color", &Light::color);
    type.Field("intensity", &Light::intensity);
    type.Field("range", &Light::range);
    type.Field("shadows", &Light::shadows);
}

}  // namespace engine
