// The media manifest (assets/media.tsv) as the asset tests read it: every sound, font and sheet the
// build makes, by the name the game asks for.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace media_test {

inline std::vector<std::string> manifestNames() {
    std::vector<std::string> names;
    std::ifstream in(FLUMO_SOURCE_DIR "/assets/media.tsv");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        names.push_back(line.substr(0, line.find('\t')));
    }
    return names;
}

inline std::vector<std::string> manifestSounds() {
    std::vector<std::string> sounds;
    for (const std::string& name : manifestNames()) {
        if (name.rfind("sound.ogg/", 0) == 0) sounds.push_back(name);
    }
    return sounds;
}

inline std::string builtAsset(const std::string& name) { return FLUMO_BINARY_DIR "/assets/" + name; }

}  // namespace media_test
