#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace engine {

// The engine's log: error, warning and info lines. Lines go to stderr unless a
// LogCapture is active (tests read them from there).
class Log {
public:
    enum class Level { Info, Warning, Error };

    template <class... Args>
    static void Error(const Args&... args) {
        Write(Level::Error, Join(args...));
    }
    template <class... Args>
    static void Warning(const Args&... args) {
        Write(Level::Warning, Join(args...));
    }
    template <class... Args>
    static void Info(const Args&... args) {
        Write(Level::Info, Join(args...));
    }

    static void Write(Level level, const std::string& line);

    // Lowest level that reaches stderr (captures see everything).
    static void SetConsoleLevel(Level level);

    template <class... Args>
    static std::string Join(const Args&... args) {
        std::ostringstream out;
        (out << ... << args);
        return out.str();
    }
};

// Collects every log line written while it lives (nested captures: the innermost wins).
class LogCapture {
public:
    struct Line {
        Log::Level level;
        std::string text;
    };

    explicit LogCapture(bool alsoPrint = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    std::vector<std::string> Errors() const;
    // True when some line of the level contains the text.
    bool Contains(const std::string& text, Log::Level level = Log::Level::Error) const;
    int Count(Log::Level level) const;
    void Clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<Line> lines_;
    bool alsoPrint_;
    LogCapture* previous_;
};

}  // namespace engine
