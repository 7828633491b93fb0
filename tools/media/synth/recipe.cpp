// Reading sound recipes (see recipe.h).
#include "recipe.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace synth {

// Turns a recipe file into numbered lines of words and gives the renderers helpers to read those
// words. Blank and comment-only lines are dropped but still counted, so errors show the line
// number of the file itself. Each stored line has at least one word and a recipe at least one
// line, which lets callers index words[0] unchecked. Helpers that meet a bad word throw through
// fail, which prefixes path and line.
Recipe readRecipe(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw RecipeError(path + ": cannot open");
    Recipe recipe;
    recipe.path = path;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        // '#' opens a comment only at the start of a word: inside one it is a sharp (f#5).
        for (size_t i = 0; i < text.size(); ++i) {
            // The cast matters because isspace is undefined for negative char values, which
            // non-ASCII bytes can give.
            if (text[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(text[i - 1])))) {
                text.erase(i);
                break;
            }
        }
        std::istringstream words(text);
        RecipeLine line;
        line.number = number;
        for (std::string w; words >> w;) line.words.push_back(w);
        if (!line.words.empty()) recipe.lines.push_back(std::move(line));
    }
    if (recipe.lines.empty()) throw RecipeError(path + ": empty recipe");
    return recipe;
}

void fail(const Recipe& recipe, const RecipeLine& line, const std::string& message) {
    throw RecipeError(recipe.path + ":" + std::to_string(line.number) + ": " + message);
}

double toNumber(const Recipe& recipe, const RecipeLine& line, const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole word must be consumed, so "1.5x" fails. Empty text needs its own test, since
    // strtod then stops at the terminator, as after success.
    if (text.empty() || *end != '\0') fail(recipe, line, "not a number: '" + text + "'");
    return value;
}

std::map<std::string, std::string> keyValues(const Recipe& recipe, const RecipeLine& line, size_t skip) {
    std::map<std::string, std::string> out;
    for (size_t i = skip; i < line.words.size(); ++i) {
        const std::string& w = line.words[i];
        const size_t eq = w.find('=');
        if (eq == std::string::npos || eq == 0) fail(recipe, line, "expected key=value, got '" + w + "'");
        // A repeated key keeps its last value; "vol=" stores an empty one.
        out[w.substr(0, eq)] = w.substr(eq + 1);
    }
    return out;
}

void numberPair(const Recipe& recipe, const RecipeLine& line, const std::string& text, double& a, double& b) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        a = b = toNumber(recipe, line, text);
        return;
    }
    a = toNumber(recipe, line, text.substr(0, colon));
    // In "1:2:3" this part is "2:3", which toNumber rejects.
    b = toNumber(recipe, line, text.substr(colon + 1));
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::string part;
    for (char c : text) {
        if (c == separator) {
            out.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part has no separator after it, so "x,,z" gives three parts and empty text one
    // empty part.
    out.push_back(part);
    return out;
}

}  // namespace synth
