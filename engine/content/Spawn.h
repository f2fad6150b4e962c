#pragma once

#include "engine/core/Mathf.h"

namespace engine {

class SceneObject;
class Template;
class Transform;

// Builds a template's object tree under parent (or at the root of the active scene).
// OnCreate and OnEnable of its active objects run inside the call, so the caller can set
// fields before OnStart. Null (with an error line) for a missing template.
SceneObject* Spawn(const Template* tpl, Transform* parent = nullptr);
SceneObject* Spawn(const Template* tpl, const Vec3& position, const Quat& rotation,
                   Transform* parent = nullptr);

// Copies a live tree: every registered field of every component, with references that
// point inside the source tree redirected to the copy. The copy keeps the source's world
// pose and is placed under parent (or at the scene root).
SceneObject* Clone(const SceneObject& source, Transform* parent = nullptr);

}  // namespace engine
