// The display: one game-view widget showing a 32-bit back buffer, in a window or full screen. The
// rest of the client draws through TOrlumImage and these functions only.
#pragma once
#include "USurface.h"

#include <QPoint>
#include <memory>
#include <string>

class QCursor;
class QWidget;
class TGameView;
class TOrlumImage;

// Colour and zoom effects are drawn (the configuration value "dontusedirectx7" clears it).
extern bool UseDirectX7;
// Wait for the vertical blank (configuration value "waitvertical"): a flip is shown at the screen's
// next refresh instead of at once. Set it with ApplyVSyncOption, which tells the game view.
extern bool WaitVertical;

// The full-screen modes. A mode is available when the screen is at least that large; mode 0 always.
struct TDisplayMode {
    const char* Name;
    int Width, Height;
    bool Available;
};
inline constexpr int DisplayModeCount = 5;
extern TDisplayMode DisplayModes[DisplayModeCount];
// The chosen full-screen mode's name (configuration value "fullscreenmode").
extern std::string FullScreenModeName;

// The display image through which every frame is drawn (the back buffer); made by the client at start.
extern std::unique_ptr<TOrlumImage> ScreenImage;

// The widget the game view is created in (the main window); set before InitDisplay.
void SetDisplayParent(QWidget* parent);
// The game view; nullptr before InitDisplay or after FreeDisplay.
TGameView* GameView();
// The back buffer; nullptr while the display is not initialised.
TSurface* DisplayBackBuffer();

// Creates the game view when needed and starts the display: the back buffer is made, full screen
// applied and the main window told to make its pictures again. Fails (message box, program ends) only without any screen.
void InitDisplay();
void ProbeDisplayModes();
// Ends the display (the main window frees its display images first); the view stays.
void FinalizeDisplay();
// Removes the game view.
void FreeDisplay();
// Shows the back buffer.
void FlipDisplay();
void FocusDisplay();
bool DisplayInitialized();
bool DisplayCanDraw();
void EnableFullScreen();
void DisableFullScreen();
void ApplyVSyncOption(bool waitVertical);
void SetDisplayCursor(const QCursor& cursor);
int DisplayOriginX();
int DisplayOriginY();
// The full-screen size.
void SetDisplayMode(int width, int height);
int DisplayWidth();
int DisplayHeight();
// Grows the back buffer to width x height when it is smaller in either direction.
void GrowSurface(int width, int height);
// Grows the back buffer to the first of 640x480, 800x600, 1024x768, 1280x960, 1600x1200 that holds
// the client area, else 1920x1440. Without arguments: the game view's parent's size.
void FitSurfaceToWindow(int clientWidth, int clientHeight);
void FitSurfaceToWindow();
// A screen point as a point of the back buffer.
QPoint ScreenToDisplay(QPoint screenPoint);

// 3-D scene brackets of the effect sprites: nothing to set up for the software surfaces.
inline void Setup3D() {}
inline void Begin3D() {}
inline void End3D() {}
// The screen tint (red, green, blue, alpha 0..1) over the play field's width x height of the back
// buffer: play field = tint + picture x (1 - alpha). Only when a value is not 0 and effects are on.
void DrawScreenTint(double red, double green, double blue, double alpha, int width, int height);
// The same onto the frame's target (the back buffer, or a picture being drawn).
void DrawScreenTint(TSurface& target, double red, double green, double blue, double alpha, int width, int height);
