// The game client against the independent Python game server (tests/net/game_server.py with its own
// property codec, tests/net/prop_codec.py): a scripted session checked byte by byte, and random player
// property sets that both codecs write and read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QJsonArray>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "../net/GameServerPeer.h"
#include "RecordingFakes.h"
#include "UAdventureClient.h"
#include "UGameConnection.h"
#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UPlayerProps.h"
#include "UServerMessages.h"
#include "UWire.h"

namespace {

// Pads to eight hex digits, so 255 becomes 0x000000FF. With the prefix and the terminator that is
// 11 characters, which fit the buffer.
std::string HexArg(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

// The scrambler numbers are read when the process starts, so a later change to ScramblerSettings
// does not reach a running server and the two sides would no longer agree.
std::unique_ptr<TPeerProcess> StartGameServer() {
    return std::make_unique<TPeerProcess>(
        "game_server.py",
        std::vector<std::string>{"--seed", HexArg(ScramblerSettings.Seed), "--multiplier", HexArg(ScramblerSettings.Multiplier)});
}

// Maps a byte to the code point of the same number, 0 to 255, so that binary text passes through a
// JSON string unchanged. Bytes() below is the way back.
QString Latin(std::string_view bytes) { return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// ---- random player property sets ----

// One value of each id in the JSON form of the Python codec, mostly in range, sometimes beyond it,
// texts with the odd control byte and names with folders and without extensions.
class TRandomProps {
public:
    // A fixed seed repeats the same sets from run to run, though another standard library may draw
    // other numbers from the same generator.
    explicit TRandomProps(uint32_t seed) : Rng(seed) {}

    // The shape returned for an id has to match what EncodeValue reads and DecodeValue builds for
    // it, so an id moved to another case here moves in those two switches as well. Multi-part
    // values are drawn inside braces, which fixes the order of the draws from left to right.
    QJsonValue Value(int id) {
        switch (id) {
            case 0: case 10: case 12: case 20: case 21: case 34: case 35: return Latin(Text());
            // Quarter steps are finer than the half steps that survive the trip: 30.25 is doubled
            // to 60.5 by EncodeValue and then passes through FloorCoord, so the rounding of both
            // codecs is compared too.
            case 2: return Quarter(-1, 115);
            case 15: case 16: return Quarter(-2, 114);
            case 3: case 24: case 27: case 28: case 29: case 31: return Int(-10, 2100000);
            case 8: return QJsonObject{{"power", Int(-2, 25)}, {"image", Pick({"", "sword1.gif", "sword2.gif", "sword3.gif",
                                                                               "sword4.gif", "katana.gif", "katana",
                                                                               "Arms/Blade.PNG", "x.gif"})}};
            case 9: return QJsonObject{{"power", Int(-2, 6)}, {"image", Pick({"", "shield1.gif", "shield2.gif", "shield3.gif",
                                                                              "tower.gif", "round", "a/b\\wall.png"})}};
            case 11: {
                // About one head in ten is null, which EncodeValue hands to the formatter as an
                // empty name.
                if (Int(0, 9) == 0) return QJsonValue::Null;
                return Pick({"head0.gif", "head12.gif", "head99.gif", "head100.gif", "myhead.png", "Faces/Me.GIF",
                             "head-1.gif", "headx.gif", "plain"});
            }
            case 13: return QJsonArray{Int(0, 25), Int(0, 25), Int(0, 25), Int(0, 25), Int(0, 25)};
            case 14: case 25: return Int(-5, 17000);
            case 17: return QJsonObject{{"dir", Int(0, 3)}, {"code", Int(0, 55)}};
            case 19: return Int(0, 3) == 0 ? Int(-3, 400)
                                           : Pick({261, 267, 265, 263, 239, 65, 66, 321, 347, 348, -1});
            case 23: {
                if (Int(0, 3) == 0) return QJsonValue::Null;
                return QJsonArray{Int(0, 63), Int(0, 63), Int(0, 63), Int(0, 63)};
            }
            // Carried as a double, which holds any 32-bit number exactly; as an int the upper half
            // of the range would turn negative.
            case 30: return static_cast<double>(static_cast<uint32_t>(Rng()));
            case 36: return QJsonArray{Int(-5, 4200), Int(-5, 520)};
            default: return Int(-5, 230);  // the one-byte values
        }
    }

    // A set of 1 to 8 entries in any order, an id twice now and then.
    QJsonArray Set() {
        // Ids 0 to 36 without a gap, then 50 and 51. A new property id takes part in the random
        // sets once it is listed here and its form is known to the three switches.
        static constexpr int Ids[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                      20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 50, 51};
        QJsonArray set;
        const int count = Int(1, 8);
        for (int i = 0; i < count; ++i) {
            const int id = Ids[Int(0, static_cast<int>(std::size(Ids)) - 1)];
            // Two elements in the braces make a nested pair of id and value, so the entry stays
            // one element of the set.
            set.append(QJsonArray{id, Value(id)});
        }
        return set;
    }

private:
    // Both ends are included, hence the "- 1" where a size is turned into the last index.
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(Rng); }
    // Draws whole quarters and divides: Quarter(-1, 115) takes an integer from -4 to 460. Quarters
    // are exact in binary, so the value the Python side parses is the same one.
    double Quarter(int lo, int hi) { return Int(lo * 4, hi * 4) / 4.0; }
    template <class T>
    QJsonValue Pick(std::initializer_list<T> values) {
        // The values in one call must share a type for T to be deduced. The list outlives the copy
        // made here, since it lasts until the calling expression ends.
        return QJsonValue(*(values.begin() + Int(0, static_cast<int>(values.size()) - 1)));
    }
    std::string Text() {
        std::string out;
        // One text in four has 190 to 240 bytes, to reach the length limits; the rest have at most
        // 20 and may be empty.
        const int length = Int(0, 3) == 0 ? Int(190, 240) : Int(0, 20);
        // About one byte in 31 is a control byte from 1 to 31, the others run from 32 to 255. Zero
        // is not drawn.
        for (int i = 0; i < length; ++i) out += static_cast<char>(Int(0, 30) == 0 ? Int(1, 31) : Int(32, 255));
        return out;
    }
    std::mt19937 Rng;
};

// Reverses Latin(). A value that is not a string, null among them, gives empty bytes, so callers
// that care about null test for it first.
std::string Bytes(const QJsonValue& text) { return text.toString().toLatin1().toStdString(); }

// The client's codec: one value of the JSON form written as a payload, and a payload read back.
std::string EncodeValue(int id, const QJsonValue& v) {
    switch (id) {
        // These two ids pass a length limit of their own, while the texts of the next case use the
        // default of FormatTextProp.
        case 0: case 12: return FormatTextProp(Bytes(v), PropNicknameMax);
        case 10: case 20: case 21: case 34: case 35: return FormatTextProp(Bytes(v));
        // The doubling to half steps happens here, whereas FormatCoordProp in the next case is
        // given the undoubled value.
        case 2: return FormatByteProp(FloorCoord(v.toDouble() * 2));
        case 15: case 16: return FormatCoordProp(v.toDouble());
        case 3: case 24: case 27: case 28: case 29: case 31: return FormatInt3Prop(v.toInt());
        case 8: return FormatSwordProp(v["power"].toInt(), Bytes(v["image"]));
        case 9: return FormatShieldProp(v["power"].toInt(), Bytes(v["image"]));
        case 11: return FormatHeadProp(v.isNull() ? "" : Bytes(v));
        case 13: {
            std::array<int, 5> colors{};
            // An index past the end of the JSON array reads as 0, so a short array leaves the
            // remaining colors at zero instead of failing.
            for (size_t i = 0; i < colors.size(); ++i) colors[i] = v[static_cast<qsizetype>(i)].toInt();
            return FormatColorsProp(colors);
        }
        case 14: case 25: return FormatInt2Prop(v.toInt());
        case 17: return FormatSpriteProp(v["dir"].toInt(), v["code"].toInt());
        case 19: return FormatCarryProp(v.toInt());
        case 23: {
            if (v.isNull()) return FormatEffectColorsProp(std::nullopt);
            std::array<int, 4> colors{};
            for (size_t i = 0; i < colors.size(); ++i) colors[i] = v[static_cast<qsizetype>(i)].toInt();
            return FormatEffectColorsProp(colors);
        }
        // Converted through double rather than toInt(), because addresses from 0x80000000 up do
        // not fit an int.
        case 30: return FormatIPAddressProp(static_cast<uint32_t>(v.toDouble()));
        case 36: return FormatRatingProp(v[0].toInt(), v[1].toInt());
        default: return FormatByteProp(v.toInt());
    }
}

// Takes the payload without its id byte and rebuilds the JSON form the Python codec reports, so
// that Canon can compare the two as text.
QJsonValue DecodeValue(int id, std::string_view p) {
    switch (id) {
        case 0: case 10: case 12: case 20: case 21: case 34: case 35: return Latin(PropText(p));
        // Undoes the doubling: a property byte of 61 reads as 30.5.
        case 2: case 15: case 16: return PropByte(p) / 2.0;
        case 3: case 24: case 27: case 28: case 29: case 31: return PropInt3(p);
        case 8: case 9: {
            // Sword and shield have separate parsers but share the result type, so one JSON form
            // serves both.
            const TPropWeapon w = id == 8 ? ParseSwordProp(p) : ParseShieldProp(p);
            return QJsonObject{{"power", w.Power}, {"image", Latin(GifNameWhenBare(w.Image))}};
        }
        case 11: {
            // The payload must hold at least one byte here. The cast matters where char is signed:
            // a byte of 128 or more would be negative and pass for one below 32.
            if (static_cast<unsigned char>(p[0]) < 32) return QJsonValue::Null;
            return Latin(GifNameWhenBare(ParseHeadProp(p, "")));
        }
        case 13: {
            QJsonArray out;
            for (int c : ParseColorsProp(p)) out.append(c);
            return out;
        }
        case 14: case 25: return PropInt2(p);
        case 17: {
            const TPropSprite s = ParseSpriteProp(p);
            return QJsonObject{{"dir", s.Direction}, {"code", s.Code}};
        }
        case 19: return CarrySpriteOfValue(PropByte(p));
        case 23: {
            const auto colors = ParseEffectColorsProp(p);
            if (!colors) return QJsonValue::Null;
            return QJsonArray{(*colors)[0], (*colors)[1], (*colors)[2], (*colors)[3]};
        }
        case 30: return static_cast<double>(ParseIPAddressProp(p));
        case 36: {
            const TPropRating r = ParseRatingProp(p);
            return QJsonArray{r.Rating, r.Deviation};
        }
        default: return PropByte(p);
    }
}

// A form to compare: numbers as doubles, whatever JSON type carried them.
std::string Canon(const QJsonValue& v) {
    // Six decimals for any number, so 5 and 5.0 both become 5.000000 and integers match the
    // doubles of the other side.
    if (v.isDouble()) return std::to_string(v.toDouble());
    if (v.isString()) return "\"" + Bytes(v) + "\"";
    if (v.isNull()) return "null";
    if (v.isArray()) {
        std::string out = "[";
        for (const QJsonValue& e : v.toArray()) out += Canon(e) + ",";
        return out + "]";
    }
    if (v.isObject()) {
        std::string out = "{";
        const QJsonObject o = v.toObject();
        // QJsonObject iterates in key order, so the order in which a codec inserted its keys makes
        // no difference.
        for (auto it = o.begin(); it != o.end(); ++it) out += it.key().toStdString() + ":" + Canon(it.value()) + ",";
        return out + "}";
    }
    return v.toBool() ? "true" : "false";
}

// Splits the stream into entries and returns them as one canonical text: id 14 with value 7 gives
// [[14.000000,7.000000,],]. The bytes behind the view must stay alive until it returns.
std::string DecodeStream(std::string_view stream) {
    QJsonArray entries;
    TPlayerPropReader reader(stream);
    TPlayerPropEntry entry;
    while (reader.Next(entry)) entries.append(QJsonArray{entry.Id, DecodeValue(entry.Id, entry.Payload)});
    return Canon(entries);
}

// Both codecs write the same 500 sets and the bytes are compared; then each reads what the other
// wrote and the readings are compared. A mistake made alike in a codec's writer and reader
// therefore still shows.
TEST(OnlineExchange, RandomPlayerPropertySetsAgreeWithTheIndependentCodec) {
    auto server = StartGameServer();
    ASSERT_TRUE(server->Started()) << "cannot start " << TPeerProcess::ScriptPath("game_server.py");
    TRandomProps random(20261217);
    QJsonArray sets;
    for (int i = 0; i < 500; ++i) sets.append(random.Set());

    const QJsonObject theirs = server->Command({{"cmd", "encode"}, {"stream", "player"}, {"sets", sets}});
    ASSERT_TRUE(theirs.value("ok").toBool()) << theirs.value("error").toString().toStdString();
    const QJsonArray theirBytes = theirs.value("hex").toArray();
    // Fatal, because the loop below indexes both arrays with the same number.
    ASSERT_EQ(theirBytes.size(), sets.size());
    QJsonArray ourHex;
    std::vector<std::string> ours;
    for (qsizetype i = 0; i < sets.size(); ++i) {
        std::string stream;
        for (const QJsonValue& entry : sets[i].toArray()) {
            const int id = entry[0].toInt();
            // An entry starts with its id plus 32: id 14 is written as byte 46, followed by the
            // payload.
            stream += static_cast<char>(id + 32) + EncodeValue(id, entry[1]);
        }
        // Not fatal, so one run reports every set that differs, with its number and its JSON.
        EXPECT_EQ(stream, TPeerProcess::Bytes(theirBytes[i]))
            << "set " << i << ": " << QJsonDocument(sets[i].toArray()).toJson(QJsonDocument::Compact).toStdString();
        ours.push_back(stream);
        ourHex.append(TPeerProcess::Hex(stream));
    }
    // Each side reads the other's bytes; what they make of them agrees.
    const QJsonObject read = server->Command({{"cmd", "decode"}, {"stream", "player"}, {"hex", ourHex}});
    ASSERT_TRUE(read.value("ok").toBool());
    const QJsonArray theirReading = read.value("sets").toArray();
    ASSERT_EQ(theirReading.size(), sets.size());
    for (qsizetype i = 0; i < sets.size(); ++i)
        EXPECT_EQ(DecodeStream(TPeerProcess::Bytes(theirBytes[i])), Canon(theirReading[i])) << "set " << i;
}

// ---- a session against the game server ----

class OnlineSession : public ::testing::Test {
protected:
    std::filesystem::path Folder;
    // Game and Files are installed by address in SetUp, so TearDown has to put the shared fakes
    // back before the fixture is destroyed.
    TServerMessages Game;
    TConnectionFiles Files;
    std::unique_ptr<TPeerProcess> Server;
    std::unique_ptr<TAdventureClient> Client;
    std::unique_ptr<TPlayer> Me;

    void SetUp() override {
        ResetGlobals();
        UseTestServerLogin();
        // An array rather than a pointer to a literal, since mkdtemp writes the chosen name over
        // the six X's.
        char tmpl[] = "/tmp/orlum_exchange_XXXXXX";
        Folder = mkdtemp(tmpl);
        SetProgramFolder(Folder.string() + "/");
        SetLevelFolder(Folder.string() + "/");
        ClearFileIndex();
        // The session test reads the received picture back from disk.
        SaveImages = true;
        InstallInterface<TOnlineGame>(&Game);
        InstallInterface<TServerFiles>(&Files);
        Me = std::make_unique<TPlayer>();
        SetLocalPlayer(Me.get());
        Me->Nickname = "Al";
        SetHeadImage(*Me, "head3.gif");
        // Six colors are set, but the login answer expected below carries the first five.
        Me->Colors = {2, 0, 10, 4, 18, 18};
        Me->SetWeaponsEnabled(true);
        Server = StartGameServer();
    }
    void TearDown() override {
        // The client goes first, while the player and the installed interfaces still exist.
        Client.reset();
        ForgetOnlineGame();
        // The session test waits for this list to stop being empty, so an entry left over would
        // end a later wait too early.
        ReceivedFiles.clear();
        // Clears the global pointer before the player it refers to is deleted.
        SetLocalPlayer(nullptr);
        Me.reset();
        Server.reset();
        InstallInterface<TOnlineGame>(&Fakes().OnlineGame);
        InstallInterface<TServerFiles>(&Fakes().ServerFiles);
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::filesystem::remove_all(Folder, ec);
    }

    QJsonObject Send(const QJsonArray& messages) { return Server->Command({{"cmd", "send"}, {"messages", messages}}); }
    // The frames of the game until `done` holds: the client reads, the player sends what changed.
    template <class Done>
    bool Play(Done done) {
        return PollUntil(Client->Socket, POLLIN, done, [&] { Frame(); }, 10);
    }
    // Frames for a while, whatever arrives.
    void PlayFor(int milliseconds) {
        // One frame per step: 300 milliseconds make 30 frames. Waiting data ends a poll at once,
        // so the whole may take less time than asked.
        for (int i = 0; i < milliseconds / 10; ++i) {
            pollfd p{Client->Socket, POLLIN, 0};
            poll(&p, 1, 10);
            Frame();
        }
    }
    void Frame() {
        if (!Client->Connected) return;
        Client->ReadPackets();
        // Asked again because reading may have ended the connection, after which there is nobody
        // to send to.
        if (Client->Connected) {
            Me->SendChangedProps();
            Client->FlushOutput();
        }
        // As the game's frame ends: a close asked for during it happens now.
        FinishGameConnectionClose();
    }
    // Whether the line the server builds from `line` comes within two seconds, among others.
    QJsonObject ExpectAmong(const QJsonObject& line) {
        return Server->Command({{"cmd", "expect_among"}, {"timeout", 2}, {"line", line}});
    }
    QJsonObject Drain(double seconds) { return Server->Command({{"cmd", "drain"}, {"timeout", seconds}}); }
};

TEST_F(OnlineSession, TheClientAnswersTheServerByteByByte) {
    ASSERT_TRUE(Server->Started());
    // Host and port must be set before the client is made, as its constructor is given neither.
    ServerHost = "127.0.0.1";
    ServerPort = std::to_string(Server->Port);
    Client = std::make_unique<TAdventureClient>();
    Client->FlushOutput();  // the login line waits in the socket until the server takes the connection
    const QJsonObject login = Server->Command({{"cmd", "accept"}});
    ASSERT_TRUE(login.value("ok").toBool()) << QJsonDocument(login).toJson().toStdString();
    ASSERT_GT(Client->UdpPort, 0u);

    // The own properties arrive; the first answer is the six entries a login sends.
    QJsonArray rupees;
    rupees.append(QJsonArray{3, 120});  // one entry (a braced array of one array would copy it)
    Send({QJsonObject{{"msg", "player_props"}, {"props", rupees}}});
    ASSERT_TRUE(Play([&] { return !Client->FirstPropsPending; }));
    Me->SendChangedProps();
    Client->FlushOutput();
    const QJsonArray firstProps{QJsonArray{0, "Al"}, QJsonArray{11, "head3.gif"}, QJsonArray{13, QJsonArray{2, 0, 10, 4, 18}},
                                QJsonArray{18, 16}, QJsonArray{31, static_cast<int>(Client->UdpPort)}, QJsonArray{33, 0}};
    const QJsonObject first =
        Server->Command({{"cmd", "expect"}, {"lines", QJsonArray{QJsonObject{{"id", 2}, {"props", firstProps}}}}});
    EXPECT_TRUE(first.value("ok").toBool()) << QJsonDocument(first).toJson().toStdString();

    // A level with its time stamp, and six players on it whose heads the client lacks: four requests
    // go out, no more, until the server answers one.
    QJsonArray level{QJsonObject{{"msg", "warp"}, {"x", 30}, {"y", 30}, {"level", "square.orlum"}},
                     QJsonObject{{"msg", "board"}, {"fill", 632}},
                     QJsonObject{{"msg", "sign"}, {"x", 33}, {"y", 26}, {"text", "Welcome"}},
                     QJsonObject{{"msg", "chest"}, {"x", 20}, {"y", 24}, {"opened", false}, {"item", 5}, {"sign", 0}},
                     QJsonObject{{"msg", "mod_time"}, {"time", 1700000000}}};
    // Player 22, for example, wears face2.gif and stands at x 32. The six names differ, so six
    // files are wanted and the limit on requests shows.
    for (int i = 0; i < 6; ++i)
        level.append(QJsonObject{{"msg", "other_player"}, {"id", 20 + i},
                                 {"props", QJsonArray{QJsonArray{0, QString("P%1").arg(i)},
                                                      QJsonArray{11, QString("face%1.gif").arg(i)},
                                                      QJsonArray{20, "square.orlum"}, QJsonArray{15, 30 + i},
                                                      QJsonArray{16, 31}, QJsonArray{50, 1}}}});
    Send(level);
    ASSERT_TRUE(Play([&] { return Me->Level && LevelPlayers.size() == 6; }))
        << (Me->Level ? Me->Level->FileName : "no level") << ", " << LevelPlayers.size() << " players";
    PlayFor(300);  // a moment for the requests to leave
    const QJsonObject requests = Drain(1);
    std::vector<std::string> asked;
    const QJsonArray ids = requests.value("ids").toArray(), lines = requests.value("lines").toArray();
    // The two arrays run in parallel, and a line begins with its id byte; cutting that off leaves
    // the file name.
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (ids[i].toInt() == 23) asked.push_back(TPeerProcess::Bytes(lines[i]).substr(1));
    ASSERT_EQ(asked.size(), 4u) << "four requests outstanding: " << QJsonDocument(requests).toJson().toStdString()
                                << " queue " << [&] { std::string q; for (auto& n : Client->FileRequests.Names()) q += n + " "; return q; }();

    const std::string gif = std::string("GIF89a") + std::string(20, '\x01') + "\n\x00 end";
    Send({QJsonObject{{"msg", "file"}, {"name", Latin(asked[0])}, {"time", 1600000000}, {"hex", TPeerProcess::Hex(gif)}}});
    ASSERT_TRUE(Play([&] { return !ReceivedFiles.empty(); }));
    const std::string saved = ReceivedFiles.back()->FileName;
    ASSERT_EQ(BareFileName(saved), GifNameWhenBare(asked[0]));
    std::string onDisk;
    ASSERT_TRUE(ReadWholeFile(saved, onDisk));
    EXPECT_EQ(onDisk, gif);
    struct stat info {};
    ASSERT_EQ(stat(saved.c_str(), &info), 0);
    // The time sent with the file becomes its modification time on disk.
    EXPECT_EQ(info.st_mtime, 1600000000);

    // The server says goodbye and closes: the reconnect window shows its text.
    Send({QJsonObject{{"msg", "disconnect_message"}, {"text", "bye"}}});
    // Waits for the text before the server closes, so the close finds it already stored.
    ASSERT_TRUE(Play([&] { return Client->DisconnectText == "bye"; }));
    Server->Command({{"cmd", "close"}});
    ASSERT_TRUE(Play([&] { return !Client->Connected; }));
    EXPECT_EQ(Fakes().Windows.Reconnects, std::vector<std::string>{"bye"});

    // The next visit: the server puts the player on another level; the square, no longer loaded, is
    // entered from the web-level cache with the server's stamp, and the server answers with what changed
    // since, which is not echoed.
    Client = std::make_unique<TAdventureClient>();
    // The assignment above constructs the new client before it destroys the old one, so both exist
    // for a moment.
    Client->FlushOutput();
    ASSERT_TRUE(Server->Command({{"cmd", "accept"}}).value("ok").toBool());
    Send({QJsonObject{{"msg", "player_props"}, {"props", rupees}},
          QJsonObject{{"msg", "warp"}, {"x", 30}, {"y", 30}, {"level", "elsewhere.orlum"}},
          QJsonObject{{"msg", "board"}, {"fill", 1}}});
    ASSERT_TRUE(Play([&] { return Me->Level && Me->Level->FileName == "elsewhere.orlum" && !Me->WaitingForLevel; }));
    // Were the square still loaded, entering it would not show that the cached copy is used.
    ASSERT_EQ(FindLoadedLevel("square.orlum"), nullptr);
    Me->EnterLevelOnline("square.orlum", 30, 30);
    Client->FlushOutput();
    const QJsonObject cached{{"id", 30},
                             {"enter", QJsonObject{{"time", 1700000000}, {"x", 30}, {"y", 30}, {"level", "square.orlum"}}}};
    // Searched for among other lines, since this new session also sends its first properties.
    const QJsonObject back = ExpectAmong(cached);
    EXPECT_TRUE(back.value("ok").toBool()) << QJsonDocument(back).toJson().toStdString();
    Send({QJsonObject{{"msg", "level_name"},
                      {"changes", QJsonArray{QJsonObject{{"x", 1}, {"y", 2}, {"w", 2}, {"h", 1}, {"tiles", QJsonArray{16, 2101}}}}}}});
    // Tiles are indexed x + y * 64. The change is 2 wide and 1 high at (1, 2), so 16 lands at
    // index 129 and 2101 at 130.
    ASSERT_TRUE(Play([&] { return Me->Level && Me->Level->Board.GetTile(2 + 2 * 64) == 2101; }));
    EXPECT_EQ(Me->Level->FileName, "square.orlum");
    EXPECT_EQ(Me->Level->Board.GetTile(1 + 2 * 64), 16);
    // Index 0 lies outside the changed rectangle and keeps the fill of the first visit.
    EXPECT_EQ(Me->Level->Board.GetTile(0), 632) << "the rest is the cached copy";
    for (const QJsonValue& id : Drain(0.5).value("ids").toArray()) EXPECT_NE(id.toInt(), 1) << "no board change echoed";
}

// A server NPC's script answering the same server with ClNPCProps: NPCExchangeTest.cpp.

}  // namespace
