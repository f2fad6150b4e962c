#pragma once

// Marks a plain struct as a reflected record: the codecs read and write it field by field, and
// its registration (RUBBLE_RECORD in its .cpp, called from its room's Register...Types()) lists
// those fields. Light on purpose: headers that hold records include this, not the codecs.
#define RUBBLE_RECORD_MARK      \
    static void RegisterType(); \
    static constexpr bool kIsRecord = true
