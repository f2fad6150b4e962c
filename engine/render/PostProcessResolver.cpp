/*
 * Folds the live volumes into one settings value by repeated blending, so a later volume at full
 * influence replaces all that came before.
 */
#include "engine/render/PostProcessResolver.h"

#include <algorithm>
#include <vector>

#include "engine/render/PostProcessProfile.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderWorld.h"

namespace engine {

PostProcessSettings PostProcessResolver::Resolve(const Vec3& viewPoint) {
    PostProcessSettings result;
    std::vector<PostProcessVolume*> volumes = RenderWorld::Get().Volumes();
    std::stable_sort(volumes.begin(), volumes.end(),
                     [](const PostProcessVolume* a, const PostProcessVolume* b) { return a->priority < b->priority; });
    for (const PostProcessVolume* v : volumes) {
        if (!v->profile) continue;
        float influence = v->InfluenceAt(viewPoint);
        if (influence <= 0) continue;
        // Global volumes with exposure 1 at weight 1, then exposure 3 at weight 0.5, give 0 to 1,
        // then 1 to 2.
        result = PostProcessSettings::Lerp(result, v->profile->Settings(), influence);
    }
    return result;
}

}  // namespace engine
