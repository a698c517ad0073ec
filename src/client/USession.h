// What a game needs of the main window to run: the shared pictures, the one local player with its keys,
// and what the run held freed with the main window.
#pragma once
#include <string>

class TSurfaceOwner;

// The shared pictures of the play field; the first picture that failed, "" when all loaded.
std::string LoadPictures();
// The level editor's pictures ("opps.png"); nullptr before LoadPictures.
TSurfaceOwner* EditorPictures();
// The world-map and mini-map pictures.
void LoadMapPictures();
// A new local player with the head and colours chosen on the start screen, respawned; the session
// owns it and makes it the local player. The one before is freed first.
void CreatePlayer(bool keepPlace);
// Frees the player and the pictures (the main window's end).
void FreeSession();
// Connects the keys and the session's end to the main window once it exists.
void AttachSessionToWindow();
// Frees the world-map picture, so that the next game loads its server's.
void FreeWorldMapPicture();
