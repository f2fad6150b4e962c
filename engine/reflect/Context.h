#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Object;
class SceneObject;
class TypeInfo;
class Template;

// What a field reader needs from the loader: where it is (for error messages), and how to
// resolve references inside the tree being built, data assets and templates.
class ReadContext {
public:
    virtual ~ReadContext() = default;

    // A scene object by path from the root of the tree being read ("Body/Drum"); "" or "."
    // is the root itself. Null when there is no such object (the caller reports it).
    virtual SceneObject* ResolveObject(const std::string& path) = 0;
    // A data asset by content path, loaded on first use; null (error reported) on failure.
    virtual Object* LoadAsset(const std::string& path, const TypeInfo* expected) = 0;
    virtual const Template* LoadTemplate(const std::string& path) = 0;

    // Records a problem at the current JSON path.
    void Error(const std::string& what);
    int ErrorCount() const { return errors_; }
    // Every problem reported by any context in this process (for the content check).
    static int TotalErrors() { return totalErrors_; }
    static void ResetTotalErrors() { totalErrors_ = 0; }
    const std::string& File() const { return file_; }
    void SetFile(std::string file) { file_ = std::move(file); }
    // The JSON pointer of the value being read ("/children/0/components/1/speed").
    std::string Pointer() const;
    void Push(const std::string& key) { path_.push_back(key); }
    void Push(size_t index) { path_.push_back(std::to_string(index)); }
    void Pop() { path_.pop_back(); }

    // The context whose field is being read on this thread right now (the innermost), or
    // null. Setters that check what they are given (a mesh by name) report through it, so
    // the problem names the file and JSON path and counts for the content check.
    static ReadContext* Active() { return active_; }
    // A content problem: an error at the active context's place, or a plain error line when
    // nothing is being read (a setter called from code).
    static void ReportProblem(const std::string& what);

    // Makes a context the active one for a scope (field reads, a data asset's OnLoaded).
    class Activation {
    public:
        explicit Activation(ReadContext& ctx) : previous_(active_) { active_ = &ctx; }
        ~Activation() { active_ = previous_; }
        Activation(const Activation&) = delete;
        Activation& operator=(const Activation&) = delete;

    private:
        ReadContext* previous_;
    };

protected:
    // Lets a loader point a problem at where the value was really written (the overrides of a
    // template instance live in another file than the template).
    virtual void Locate(std::string& /*file*/, std::string& /*pointer*/) const {}
    // Appended to each error line: what a reader does about the value (a save keeps the
    // field's current value, for one).
    virtual std::string Consequence() const { return {}; }

private:
    std::string file_;
    std::vector<std::string> path_;
    int errors_ = 0;
    static inline int totalErrors_ = 0;
    static inline thread_local ReadContext* active_ = nullptr;
};

// Scoped push of a JSON path segment.
class PathScope {
public:
    template <class K>
    PathScope(ReadContext& ctx, const K& key) : ctx_(ctx) {
        ctx_.Push(key);
    }
    ~PathScope() { ctx_.Pop(); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    ReadContext& ctx_;
};

// Writing fields back to JSON (saves, the inspector): references inside a tree become paths.
class WriteContext {
public:
    virtual ~WriteContext() = default;
    // Path of an object relative to the root being written, or "" when outside it.
    virtual std::string PathOf(const SceneObject* object) const;
};

// Copying fields from one live tree to its clone: references into the source tree are
// redirected to the matching copies; references outside it are kept.
class CloneContext {
public:
    void Map(const Object* from, Object* to) { map_[from] = to; }
    // The copy of an object of the source tree, or the object itself.
    Object* Remap(Object* from) const {
        auto it = map_.find(from);
        return it == map_.end() ? from : it->second;
    }

private:
    // Looked up by pointer, never iterated.
    std::unordered_map<const Object*, Object*> map_;
};

}  // namespace engine
