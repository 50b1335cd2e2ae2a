// A folder that holds the build's real media, file by file as symbolic
// links, so that a test can break or replace single files in it without
// touching the real ones.
#pragma once
#include <filesystem>
#include <string>

#include "tests/support/temp_files.h"

namespace tempmedia {

namespace fs = std::filesystem;

inline const fs::path& RealMedia() {
    static const fs::path media = TARNHOLLOW_BINARY_DIR "/media";
    return media;
}

// Makes /tmp/tarnhollow_<tag>_XXXXXX/media mirroring the real media and
// returns the new base folder; "" if it could not be made.
inline fs::path LinkRealMedia(const std::string& tag) {
    std::string dir = tempfiles::MakeDir(tag);
    if (dir.empty()) return {};
    fs::path base = dir;
    fs::create_directories(base / "media");
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(RealMedia())) {
        fs::path target = base / "media" / fs::relative(e.path(), RealMedia());
        if (e.is_directory())
            fs::create_directories(target);
        else
            fs::create_symlink(e.path(), target);
    }
    return base;
}

// Puts a file of its own in place of a link. The link goes first: writing
// through it would overwrite the real media file.
inline bool ReplaceLink(const fs::path& link, const std::string& bytes) {
    fs::remove(link);
    return tempfiles::Write(link.string(), bytes);
}

}  // namespace tempmedia
