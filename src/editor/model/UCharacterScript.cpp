/*
 * Builds an NPC script as one string by joining fixed template pieces with the texts of the
 * wizard's fields. GenerateCharacterScript starts from the header and appends the created block,
 * the start block, then the walking, sword and hurt blocks, leaving a piece out when its choice is
 * off. In the produced script the blocks hand over to one another through this.mode,
 * this.runcounter and timeout, so a mode number or a brace changed in one piece must be matched in
 * the others. The three functions at the end adjust the choices and are not called by the
 * generator.
 */
#include "UCharacterScript.h"

#include "UConstArrays.h"
#include "UPlayerProps.h"
#include "UText.h"

namespace {
// The script templates, in stored form. A template that begins with a separator starts a new line
// after what came before; one whose last line has no separator continues with the next piece.
// the start block of an NPC that can be hurt
const char* const S8 =
    "  if (hearts<=0) {\xA7"
    "    this.mode = 5; // RESPAWN\xA7"
    "    this.runcounter = 0;\xA7"
    "    timeout = 5;\xA7"
    "  } else {\xA7"
    "    this.mode = 0;\xA7"
    "    setcharani idle,;\xA7"
    "    this.runcounter = int(random(10,40));\xA7"
    "  }\xA7";
// the start block of one that cannot
const char* const S9 =
    "  this.mode = 0;\xA7"
    "  setcharani idle,;\xA7"
    "  this.runcounter = int(random(10,40));\xA7";
// the walking head
const char* const W1 =
    "\xA7"
    "// Walking stuff\xA7"
    "if (timeout && this.mode==0) { // WALKING\xA7";
// riding
const char* const W2 =
    "  sprite = 35 + (this.runcounter/2)%2;\xA7";
// on foot
const char* const W3 =
    "  setcharani walk,;\xA7";
// the walking body
const char* const W4 =
    "  newx = x + dirgo[dir*2] * this.speed;\xA7"
    "  newy = y + dirgo[dir*2+1] * this.speed;\xA7"
    "  this.runcounter--;\xA7"
    "  if (this.walkmode==1) { // RANDOM\xA7"
    "    if (this.runcounter>0) {\xA7"
    "      testx = newx + 1.5 + dirgo[dir*2];\xA7"
    "      testy = newy + 2+ dirgo[dir*2+1];\xA7"
    "      if (onwall(testx,testy)) {\xA7"
    "        dir = (dir+2)%4;\xA7"
    "        this.runcounter = int(random(0,60));\xA7"
    "      } else {\xA7"
    "        x = newx;\xA7"
    "        y = newy;\xA7"
    "      }\xA7"
    "    } else {\xA7"
    "      this.runcounter = int(random(10,40));\xA7"
    "      dir = (dir+1+int(random(0,2))*2)%4;\xA7"
    "    }\xA7"
    "  } else if (this.walkmode==2) { // LEFTRIGHT\xA7"
    "    if (dir!=1 && dir!=3) dir = 3;\xA7"
    "    else {\xA7"
    "      x = newx;\xA7"
    "      y = newy;\xA7"
    "      if ((dir==1 && x<=this.x1) || (dir==3 && x>=this.x2))\xA7"
    "        dir = (dir+2)%4;\xA7"
    "    }\xA7"
    "  } else if (this.walkmode==3) { // UPDOWN\xA7"
    "    if (dir!=0 && dir!=2) dir = 2;\xA7"
    "    else {\xA7"
    "      x = newx;\xA7"
    "      y = newy;\xA7"
    "      if ((dir==0 && y<=this.y1) || (dir==2 && y>=this.y2))\xA7"
    "        dir = (dir+2)%4;\xA7"
    "    }\xA7"
    "  } else if (this.walkmode==4) { // RECTANGLE\xA7"
    "    x = newx;\xA7"
    "    y = newy;\xA7"
    "    if ((dir==0 && y<=this.y1) || (dir==1 && x<=this.x1) ||\xA7"
    "        (dir==2 && y>=this.y2) || (dir==3 && x>=this.x2))\xA7"
    "      dir = (dir+3)%4;\xA7"
    "  }\xA7"
    "  if (this.walkmode>1 && this.runcounter<=0)\xA7"
    "    this.runcounter = 20;\xA7"
    "  message;\xA7"
    "  timeout = 0.05;\xA7"
    "}\xA7";
// the sword head: looks for players
const char* const A1 =
    "\xA7"
    "// Sword attacking stuff\xA7"
    "if (timeout && (this.mode==0 || this.mode==2)) {\xA7"
    "  // Look for players\xA7"
    "  mindist = 1000;\xA7"
    "  for (i=0; i<playerscount; i++)\xA7"
    "      if (players[i].hearts>0";
// players only, not other NPCs
const char* const A2 =
    " && players[i].id>=0";
// the sword body
const char* const A3 =
    ") {\xA7"
    "    dx = players[i].x - x;\xA7"
    "    dy = players[i].y - y;\xA7"
    "    if (abs(dx)>abs(dy)) {\xA7"
    "      if (dx>0) pdir=3; else pdir=1;\xA7"
    "    } else {\xA7"
    "      if (dy>0) pdir=2; else pdir=0;\xA7"
    "    }\xA7"
    "    if (pdir==dir) {\xA7"
    "      dist = (dx*dx+dy*dy)^0.5;\xA7"
    "      if (dist<mindist) {\xA7"
    "        cansee = 1;\xA7"
    "        if (abs(dx)>abs(dy)) k = int(abs(dx));\xA7"
    "        else k = int(abs(dy));\xA7"
    "        for (j=0; j<=k-2; j++)\xA7"
    "          if (onwall(x+1.5+dx*j/k,y+2+dy*j/k)) cansee = 0;\xA7"
    "        if (cansee!=0) {\xA7"
    "          mindist = dist;\xA7"
    "          aimplayer = i;\xA7"
    "          this.aimx = players[i].x;\xA7"
    "          this.aimy = players[i].y;\xA7"
    "        }\xA7"
    "      }\xA7"
    "    }\xA7"
    "  }\xA7"
    "  if (mindist<=3) {\xA7"
    "    this.runcounter = -1;\xA7"
    "    this.mode = 3; // SLAYING\xA7"
    "    setcharani sword,;\xA7"
    "    timeout = 0.05;\xA7"
    "  } else if (mindist<20) {\xA7"
    "    if (this.mode!=2) message ";
// the sword tail
const char* const A4 =
    "    this.runcounter = 100;\xA7"
    "    this.mode = 2; // HUNTING\xA7"
    "  } else timeout = 0.05;\xA7"
    "}\xA7";
// slaying and hunting
const char* const A5 =
    "if (timeout && this.mode==3) { // SLAYING\xA7"
    "  this.runcounter++;\xA7"
    "  if (this.runcounter>4) {\xA7"
    "    this.runcounter = 100;\xA7"
    "    this.mode = 2; // HUNTING\xA7"
    "    setcharani idle,;\xA7"
    "  }\xA7"
    "  message;\xA7"
    "  timeout = 0.05;\xA7"
    "}\xA7"
    "if (timeout && this.mode==2) { // HUNTING\xA7"
    "  setcharani walk,;\xA7"
    "  this.runcounter--;\xA7"
    "  if (this.runcounter>0 && aimplayer<playerscount && players[aimplayer].hearts>0) {\xA7"
    "    // Get new direction\xA7"
    "    dx = players[aimplayer].x-x;\xA7"
    "    dy = players[aimplayer].y-y;\xA7"
    "    if (abs(dx)>abs(dy)) {\xA7"
    "      if (dx>0) dir=3; else dir=1;\xA7"
    "    } else {\xA7"
    "      if (dy>0) dir=2; else dir=0;\xA7"
    "    }\xA7"
    "\xA7"
    "    // Test if we can do a step\xA7"
    "    dx = this.aimx-x;\xA7"
    "    dy = this.aimy-y;\xA7"
    "    if (abs(dx)<=1 && abs(dy)<=1) {\xA7"
    "      this.aimx = players[aimplayer].x;;\xA7"
    "      this.aimy = players[aimplayer].y;\xA7"
    "      dx = this.aimx-x;\xA7"
    "      dy = this.aimy-y;\xA7"
    "    }\xA7"
    "    if (abs(dx)>abs(dy)) {\xA7"
    "      if (dx>0) testdir=3; else testdir=1;\xA7"
    "    } else {\xA7"
    "      if (dy>0) testdir=2; else testdir=0;\xA7"
    "    }\xA7"
    "    len = (dx*dx+dy*dy)^0.5;\xA7"
    "    addx = (dx/len)*this.huntspeed;\xA7"
    "    addy = (dy/len)*this.huntspeed;\xA7"
    "    testx = x + 1.5;\xA7"
    "    testy = y + 2;\xA7"
    "    if (!onwall(testx+addx,testy+addy)) {\xA7"
    "      // Do a step\xA7"
    "      x += addx;\xA7"
    "      y += addy;\xA7"
    "   } else if (!onwall(testx+addx,testy)) x += addx;\xA7"
    "   else if (!onwall(testx,testy+addy)) y += addy;\xA7"
    "  } else {\xA7"
    "    this.mode = 0; // WALKING\xA7"
    "    this.walkmode = 1; // RANDOM\xA7"
    "    this.runcounter = int(random(10,40));\xA7"
    "    setcharani idle,;\xA7"
    "    dir = (dir+2)%4;\xA7"
    "    message;\xA7"
    "  }\xA7"
    "  timeout = 0.05;\xA7"
    "}\xA7";
// hurt by the sword
const char* const H1 =
    "\xA7"
    "// Hurting stuff\xA7"
    "if (washit && this.mode!=1 && hearts>0) {\xA7"
    "  dx = x-playerx;\xA7"
    "  dy = y-playery;\xA7"
    "  len = (dx*dx+dy*dy)^0.5;\xA7"
    "  hurtdx = dx/len;\xA7"
    "  hurtdy = dy/len;\xA7"
    "  setcharani hurt,;\xA7"
    "  hideimg 1;\xA7"
    "  hearts -= playerswordpower/2;\xA7"
    "}\xA7";
// hurt by bombs, arrows and stones
const char* const H2 =
    "if ((exploded || waspelt || wasshot) &&\xA7"
    "    this.mode!=1 && hearts>0 && isleader) {\xA7"
    "  hurtdx = -dirgo[dir*2]*0.2;\xA7"
    "  hurtdy = -dirgo[dir*2+1]*0.2;\xA7"
    "  setcharani hurt,;\xA7"
    "  if (peltwithsign || peltwithvase || peltwithstone || peltwithnpc) hearts -= 1;\xA7"
    "  else if (peltwithblackstone) hearts -= 1.5;\xA7"
    "  else hearts -= 0.5;\xA7"
    "}\xA7";
// the hurt block
const char* const H3 =
    "if ((hurtdx!=0 || hurtdy!=0) && isleader && this.mode!=4) {\xA7"
    "  this.hurtdx = hurtdx;\xA7"
    "  this.hurtdy = hurtdy;\xA7"
    "  hurtdx = 0;\xA7"
    "  hurtdy = 0;\xA7"
    "  this.mode = 1; // HURTED\xA7"
    "  this.runcounter = 20;\xA7"
    "  setcharani hurt,;\xA7"
    "  if (hearts<=0) {\xA7"
    "    this.mode = 4; // DYING\xA7"
    "    this.runcounter = 24;\xA7"
    "    setcharani dead,;\xA7"
    "  }\xA7"
    "  timeout = 0.05;\xA7"
    "}\xA7"
    "if (timeout && this.mode==1) { // HURTED\xA7"
    "  this.runcounter--;\xA7"
    "  if (this.runcounter>10) {\xA7"
    "    testx = x + 1.5 + this.hurtdx*2;\xA7"
    "    testy = y + 2+ this.hurtdy*2;\xA7"
    "    if (!onwall(testx,testy)) {\xA7"
    "      x += this.hurtdx;\xA7"
    "      y += this.hurtdy;\xA7"
    "    }\xA7"
    "  }\xA7"
    "  if (this.runcounter<=0) {\xA7"
    "    if (swordpower>0) this.mode = 2; // HUNTING\xA7"
    "    else this.mode = 0; // WALKING\xA7"
    "    this.runcounter = 100;\xA7";
// the respawn block
const char* const H4 =
    "}\xA7"
    "if (timeout && this.mode==5) { // RESPAWN\xA7"
    "  this.mode = 0;\xA7"
    "  this.runcounter = int(random(10,40));\xA7"
    "  timeout  = 0.05;\xA7";
// the dying block
const char* const H5 =
    "}\xA7"
    "if (timeout && this.mode==4) { // DYING\xA7"
    "  if (this.runcounter>0) {\xA7"
    "    message;\xA7"
    "    if ((this.runcounter%2)==0) dir = (dir+3)%4;\xA7"
    "    this.runcounter--;\xA7"
    "    if (this.runcounter<=0) {\xA7"
    "      i = random(0,100);\xA7"
    "      if (i<10) lay greenrupee;\xA7"
    "      else if (i<15) lay bluerupee;\xA7"
    "      else if (i<30) lay heart;\xA7";
// respawn after dying
const char* const H6 =
    "      this.mode = 5; // RESPAWN\xA7"
    "      timeout = ";
// the dying tail
const char* const H7 =
    "    } else timeout = 0.05;\xA7"
    "  }\xA7"
    "}\xA7";

// A std::string, so that a literal plus Sep joins text; two plain char pointers could not be
// added. It is the same single byte that ends the template lines.
const std::string Sep = "\xA7";

}  // namespace

// The text stops inside the open created block, so the caller must write the closing brace after
// its own attribute lines, as GenerateCharacterScript does.
std::string CharacterScriptHeader() {
    return "// Orlum v1.4 NPC by Orlum level editor" + Sep + "if (created) {" + Sep + "  // Initialize the attributes" + Sep +
           "  showcharacter;" + Sep;
}

// Several pieces end in the middle of a line or with braces still open and rely on what is
// appended next, so the order of the appends is part of the script's syntax. The modes are 0
// walking, 1 hurt, 2 hunting, 3 slaying, 4 dying and 5 respawn.
std::string GenerateCharacterScript(const TCharacterChoices& c) {
    // Riding is false for a sword NPC even when a horse name is still set, so the poses and the
    // walking piece chosen below depend on the attack mode too.
    const bool riding = c.Riding(), hurtable = c.Hurtable(), walking = c.Walking(), sword = c.Sword();
    // Appended after a hurt and after a respawn, to return the NPC to the resting pose of a rider
    // or of one on foot.
    const std::string idle = riding ? "  setcharani ridestill,;" + Sep : "  setcharani idle,;" + Sep;
    std::string s = CharacterScriptHeader();
    s += "  setcharprop #3," + c.HeadImage + ";" + Sep;
    // The array order gives the property names: entry 0 goes to #C0 and entry 4 to #C4.
    for (int n = 0; n < 5; ++n) s += "  setcharprop #C" + IntToText(n) + "," + ColorName(c.HeadColors[size_t(n)]) + ";" + Sep;
    if (!c.Nickname.empty()) s += "  setcharprop #n," + c.Nickname + ";" + Sep;
    // An empty shield name leaves out shieldpower as well, so the power is not set without an
    // image.
    if (!c.Shield.empty()) s += "  setcharprop #2," + c.Shield + ";" + Sep + "  shieldpower = 1;" + Sep;
    if (riding) s += "  setcharprop #5," + c.Horse + ";" + Sep + "  setcharani ridestill,;" + Sep;
    s += "  dir = " + IntToText(c.Direction) + ";" + Sep;
    if (c.CanBeCarried) s += "  canbecarried;" + Sep;
    if (sword) s += "  swordpower = " + c.SwordPower + ";" + Sep;
    // The start block and the hurt blocks test hearts, so it must have a value before they run. A
    // Power of "3" gives "hearts = 3;".
    if (hurtable) s += "  hurtdx = 0;" + Sep + "  hurtdy = 0;" + Sep + "  hearts = " + c.Power + ";" + Sep;
    // Closes the created block that the header opened.
    s += "}" + Sep;
    // An NPC that neither walks, fights nor can be hurt needs no timer or this. variables, and its
    // script ends with the created block.
    if (hurtable || walking || sword) {
        s += "if (playerenters || wasthrown) {" + Sep + "  // Initialize the this. variables" + Sep;
        if (sword) s += "  message;" + Sep + "  this.huntspeed = " + c.HuntSpeed + ";" + Sep;
        // dirgo holds an x,y step for each direction, read as dirgo[dir*2] and dirgo[dir*2+1]: dir
        // 0 gives 0,-1 (up) and dir 3 gives 1,0 (right). The timeout must be set before S8 is
        // appended, because S8 replaces it with 5 when the NPC has no hearts left.
        s += "  dirgo = {0,-1,-1,0,0,1,1,0};" + Sep + "  timeout = 0.05;" + Sep;
        if (walking) {
            s += "  this.walkmode = " + IntToText(c.WalkMode) + ";" + Sep;
            // Modes 2 to 4 turn round at the fixed limits x1 to y2, so an NPC thrown to another
            // place changes to random walking.
            s += "  if (wasthrown && this.walkmode>1) this.walkmode = 1;" + Sep + "  this.x1 = " + c.X1 + ";" + Sep;
            s += "  this.x2 = " + c.X2 + ";" + Sep + "  this.y1 = " + c.Y1 + ";" + Sep + "  this.y2 = " + c.Y2 + ";" + Sep;
            s += "  this.speed = " + c.Speed + ";" + Sep;
        }
        // S8 reads hearts, which the created block sets under the same hurtable test; S9 does
        // without it. Both leave the block open for the brace below.
        s += hurtable ? S8 : S9;
        s += "}" + Sep;
    }
    if (walking) {
        // W1 opens the if that W4 closes, and the line between them picks the moving picture: a
        // sprite that depends on runcounter for a rider, the walk animation on foot.
        s += W1;
        s += riding ? W2 : W3;
        s += W4;
    }
    if (sword) {
        // A1 stops inside the condition of an if and A3 begins with its closing parenthesis, so
        // nothing but a further condition may come between them.
        s += A1;
        if (!c.AttackNPCsToo) s += A2;
        s += A3;
        // A3 ends with "message " and the verse completes that line: "Stop!" gives "if
        // (this.mode!=2) message Stop!;". The test keeps the verse from being said again while the
        // NPC is already hunting.
        s += c.AttackVerse + ";" + Sep;
        s += A4;
        // A strike starts with runcounter at -1 and ends when it passes 4, which takes six passes
        // of the slaying block. A1 accepts modes 0 and 2, so the search does not restart the
        // strike meanwhile. A hunt counts down from 100, is set back to 100 while a player is in
        // view, and falls back to random walking at zero.
        s += A5;
    }
    // H1 and H2 take hearts and set hurtdx and hurtdy, and H3 reacts to these, so they must stand
    // before H3 for a hit to be handled in the same run.
    if (c.SwordHurts) s += H1;
    // The push is 0.2 against the direction the NPC faces, not away from the source of the hit.
    if (c.BombHurts) s += H2;
    if (hurtable) {
        // H3 copies the push into this. variables and clears the originals, so one hit is taken
        // once. It sets runcounter to 20 and moves the NPC while the lowered count is above 10,
        // which makes nine steps (19 down to 11) if no wall is met. Without hearts the mode
        // becomes 4 instead.
        s += H3;
        // H3 ends inside the test for runcounter<=0. This closes that test but leaves the hurt
        // block open, and the brace that begins H4 or H5 closes it.
        s += "  " + idle + "  }" + Sep + "  timeout = 0.05;" + Sep;
        if (c.Respawn) {
            s += H4;
            // Hearts must be restored here, because H1 and H2 ignore hits on an NPC whose hearts
            // are not above zero.
            s += "  hearts = " + c.Power + ";" + Sep + idle;
            // The end of a hunt and a throw both set walkmode to 1, so a respawned NPC gets its
            // chosen mode again.
            if (walking) s += "  this.walkmode = " + IntToText(c.WalkMode) + ";" + Sep;
        }
        // The counter falls from 24 and the NPC makes a quarter turn at even values, so it spins
        // three times (12 turns). At zero it may lay one item.
        s += H5;
        // H6 ends with "timeout = ", which the time completes. Without respawn the mode stays 4
        // with the counter at zero, and the dying block sets no further timeout.
        if (c.Respawn) s += std::string(H6) + c.RespawnTime + ";" + Sep;
        s += H7;
    }
    return s;
}

// Choosing no attack leaves the horse as it is; one cleared earlier by choosing the sword does not
// come back.
void ChooseAttackMode(TCharacterChoices& choices, int mode) {
    choices.AttackMode = mode;
    if (mode == AttackSword) choices.Horse.clear();
}

// Switching this off does not restore the horse.
void SetCanBeCarried(TCharacterChoices& choices, bool on) {
    choices.CanBeCarried = on;
    if (on) choices.Horse.clear();
}

// Clearing the attack mode is what makes Riding() true for a name that is not empty.
void HorseChosen(TCharacterChoices& choices, const std::string& bareName) {
    choices.Horse = bareName;
    choices.AttackMode = AttackNone;
    double speed = 0;
    // A speed that is no number is raised as well. "0.3" becomes "0.8", while "1.2" keeps the text
    // as typed.
    if (!TextToReal(choices.Speed, speed) || speed < 0.8) choices.Speed = "0.8";
}
