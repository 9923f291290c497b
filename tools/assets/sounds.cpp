/*
 * Writes each music track and cue in the table to an Ogg file in musicDir, in table order. It
 * stops at the first file that fails, after naming it on stderr.
 */
#include "sounds.hpp"

#include <cstdio>

#include "cues.hpp"
#include "music.hpp"
#include "ogg_file.hpp"

namespace {

constexpr double kQuality = 0.3;

}  // namespace

bool writeSounds(const std::string& musicDir)
{
    struct Entry {
        const char* name;
        Track (*make)();
    };
    const Entry entries[] = {
        {"title.ogg", titleMusic},     {"dungeonnormal.ogg", dungeonMusic}, {"gameover2.ogg", gameOverMusic},
        {"happyend.ogg", happyEndMusic}, {"鍵ゲット.ogg", keyCue},          {"電池取得.ogg", batteryCue},
        {"ドア＋足音.ogg", doorCue},    {"memo.ogg", memoCue},             {"doorclose.ogg", doorCloseCue},
        {"食われる.ogg", eatenCue},
    };
    // Serials run 1, 2, 3 and so on in table order, so each file gets its own stream serial and
    // reruns give the same bytes.
    int serial = 1;
    for (const Entry& entry : entries) {
        const std::string path = musicDir + "/" + entry.name;
        if (!writeOgg(path, entry.make(), kQuality, serial++)) {
            std::fprintf(stderr, "darkmaze-assets: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}
