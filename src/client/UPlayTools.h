// The tools of the play field's Alt keys: pictures of the level and of the screen, a snapshot of the
// running level, the position recorder, the mini-map and byte counter switches, and the zoom with the
// frame drawing that follows it.
#pragma once
#include <memory>

class TPlayer;
class TSurface;

// The play field's zoom (Alt+8 and Alt+9), 1.0 to 16.0; the zoom picture exists while it is above 1.0.
extern double Zoom;
extern std::unique_ptr<TSurface> ZoomImage;
constexpr double ZoomStep = 1.125;
constexpr double MaxZoom = 16.0;

// Alt with a digit key from 1 to 9: the tool of that key. False for any other key.
bool PlayToolKey(int key);

// One frame of the player's play field onto the back buffer, zoomed while Zoom is above 1.0.
void DrawPlayField(TPlayer& player);
