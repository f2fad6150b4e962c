#pragma once

#include <string>

#include "engine/core/Object.h"

namespace engine {

// Designer-edited data loaded from content/data once per process and shared by path.
// Compared by identity.
class DataAsset : public Object {
public:
    static void RegisterType();
    std::string name;
    // The content path it was loaded from ("data/items/lamp"); empty when made in code.
    const std::string& AssetPath() const { return assetPath_; }
    void SetAssetPath(std::string path) { assetPath_ = std::move(path); }
    // Called once after every field has been read.
    virtual void OnLoaded() {}

private:
    std::string assetPath_;
};

}  // namespace engine
