// flumo-synth: renders one sound recipe (assets/sounds/*.sfx or *.mus) into an OGG Vorbis file.
//   flumo-synth RECIPE OUT.ogg [--wav OUT.wav]
// The output is written beside its final name first and renamed, so a stopped build never leaves a
// half-written sound behind.
#include <cstdio>
#include <exception>
#include <string>

#include "render.h"

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--wav")) {
        std::fprintf(stderr, "usage: flumo-synth RECIPE OUT.ogg [--wav OUT.wav]\n");
        return 2;
    }
    try {
        const synth::Recipe recipe = synth::readRecipe(argv[1]);
        const std::string& kind = recipe.lines[0].words[0];
        synth::Audio audio;
        if (kind == "effect") audio = synth::renderEffect(recipe);
        else if (kind == "music") audio = synth::renderMusic(recipe);
        else synth::fail(recipe, recipe.lines[0], "a recipe starts with 'effect' or 'music'");

        const std::string out = argv[2];
        const std::string temp = out + ".part";
        synth::writeOgg(audio, temp, audio.channels == 2 ? 0.45f : 0.4f);
        if (std::rename(temp.c_str(), out.c_str()) != 0) {
            std::perror(out.c_str());
            return 1;
        }
        if (argc == 5) synth::writeWav(audio, argv[4]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "flumo-synth: %s\n", e.what());
        return 1;
    }
    return 0;
}
