/*
 * Registers the progress node record for reading from data.
 */
#include "game/core/ProgressNode.h"

#include "engine/reflect/Codec.h"

namespace game {

RUBBLE_RECORD(ProgressNode, "ProgressNode") {
    // The texts are what data uses to name a type, so renaming one breaks the data that holds it.
    RUBBLE_ENUM(ProgressNode::Type, "ProgressNode.Type",
                {{"Start", ProgressNode::Type::Start},
                 {"Clear", ProgressNode::Type::Clear},
                 {"Money", ProgressNode::Type::Money},
                 {"Diamond", ProgressNode::Type::Diamond}});
    type.Field("type", &ProgressNode::type);
    type.Field("percent", &ProgressNode::percent);
    type.Field("amount", &ProgressNode::amount);
}

}  // namespace game
