/*
 * Registers the nine anchors with reflection by name, so that content can ask for an alignment
 * such as MiddleCenter.
 */
#include "engine/ui/TextAnchor.h"

#include "engine/reflect/Codec.h"

namespace engine {

void RegisterTextAnchorEnum() {
    // An anchor added to the enum needs an entry here as well before content can name it.
    RUBBLE_ENUM(TextAnchor, "TextAnchor",
                {{"UpperLeft", TextAnchor::UpperLeft},
                 {"UpperCenter", TextAnchor::UpperCenter},
                 {"UpperRight", TextAnchor::UpperRight},
                 {"MiddleLeft", TextAnchor::MiddleLeft},
                 {"MiddleCenter", TextAnchor::MiddleCenter},
                 {"MiddleRight", TextAnchor::MiddleRight},
                 {"LowerLeft", TextAnchor::LowerLeft},
                 {"LowerCenter", TextAnchor::LowerCenter},
                 {"LowerRight", TextAnchor::LowerRight}});
}

}  // namespace engine
