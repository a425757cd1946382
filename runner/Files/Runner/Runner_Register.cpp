#include "Files/Runner/Runner_Register.h"

#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_Time.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/Runner/Runner_Main.h"

namespace {

using Registrar = void (*)();

// One announced area and its registrars, called in order.
struct RegistrationArea {
    const char* announcement;
    Registrar registrars[3];
};

// The order fixes every built-in's index in the registry.
const RegistrationArea kAreas[] = {
    {"Game..", {InitGameFunctions}},
    {"Math..", {InitMathFunctions}},
    {"Graphic..", {InitGraphicFunctions}},
    {"File..", {InitFileFunctions}},
    {"Resource..", {InitResourceFunctions}},
    {"Interaction..", {InitInteractionFunctions}},
    {"3D..", {Init3DFunctions}},
    {"Particle..", {InitParticlesFunctions}},
    {"Misc..", {InitMiscFunctions}},
    {"Time..", {InitTimeFunctions}},
    {"DS..", {InitDataStructuresFunctions}},
    {"Sound..", {InitSoundFunctions}},
    {"Physics..", {InitPhysicsFunctions}},
    {"Gamepad..", {InitGamepadFunctions}},
    {"Buffers..", {InitBufferFunctions, InitBufferVertexFunctions}},
    {"Networking..", {InitNetworkingFunctions}},
    {"Shaders..", {InitShaderFunctions, InitVertexFormats}},
    {"Zarn..", {InitZarnFunctions, InitMetroFunctions, InitLayerFunctions}},
    {"Multiplayer..", {InitMultiplayerFunctions, InitWallpaperFunctions}},
};

}  // namespace

void InitKezFunctions() {
    for (const RegistrationArea& area : kAreas) {
        init_csol.Output("%s", area.announcement);
        for (Registrar registrar : area.registrars)
            if (registrar != nullptr) registrar();
    }
    init_csol.Output("Fini\n");
}
