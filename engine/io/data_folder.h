// The data folder as one player's: a lock that keeps a second copy of the game from saving over
// the first, a hold that keeps every write out of a folder whose files could not be read, the
// damaged files kept aside instead of replaced, and the sentences the player must see about it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class FolderLock { Locked, Busy, Failed };
// An advisory lock (flock) on the folder itself, held until the process ends. Busy: another
// process holds it. Locking the folder this process already holds is Locked; locking another
// one lets the first go (a test moves from folder to folder).
FolderLock lockDataFolder(const std::string& dir);

// Nothing under dir is written from now on (writeFileAtomically and appends refuse, without a
// save-failure notice: the player has been told why). why goes into the log lines.
void holdWrites(const std::string& dir, const std::string& why);
// True with the reason when path lies in a held folder.
bool writesHeld(const std::string& path, std::string* why = nullptr);
// Lets every held folder go (tests).
void releaseHeldWrites();

// Renames a damaged file to "<path>.damaged-<UTC time>" so that nothing replaces the evidence.
// Returns the new name, or empty when it could not be moved (or the folder is held).
std::string moveAside(const std::string& path);

// The player's wording of the English sentences the engine tells (and of their reasons): the game
// hands in its text table, which the engine cannot reach; without one they stay in English.
using NoticeWording = std::string_view (*)(std::string_view english);
void setNoticeWording(NoticeWording wording);
// `english` in the player's wording, its "{0}", "{1}"... holes filled with args in turn.
std::string noticeText(std::string_view english, const std::vector<std::string>& args = {});

// A sentence for the player, shown once: a second call with the same key does nothing.
void tellPlayer(const std::string& key, const std::string& sentence);
// The sentences not yet shown, oldest first; the list is empty afterwards.
std::vector<std::string> takePlayerNotices();
// Forgets the sentences and their keys (tests).
void clearPlayerNotices();

// Called by every failed write into the data folder: tells the player once per kind of failure
// (a full disk, a read-only folder, ...) that progress cannot be saved and why.
void reportSaveFailure(const std::string& path, int err, const std::string& why);
// Called when a file of the data folder exists but cannot be read: tells the player, and holds
// every write into the folder so that nothing replaces what could not be read.
void reportReadFailure(const std::string& path, const std::string& why);

}  // namespace engine
