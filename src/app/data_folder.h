// The data folder as the game owns it: a marker file says the game made the folder, and only the
// exact names the game writes are ever deleted from it (--fresh-data).
#pragma once

#include <string>
#include <string_view>

namespace vp {

// The marker's file name; the file holds kDataFolderMarkerText.
inline constexpr std::string_view kDataFolderMarker = ".vorthane-data";
inline constexpr std::string_view kDataFolderMarkerText = "Vorthane Prison data folder\n";

// What a name in the data folder is to the game.
enum class DataEntry {
    Foreign,  // not a name the game writes
    State,    // the store, its companions and set-aside copies, the services' files: --fresh-data deletes it
    Kept,     // the settings, the marker, screenshots: the game's, but --fresh-data keeps it
};
// What the entry `name` is, by its exact name ("prefs.db-wal", "Screenshot_20260315_100000.png").
DataEntry dataEntryKind(std::string_view name);

// Makes the data folder when it is missing and marks it ours. An existing folder without the
// marker is adopted (marked) when it is empty, or holds the game's store and nothing but names
// the game writes; any other folder is used as it is, unmarked, and --fresh-data will refuse it.
// False (logged) when the folder cannot be made.
bool prepareDataFolder(const std::string& dir);
// Empties the data folder for --fresh-data: deletes the State entries, keeps the Kept ones. A
// folder that does not exist is fine. Refuses (false with `error`, nothing deleted) a link given
// as the folder, a path that is not a folder, a folder neither marked nor adoptable, and a folder
// holding a foreign entry (or a folder under one of our names).
bool emptyDataFolder(const std::string& dir, std::string& error);

}  // namespace vp
