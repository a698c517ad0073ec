#include "UWorldMapState.h"

#include "UImageAnimation.h"
#include "UPlayer.h"
#include "UPlayerRender.h"

const TSurface* TWorldMapPicture::Surface(const TImageAnimation* picture) {
    if (!FMade || picture != FFrom) {
        FMade = true;
        FFrom = picture;
        if (picture && picture->Width > 0 && picture->Height > 0 &&
            picture->Bits.size() >= size_t(picture->Width) * size_t(picture->Height)) {
            FSurface.Resize(picture->Width, picture->Height);
            const auto table = picture->ColorTableValues();
            FSurface.LoadIndexed(picture->Bits.data(), picture->Width, picture->Width, picture->Height, table.data());
        } else {
            FSurface.Resize(0, 0);
        }
    }
    return FSurface.Empty() ? nullptr : &FSurface;
}

TWorldMapState GatherWorldMap(const TPlayer& player, TWorldMapPicture& picture) {
    TWorldMapState map;
    map.Map = picture.Surface(RenderImages.MapAnimation);
    map.ScrollX = player.MapScrollX;
    map.ScrollY = player.MapScrollY;
    TWorldMapState::TMarker me;
    me.X = player.BigMapMarkerX;
    me.Y = player.BigMapMarkerY;
    me.OffMap = player.OffBigMap;
    me.Marked = true;
    me.Nickname = player.GetNick();
    map.Markers.push_back(me);
    return map;
}
