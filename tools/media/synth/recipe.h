// Reading sound recipes: a recipe is a text file of lines of whitespace-separated words (a word that
// starts with '#' opens a comment). Its first word says what it is ("effect" or "music"); the
// renderers interpret the rest.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace synth {

struct RecipeLine {
    int number = 0;
    std::vector<std::string> words;
};

struct Recipe {
    std::string path;
    std::vector<RecipeLine> lines;
};

// A mistake in a recipe: the message names the file and line so the build log points at it.
struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Recipe readRecipe(const std::string& path);
[[noreturn]] void fail(const Recipe& recipe, const RecipeLine& line, const std::string& message);

double toNumber(const Recipe& recipe, const RecipeLine& line, const std::string& text);

// "key=value" words after the first `skip` words of a line, in order of appearance.
std::map<std::string, std::string> keyValues(const Recipe& recipe, const RecipeLine& line, size_t skip);

// "a:b" splits into two numbers; a plain number gives b = a.
void numberPair(const Recipe& recipe, const RecipeLine& line, const std::string& text, double& a, double& b);

// Splits "x,y,z" at the separator.
std::vector<std::string> split(const std::string& text, char separator);

}  // namespace synth
