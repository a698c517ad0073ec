// Builds the game's content from the readable sources in content/ into a game folder.
//
//   orlum_content <content folder> <game folder> <pictures folder>
//
// Every output depends only on the sources, so two runs give the same bytes.
#include <QFontDatabase>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "Content.h"
#include "Output.h"
#include "Pictures.h"
#include "Tables.h"
#include "Terrain.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <content folder> <game folder> <pictures folder>\n", argv[0]);
    return 2;
  }
  // Pictures with text are drawn with Qt; no display is needed for that.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qargc = 1;
  QGuiApplication app(qargc, argv);
  try {
    std::string src = argv[1];
    gen::Output out(argv[2]);
    gen::Output pictures(argv[3]);
    gen::CopyFont(out, src);
    QFontDatabase::addApplicationFont(QString::fromStdString(out.root() + "/DejaVuSans-Bold.ttf"));
    gen::TileTable tiles = gen::LoadTiles(src + "/tables/tiles.txt");
    auto sprites = gen::LoadSprites(src + "/tables/sprites.txt");
    out.Write("arrays.dat", gen::BuildArrays(src + "/tables/arrays.txt", tiles, sprites));
    gen::WritePictures(out, tiles, sprites);
    gen::WriteNPCPictures(out);
    gen::WriteBuiltInPictures(pictures, gen::BuildTileset(tiles));
    gen::WriteAdminIcons(pictures);
    gen::WriteTextFiles(out, src, tiles);
    gen::WriteAnimations(out, src);
    gen::WriteSounds(out);
    gen::WriteLevels(out, src, tiles);
    gen::WriteLevelGenMap(out, src);
    std::printf("content: %d file(s) changed\n", out.written() + pictures.written());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "content generator: %s\n", e.what());
    return 1;
  }
  return 0;
}
