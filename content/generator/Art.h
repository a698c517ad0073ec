// The game's pictures, drawn in code from a shared palette.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "Image.h"

namespace gen {

// Shared colours of the world palette (tileset, sprite sheets, icons). Index 0 is the key colour
// RGB(192, 192, 192) that sheets mark transparent.
enum Col : uint8_t {
  KEY = 0, INK, WHITE, GRASS, GRASS_D, GRASS_L, PATH, PATH_D, PATH_L, WATER, WATER_L, WATER_D,
  WALL, WALL_D, WALL_L, BUSH, BUSH_D, BUSH_L, STONE, STONE_D, STONE_L, WOOD, WOOD_D, WOOD_L,
  GOLD, GOLD_D, RED, RED_D, CLAY, CLAY_D, CLAY_L, CLIFF, CLIFF_D, FLOOR, FLOOR_D, LAVA, LAVA_L,
  CLOTH, CLOTH_L, SKIN, SHADE, GRAY, BLUE, GREEN, PURPLE, ORANGE, YELLOW, CYAN, BROWN, SAND, MUD,
  DARK, PINK, NAVY, SILVER, UNUSED, BLUE_D, GREEN_D, PURPLE_D, SKIN_D, HAIR, HAIR_D, RED_L,
  BLUE_L, NCOLS
};

const Palette& WorldPalette();

struct ArtCall {
  std::string art;
  std::vector<std::string> args;
  std::string sheet;  // the image being drawn ("sprites", "pics1", "bomb2", "baddyred", ...)
  int w = 0, h = 0;
  std::string arg(size_t i) const { return i < args.size() ? args[i] : std::string(); }
  int num(size_t i) const { return i < args.size() ? std::stoi(args[i]) : 0; }
};

// Draws the named art into the box (x, y, call.w, call.h); throws for an unknown name.
void DrawArt(Canvas& c, int x, int y, const ArtCall& call);

// Character pieces, each with its own palette (see Characters.cpp).
struct Picture {
  Canvas canvas;
  Palette palette;
  int transparent = -1;
};
Picture MakeBody();
Picture MakeHead(int style);
Picture MakeSword(int power);
Picture MakeShield(int power);
Picture MakeWeaponIcon(const std::string& name);
int HeadStyles();

// Layout of the character sheets, shared by the pictures and the animations.
namespace body {
constexpr int Cell = 32;
enum Pose { Stand, WalkA, WalkB, Reach, Lift, Sit, Lie, Swim, Hurt, Ride, Poses };
}  // namespace body

}  // namespace gen
