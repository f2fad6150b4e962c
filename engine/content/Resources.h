#pragma once

#include <string>

namespace engine {

class Component;
class Template;

// Built-in templates looked up by name: content/resources/<name>.json ("SYS Data Manager").
class Resources {
public:
    static const Template* FindTemplate(const std::string& name);

    // The managers made on first use: spawns the built-in template, moves it to the survivor
    // scene and returns the T on its root. Null, with one error line, when the template is
    // missing or has no T on its root (the spawned object is destroyed again).
    template <class T>
    static T* SpawnSurvivor(const std::string& name) {
        return static_cast<T*>(
            SpawnSurvivor(name, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }));
    }
    static Component* SpawnSurvivor(const std::string& name, bool (*isWanted)(Component*));
};

}  // namespace engine
