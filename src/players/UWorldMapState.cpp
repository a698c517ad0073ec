/*
 * Builds a fresh snapshot of the big map for one player: the picture, its scroll, a marker for
 * each player with a map position, and the online values. GatherWorldMap collects the markers
 * again at every call, while TWorldMapPicture keeps its converted surface between calls. The
 * caller therefore holds the TWorldMapPicture and passes the same one each time.
 */
#include "UWorldMapState.h"

#include <algorithm>

#include "UAdventureClient.h"
#include "UGameWindows.h"
#include "UImageAnimation.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UPlayerIcons.h"
#include "UPlayerRender.h"
#include "UStatusState.h"

const TSurface* TWorldMapPicture::Surface(const TImageAnimation* picture) {
    // The picture is recognised by its pointer alone. FMade makes the first call convert even when
    // the pointer is null and equals the initial FFrom.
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
    // The players chosen in the player list are marked, or the local player alone when none is.
    const std::vector<int> chosen = GameWindows().PlayerListSelection();
    for (const TServerPlayer* p : PlayersInMarkerOrder(player, CompareBigMapMarkers)) {
        // A negative X means no place on the map; Y is not tested.
        if (p->BigMapMarkerX < 0) continue;
        TWorldMapState::TMarker m;
        m.X = p->BigMapMarkerX;
        m.Y = p->BigMapMarkerY;
        m.Icon = PlayerIconPart(*p, p->OffBigMap);
        m.Marked = chosen.empty() ? p == &player : std::find(chosen.begin(), chosen.end(), p->PlayerId) != chosen.end();
        if (m.Marked) {
            m.Nickname = CutNickname(p->GetNick());
            const TRgbColor ap = APColor(p->GetAP());
            // Clamping comes before narrowing, since 300 would otherwise wrap to 44.
            m.Color = {uint8_t(std::clamp(ap.R, 0, 255)), uint8_t(std::clamp(ap.G, 0, 255)),
                       uint8_t(std::clamp(ap.B, 0, 255))};
        }
        map.Markers.push_back(std::move(m));
    }
    map.Online = CurrentClient() != nullptr;
    map.OtherPlayers = int(std::count_if(OtherPlayers.begin(), OtherPlayers.end(), [](const auto& p) { return p != nullptr; }));
    return map;
}
