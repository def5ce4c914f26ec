// What the window remembers between runs, in the desktop's configuration
// folder ($XDG_CONFIG_HOME/shadix/shadix.ini): the folder a file was last
// opened from or saved to, and the window's size and place.  Nothing else
// persists, and a settings file that cannot be read is taken as empty.
// Off until the program turns it on, so that tests and the renderer never
// read or write a user's settings.
#pragma once

#include <string>

class QWidget;

void RememberPlaces(bool on = true);
bool PlacesRemembered();

// The folder of the last file opened or saved, if it still exists; empty
// when none is remembered (or remembering is off).
std::string LastFolder();
// Keeps the folder of `path` as the last folder.
void RememberFolderOf(const std::string& path);
// Where a first save goes: the last folder, else the desktop's Pictures
// folder (XDG_PICTURES_DIR), else empty.
std::string SaveFolder();

// Gives the window the size and place it had when it last closed (kept
// within the screens there are now), and keeps them when it closes.
void RememberWindowPlace(QWidget* window);
