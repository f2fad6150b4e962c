/*
 * Turns game events into JSON and stores each in two places: as a line appended to a file in the
 * save directory, and as an entry in a bounded in-memory queue. The event methods build an object
 * through NewEvent and pass it to Record, which serialises it once, hands the text to Append and
 * then queues it. Append reports file trouble only through the log, so an event that cannot reach
 * the disk still enters the queue.
 */
#include "engine/services/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/services/SaveStore.h"

namespace engine {

namespace fs = std::filesystem;

void Analytics::Initialize() {
    // The flag only keeps the log line from repeating; the recording path does not test it.
    if (initialized) return;
    initialized = true;
    Log::Info("analytics: recording to '", FilePath().string(), "'");
}

bool Analytics::IsInitialized() {
    return initialized;
}

const char* Analytics::StatusName(Status status) {
    switch (status) {
        case Status::Start:
            return "Start";
        case Status::Complete:
            return "Complete";
    }
    return "Unknown";
}

namespace {
// Lines start with the time and the type so they read well; the rest follows in insertion order.
nlohmann::ordered_json NewEvent(const char* type) {
    nlohmann::ordered_json event = nlohmann::ordered_json::object();
    event["time"] = Analytics::Timestamp(std::chrono::system_clock::now());
    event["type"] = type;
    return event;
}
}  // namespace

void Analytics::ProgressionEvent(Status status, const std::string& progression) {
    nlohmann::ordered_json event = NewEvent("progression");
    event["status"] = StatusName(status);
    event["progression"] = progression;
    Record(event);
}

void Analytics::DesignEvent(const std::string& eventName, const Fields& fields) {
    nlohmann::ordered_json event = NewEvent("design");
    event["event"] = eventName;
    // The reference points into event, so nothing else may be added to event while it is in use.
    // An event without fields still carries an empty object.
    nlohmann::ordered_json& out = event["fields"] = nlohmann::ordered_json::object();
    for (const auto& field : fields) {
        const std::string& name = field.first;  // lambdas cannot capture structured bindings in clang 14
        // Each value keeps its own JSON type; a float is widened to double, so 0.1f is written as
        // 0.10000000149011612.
        std::visit([&out, &name](const auto& v) { out[name] = v; }, field.second);
    }
    Record(event);
}

std::string Analytics::Timestamp(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(when.time_since_epoch()).count();
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    long millis = static_cast<long>(ms % 1000);
    if (millis < 0) {  // before 1970: floor, not truncate
        // For -1 ms the division gives 0 s and -1 ms, which becomes -1 s and 999 ms:
        // 1969-12-31T23:59:59.999Z.
        millis += 1000;
        --secs;
    }
    std::tm tm{};
    ::gmtime_r(&secs, &tm);
    char buf[128];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return buf;
}

void Analytics::Record(const nlohmann::ordered_json& event) {
    std::string text;
    try {
        // Throws on text that is not valid UTF-8, and the event then reaches neither file nor
        // queue. Newlines inside strings are escaped, so an event stays on one line.
        text = event.dump();
    } catch (const nlohmann::json::exception& e) {
        Log::Error("analytics: event not recorded: ", e.what());
        return;
    }
    Append(text + "\n");
    if (sink.size() >= SINK_LIMIT) sink.pop_front();
    // Parsing the written text gives the queue what a reader of the file would get, for example
    // null for a NaN field.
    sink.push_back(nlohmann::json::parse(text));
}

void Analytics::Append(const std::string& line) {
    const fs::path file = FilePath();
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    struct stat st {};
    // With a limit of 4194304, a 4194300-byte file and a 10-byte line rotate first, while a 4-byte
    // line still fits. An empty file is not rotated, so an oversized line is still written.
    if (::stat(file.c_str(), &st) == 0 && st.st_size > 0 &&
        static_cast<std::size_t>(st.st_size) + line.size() > rotateBytes) {
        const fs::path rotated = RotatedFilePath();
        if (::rename(file.c_str(), rotated.c_str()) != 0 && !writeFailed)
            Log::Warning("analytics: cannot rotate '", file.string(), "': ", std::strerror(errno));
    }
    // O_NONBLOCK: a FIFO in the file's place must not stall the game (it fails with ENXIO
    // when nobody reads it); anything but a regular file is refused.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    int err = errno;
    if (fd >= 0) {
        struct stat own {};
        // Opening a FIFO succeeds when it has a reader, so the type is checked on the descriptor
        // itself.
        if (::fstat(fd, &own) != 0 || !S_ISREG(own.st_mode)) {
            ::close(fd);
            fd = -1;
            err = EINVAL;
        }
    }
    bool ok = fd >= 0;
    if (ok) {
        // One write per line: O_APPEND keeps a line whole even if another writer appends too.
        const ssize_t n = ::write(fd, line.data(), line.size());
        // Saved before close can overwrite errno.
        err = errno;
        ok = n == static_cast<ssize_t>(line.size());
        ::close(fd);
    }
    // Analytics must never disturb the game: say it once, then stay quiet until it works again.
    if (!ok && !writeFailed)
        Log::Warning("analytics: cannot write '", file.string(),
                     "': ", err == EINVAL ? "not a regular file" : std::strerror(err),
                     "; events are kept in memory only");
    writeFailed = !ok;
}

nlohmann::json Analytics::Sink() {
    // Builds a separate array, so later events do not alter a result already returned.
    return nlohmann::json(sink);
}

void Analytics::ClearSink() {
    sink.clear();
}

fs::path Analytics::FilePath() {
    return SaveStore::Directory() / FILE_NAME;
}

fs::path Analytics::RotatedFilePath() {
    return SaveStore::Directory() / ROTATED_FILE_NAME;
}

void Analytics::SetRotateBytes(std::size_t bytes) {
    rotateBytes = bytes ? bytes : ROTATE_BYTES;
}

void Analytics::Reset() {
    initialized = false;
    sink.clear();
    rotateBytes = ROTATE_BYTES;
    writeFailed = false;
}

}  // namespace engine
