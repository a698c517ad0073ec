// Recording fakes for the local player's play: an NPC that records what is done to it, and a
// connection that records the client messages instead of sending them.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "UAdventureClient.h"
#include "UImageAnimation.h"
#include "ULevelModel.h"
#include "UShownImages.h"

// A decoded picture of that size, opaque everywhere.
class TFakeImageAnimation : public TImageAnimation {
public:
    TFakeImageAnimation(int width, int height) {
        Width = width;
        Height = height;
        TransparentIndex = 0;
        Bits.assign(size_t(width) * size_t(height), 1);
    }
    void LoadFromData(std::string, std::string) override {}
    int NextFrame() override { return 1000; }
};

// An NPC shown as an image of a chosen size, carried, pushed and pulled as the test says.
class TRecordingNPC : public TLevelNPC {
public:
    double X = 0, Y = 0;
    int Width = 32, Height = 32;
    bool Carriable = false, Pushable = false, Pullable = false;
    std::vector<std::string> Events;
    std::string Pelt;
    int ShownImagesCleared = 0;
    // Called for each event, e.g. to do what a weapon's script would.
    std::function<void(const std::string&)> OnEvent;

    TNPCRecord Record() const override { return {X, Y, "npc.gif", ""}; }
    bool IsVisible() const override { return true; }
    bool CoversPoint(double x, double y) const override {
        return x >= X && x < X + Width / 16.0 && y >= Y && y < Y + Height / 16.0;
    }
    void AddEvent(std::string_view e) override {
        Events.emplace_back(e);
        if (OnEvent) OnEvent(std::string(e));
    }
    void PeltWith(std::string_view name) override { Pelt = name; }
    bool CanBeCarried() const override { return Carriable; }
    bool CanBePushed() const override { return Pushable; }
    bool CanBePulled() const override { return Pullable; }
    bool ImageSize(int& w, int& h) const override {
        w = Width;
        h = Height;
        return true;
    }
    void PlaceAt(double x, double y, bool) override {
        X = x;
        Y = y;
    }
    void ClearShownImages() override { ++ShownImagesCleared; }
    // The images its script would show beside the player.
    std::vector<std::shared_ptr<TDisplayedNPCImg>> Shown;
    void ShownDrawables(std::vector<TDrawableObject*>& out) override {
        for (auto& image : Shown) out.push_back(image.get());
    }
};

// The current connection for a test: every play message it is asked to send, as a line of words.
class TPlayRecordingClient : public TAdventureClient {
public:
    std::vector<std::string> Sent;
    std::vector<TBoardModify> Boards;
    TPlayRecordingClient() { SetCurrentClient(this); }
    ~TPlayRecordingClient() override { SetCurrentClient(nullptr); }
    static std::string N(double v) { return std::to_string(v).substr(0, std::to_string(v).find('.') + 2); }
    void SendBoardModify(const TBoardModify& change) override { Boards.push_back(change); }
    void SendBombAdd(double x, double y, int power, bool owned, int fuse) override {
        Sent.push_back("bombadd " + N(x) + " " + N(y) + " " + std::to_string(power) + " " + std::to_string(owned) + " " +
                       std::to_string(fuse));
    }
    void SendBombDel(double x, double y) override { Sent.push_back("bombdel " + N(x) + " " + N(y)); }
    void SendArrowAdd(double, double, int dir, bool replace, bool owned, int sprite, int value) override {
        Sent.push_back("arrow " + std::to_string(dir) + " " + std::to_string(replace) + std::to_string(owned) + " " +
                       std::to_string(sprite) + " " + std::to_string(value));
    }
    void SendFireEffect(int length, int power) override {
        Sent.push_back("fire " + std::to_string(length) + " " + std::to_string(power));
    }
    void SendThrowCarried() override { Sent.push_back("throw"); }
    void SendHorseAdd(double, double, int dir, int bushes, const std::string& image) override {
        Sent.push_back("horseadd " + std::to_string(dir) + " " + std::to_string(bushes) + " " + image);
    }
    void SendHorseDel(double, double) override { Sent.push_back("horsedel"); }
    void SendItemAdd(double, double, int item) override { Sent.push_back("itemadd " + std::to_string(item)); }
    void SendItemDel(double, double) override { Sent.push_back("itemdel"); }
    void SendItemTake(double, double, int item) override { Sent.push_back("itemtake " + std::to_string(item)); }
    void SendKilledBy(int id) override { Sent.push_back("killedby " + std::to_string(id)); }
    void SendOpenChest(int x, int y) override { Sent.push_back("openchest " + std::to_string(x) + " " + std::to_string(y)); }
    void SendFlagSet(const std::string& flag) override { Sent.push_back("flagset " + flag); }
    void SendWeaponAdd(int item) override { Sent.push_back("weaponadd " + std::to_string(item)); }
    bool Has(std::string_view prefix) const {
        for (const auto& s : Sent)
            if (s.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }
};
