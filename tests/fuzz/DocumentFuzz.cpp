// The document store reading a file's bytes: whatever the bytes, a verdict without a crash, a
// readable document writes back to bytes that read the same, and the file path gives the same
// verdict as the bytes with at most one log line.

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/services/DocumentFile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
std::filesystem::path g_file;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::Start();
    g_file = engine::SaveStore::Directory() / "document.json";
    std::filesystem::create_directories(engine::SaveStore::Directory());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::LogCapture quiet;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    nlohmann::json doc;
    std::string reason;
    const bool ok = engine::DocumentFile::Decode(bytes, doc, reason);
    if (ok) {
        nlohmann::json again;
        std::string why;
        if (!engine::DocumentFile::Decode(engine::DocumentFile::Encode(doc.dump(1, '\t')), again, why) ||
            again != doc)
            fuzz_support::Broken("a readable document does not read back the same: " + why);
    } else if (reason.empty()) {
        fuzz_support::Broken("refused without a reason");
    }

    {
        std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::remove(engine::DocumentFile::BackupPath(g_file));
    const auto got = engine::DocumentFile::Read(g_file, "fuzz document");
    if (got.has_value() != ok) fuzz_support::Broken("the file and its bytes disagree: " + reason);
    if (got && *got != doc) fuzz_support::Broken("the file read another document than its bytes");
    if (quiet.Lines().size() > 1) fuzz_support::Broken("more than one line for one bad file");
    return 0;
}
