/*
 * Sends each log line to the innermost live LogCapture, or to stderr when there is none. Captures
 * form a stack linked through previous_, with g_capture as its top.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {
LogCapture* g_capture = nullptr;
Log::Level g_consoleLevel = Log::Level::Info;

const char* Prefix(Log::Level level) {
    switch (level) {
        case Log::Level::Error: return "error: ";
        case Log::Level::Warning: return "warning: ";
        case Log::Level::Info: return "";
    }
    return "";
}
}  // namespace

void Log::Write(Level level, const std::string& line) {
    if (g_capture) {
        g_capture->lines_.push_back({level, line});
        // A capture that also prints falls through to the console, where the level filter still
        // applies.
        if (!g_capture->alsoPrint_) return;
    }
    // Relies on Level being declared from least to most severe.
    if (level < g_consoleLevel) return;
    std::fprintf(stderr, "%s%s\n", Prefix(level), line.c_str());
}

void Log::SetConsoleLevel(Level level) { g_consoleLevel = level; }

// previous_ takes the old top before the body replaces it. Captures must end in reverse order of
// creation, since the destructor simply restores previous_.
LogCapture::LogCapture(bool alsoPrint) : alsoPrint_(alsoPrint), previous_(g_capture) { g_capture = this; }

LogCapture::~LogCapture() { g_capture = previous_; }

std::vector<std::string> LogCapture::Errors() const {
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.level == Log::Level::Error) out.push_back(l.text);
    return out;
}

bool LogCapture::Contains(const std::string& text, Log::Level level) const {
    for (const auto& l : lines_)
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(Log::Level level) const {
    int n = 0;
    for (const auto& l : lines_) n += l.level == level;
    return n;
}

}  // namespace engine
