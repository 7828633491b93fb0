// The subcommands of flumo-tool; each takes the words after its name and returns the exit status.
#pragma once
#include <string>
#include <vector>

namespace tool {

using Words = std::vector<std::string>;

int runPack(const Words& words);        // pack --pack P --seed S --out FILE
int runBoard(const Words& words);       // board --pack-file FILE --system S --level L --out FILE
int runBoardShow(const Words& words);   // board show FILE
int runSolve(const Words& words);       // solve FILE
int runPrefsShow(const Words& words);   // prefs show FILE
int runPrefsNew(const Words& words);    // prefs new --out FILE
int runPrefsSet(const Words& words);    // prefs set FILE FIELD=VALUE...

}  // namespace tool
